// Byte streams: the base that does nothing and the file stream.
#include "core/byte_stream.h"

#include "platform/heapwell/heapwell.h"
#include "platform/win32/windows.h"

namespace {
// Implements a base stream whose operations succeed without doing anything, and a file stream that
// overrides them with C library file calls. The base owns a copy of the name, and the file stream
// owns the open handle, with a null m_pFile meaning closed. Construction only stores name and
// mode, so a caller must call Open before Read or Write, and each operation reports its outcome as
// a result code.
constexpr int kAllocTag = 66;
}

// ---- Base --------------------------------------------------------------------------------

CByteStream::CByteStream() : m_pName(nullptr), m_nMode(kStreamRead) {}

CByteStream::CByteStream(const char* name, int mode)
    : m_pName(name ? memStrdup_rel(name, kAllocTag) : nullptr), m_nMode(mode) {
    // Virtual calls from a constructor reach this class's own operation.
    Open();
}

CByteStream::~CByteStream() {
    // Releases the copy made by memStrdup_rel, which is why streams cannot be copied: two would
    // free one name.
    memFree_rel(m_pName);
}

int CByteStream::Open() {
    return kStreamOk;
}
int CByteStream::Read(void*, size_t) {
    return kStreamOk;
}
int CByteStream::Write(const void*, size_t) {
    return kStreamOk;
}
int CByteStream::Close() {
    return kStreamOk;
}

// ---- File stream -------------------------------------------------------------------------

CFileStream::CFileStream() : CByteStream(), m_pFile(nullptr) {}

CFileStream::CFileStream(const char* path, int mode) : CByteStream(path, mode), m_pFile(nullptr) {}

CFileStream::~CFileStream() {
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

int CFileStream::Open() {
    // The mode is judged before the current file is touched, so a refused Open leaves m_pFile as
    // it was.
    const char* how = m_nMode == kStreamRead ? "rb" : m_nMode == kStreamWrite ? "wb" : nullptr;
    if (!how) {
        return kStreamWrongMode;
    }
    // Opening again drops the earlier handle first, which would otherwise leak.
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    // A stream built without a name has nothing to open and reports kStreamCannotOpen.
    m_pFile = m_pName ? OpenStreamFile(m_pName, how) : nullptr;
    return m_pFile ? kStreamOk : kStreamCannotOpen;
}

int CFileStream::Read(void* buffer, size_t n) {
    if (m_nMode != kStreamRead) {
        return kStreamWrongMode;
    }
    if (!m_pFile) {
        return kStreamShortRead;
    }
    // With an item size of 1, fread returns bytes, so a short read still leaves those it got in
    // the buffer and moves the file position.
    return std::fread(buffer, 1, n, m_pFile) == n ? kStreamOk : kStreamShortRead;
}

int CFileStream::Write(const void* data, size_t n) {
    if (m_nMode != kStreamWrite) {
        return kStreamWrongMode;
    }
    if (!m_pFile) {
        return kStreamShortWrite;
    }
    return std::fwrite(data, 1, n, m_pFile) == n ? kStreamOk : kStreamShortWrite;
}

int CFileStream::Close() {
    if (!m_pFile) {
        return kStreamNotOpen;
    }
    std::fclose(m_pFile);
    // The null keeps the destructor or a second Close from closing the same handle twice.
    m_pFile = nullptr;
    return kStreamOk;
}
