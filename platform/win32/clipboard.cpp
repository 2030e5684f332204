// Global memory blocks and the clipboard of platform/win32/clipboard.h.
#include "platform/win32/clipboard.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/win32/codepage.h"
#include "platform/win32/handle.h"
#include "platform/win32/last_error.h"

namespace {

// A block behind a global-memory handle; the handle table keeps stale handles harmless.
class CGlobalBlock : public CKernelObject {
public:
    explicit CGlobalBlock(size_t size) : bytes(size) {}
    std::vector<BYTE> bytes;
    // Nesting depth: GlobalLock raises it and GlobalUnlock lowers it, never below zero. GlobalFree
    // does not look at it.
    int locks = 0;
    // Set when SetClipboardData or GetClipboardData puts the block into s_blocks. From then on
    // GlobalFree refuses it, and only replacing its format or emptying the clipboard releases it.
    bool heldByClipboard = false;
};

// Guards the block contents' bookkeeping and the clipboard state below. It is recursive because
// GetClipboardData calls GlobalAlloc while holding it; a plain mutex would deadlock there.
std::recursive_mutex s_lock;
// The clipboard: its blocks by format, and whether it is open (and for whom).
std::map<UINT, HGLOBAL> s_blocks;
bool s_open = false;
HWND s_openedBy = nullptr;

// Called with s_lock held. A null result is how the callers recognise a handle they must refuse.
CGlobalBlock* Block(HGLOBAL handle) {
    return handle ? LookupKernelObjectAs<CGlobalBlock>(handle) : nullptr;
}

// The handle leaves the table before its object is closed, so no later lookup can reach a closed
// block.
void Release(HGLOBAL handle) {
    if (CKernelObject* object = UnregisterKernelObject(handle)) object->Close();
}

// The text of a CF_TEXT block: its bytes up to the first zero.
std::string BlockText(CGlobalBlock* block) {
    // The size bounds the search, so a block without a zero byte yields all its bytes; one holding
    // "ab", a zero and "cd" yields "ab".
    const char* start = reinterpret_cast<const char*>(block->bytes.data());
    return std::string(start, strnlen(start, block->bytes.size()));
}

} // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
    // Every block is zero-filled: GMEM_ZEROINIT or not, no caller can tell the difference.
    CGlobalBlock* block = new (std::nothrow) CGlobalBlock(0);
    // The block starts empty and gets its bytes in a second step, so running out of memory in
    // either step ends in a null handle and ERROR_NOT_ENOUGH_MEMORY instead of an exception.
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try {
        // A request for 0 bytes still gets one, so GlobalLock has a real address to return;
        // GlobalSize then reports 1.
        block->bytes.assign(bytes ? bytes : 1, 0);
    } catch (const std::bad_alloc&) {
        delete block;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> hold(s_lock);
    return RegisterKernelObject(block);
}

LPVOID GlobalLock(HGLOBAL handle) {
    std::lock_guard<std::recursive_mutex> hold(s_lock);
    CGlobalBlock* block = Block(handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    // The address holds until the block is released, because nothing resizes the bytes after
    // GlobalAlloc.
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle) {
    std::lock_guard<std::recursive_mutex> hold(s_lock);
    CGlobalBlock* block = Block(handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // After two locks the first unlock returns TRUE and the second FALSE. A further unlock stays
    // at zero and also returns FALSE, so only the last error tells this from a bad handle.
    if (block->locks > 0) --block->locks;
    if (block->locks > 0) return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    std::lock_guard<std::recursive_mutex> hold(s_lock);
    CGlobalBlock* block = Block(handle);
    return block ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    std::lock_guard<std::recursive_mutex> hold(s_lock);
    CGlobalBlock* block = Block(handle);
    if (!block || block->heldByClipboard) {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
    Release(handle);
    return nullptr;
}

BOOL OpenClipboard(HWND owner) {
    std::lock_guard<std::recursive_mutex> hold(s_lock);
    // The same owner may open again, but opens are not counted: a single CloseClipboard ends them
    // all.
    if (s_open && s_openedBy != owner) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s_open = true;
    s_openedBy = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    std::lock_guard<std::recursive_mutex> hold(s_lock);
    if (!s_open) return FALSE;
    s_open = false;
    s_openedBy = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    std::lock_guard<std::recursive_mutex> hold(s_lock);
    if (!s_open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    for (auto& [format, handle] : s_blocks) Release(handle);
    s_blocks.clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE handle) {
    // The text is copied out under the lock and handed to the display after the inner scope ends,
    // so s_lock is not held during that call.
    std::string text;
    {
        std::lock_guard<std::recursive_mutex> hold(s_lock);
        CGlobalBlock* block = Block(handle);
        if (!s_open || !block) {
            SetLastError(!s_open ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
            return nullptr;
        }
        auto old = s_blocks.find(format);
        // Giving the same handle again for its format must not release it, or the map would keep a
        // dead handle.
        if (old != s_blocks.end() && old->second != handle) Release(old->second);
        block->heldByClipboard = true;
        s_blocks[format] = handle;
        if (format != CF_TEXT) return handle;
        text = BlockText(block);
    }
    // The desktop's clipboard, when the display shows one, gets the same text.
    DisplaySetClipboardText(Cp1252ToUtf8(text).c_str());
    return handle;
}

HANDLE GetClipboardData(UINT format) {
    std::lock_guard<std::recursive_mutex> hold(s_lock);
    if (!s_open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (format == CF_TEXT) {
        // The desktop's text, when there is a desktop, may have come from another program.
        int needed = DisplayGetClipboardText(nullptr, 0);
        if (needed >= 0) {
            // The length leaves out the terminator: for "deux" it is 4, the buffer takes 5 bytes,
            // and the resize below trims it back to 4.
            std::string utf8(static_cast<size_t>(needed) + 1, '\0');
            DisplayGetClipboardText(utf8.data(), needed + 1);
            utf8.resize(static_cast<size_t>(needed));
            auto held = s_blocks.find(CF_TEXT);
            // The comparison is made in UTF-8. When the desktop still has the held text, the held
            // block stays, and handles returned earlier remain good.
            if (held == s_blocks.end() || Cp1252ToUtf8(BlockText(Block(held->second))) != utf8) {
                const std::string text = Utf8ToCp1252(utf8);
                // The extra byte keeps the zero from GlobalAlloc and ends the text. If allocation
                // fails, the old block is still in place.
                HGLOBAL fresh = GlobalAlloc(GHND, text.size() + 1);
                if (!fresh) return nullptr;
                std::memcpy(Block(fresh)->bytes.data(), text.data(), text.size());
                // The old block goes only after the new one is filled.
                if (held != s_blocks.end()) Release(held->second);
                Block(fresh)->heldByClipboard = true;
                s_blocks[CF_TEXT] = fresh;
            }
        }
    }
    auto found = s_blocks.find(format);
    return found == s_blocks.end() ? nullptr : found->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    std::lock_guard<std::recursive_mutex> hold(s_lock);
    // Unlike GetClipboardData, this also answers while the clipboard is closed.
    return s_blocks.count(format) ? TRUE : FALSE;
}
