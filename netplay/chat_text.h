// The list and text-box helpers of the network windows: a list line with its item data, the
// chat history box that keeps its last 80 lines, and the cut of an edit's text.
#pragma once

#include "platform/win32/windows.h"

constexpr int kChatBoxTextLimit = 9216;
constexpr int kChatBoxLines = 80;

// Adds a line with its item data and scrolls it into view; its index.
int AddListLine(HWND list, const char* text, LPARAM itemData);
// Appends text to a multi-line box, dropping its first line once it holds 80 lines, then scrolls
// to the end and redraws.
void AppendChatText(HWND box, const char* text);
// Keeps the first n characters of an edit that holds more, the caret at the end.
void TruncateEditText(HWND edit, int n);
