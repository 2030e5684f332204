// The list and text-box helpers of the network windows.
#include "netplay/chat_text.h"

#include <cstring>
#include <string>

// Fills and trims the list and edit controls of the network windows through plain window messages,
// keeping no state of its own: the text is read back from the control, changed and set again. Each
// helper returns early on a null window.
int AddListLine(HWND list, const char* text, LPARAM itemData) {
    if (!list) return -1;
    LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (index < 0) return -1;
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), itemData);
    // Into view: the list scrolls only as far as the line needs.
    RECT client;
    GetClientRect(list, &client);
    LRESULT height = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    // Whole visible rows: a client height of 100 with lines of 16 gives 6. With top 0, a new line
    // at index 6 then moves the top to 1.
    LRESULT rows = height > 0 ? (client.bottom - client.top) / height : 1;
    if (rows < 1) rows = 1;
    if (index < top)
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    else if (index >= top + rows)
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index - rows + 1), 0);
    return static_cast<int>(index);
}

static int CountLines(const std::string& text) {
    int lines = 0;
    // Counts line ends, not lines, so "a\r\nb" gives 1; the search resumes past both characters of
    // the pair.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    return lines;
}

void AppendChatText(HWND box, const char* text) {
    if (!box || !text) return;
    char held[kChatBoxTextLimit + 1] = {};
    GetWindowTextA(box, held, sizeof held);
    std::string all = held;
    // The check comes before the new text is added, and one call drops one leading line, together
    // with its line end.
    if (CountLines(all) >= kChatBoxLines) {
        size_t end = all.find("\r\n");
        all.erase(0, end == std::string::npos ? all.size() : end + 2);
    }
    all += text;
    // The box keeps at most its limit: the oldest characters go first.
    if (all.size() > kChatBoxTextLimit) all.erase(0, all.size() - kChatBoxTextLimit);
    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    SetWindowTextA(box, all.c_str());
    // The caret has to stand at the end before EM_SCROLLCARET, which scrolls to wherever the caret
    // is.
    SendMessageA(box, EM_SETSEL, all.size(), all.size());
    SendMessageA(box, EM_SCROLLCARET, 0, 0);
    SendMessageA(box, WM_SETREDRAW, TRUE, 0);
    // Nothing was painted while redraw was off, so the box must be marked for painting.
    InvalidateRect(box, nullptr, TRUE);
}

void TruncateEditText(HWND edit, int n) {
    if (!edit || n < 0) return;
    int length = GetWindowTextLengthA(edit);
    if (length <= n) return;
    // One byte more than the length, for the NUL that GetWindowTextA writes.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(edit, text.data(), length + 1);
    text.resize(static_cast<size_t>(n));
    SetWindowTextA(edit, text.c_str());
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(n), n);
}
