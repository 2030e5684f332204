// Message boxes: the program's own skinned box (dialog "IDD_MESSAGEBOX" of class "ZVOMSGBOX",
// the skin library's dialog class with one more window word) in modal and modeless forms. The
// caller gives a text and an MB_ type; the box shows the matching buttons with the program's
// French texts, fits itself to the text, centres itself over its parent and returns the button's
// Win32 result (57 when a modeless box's countdown runs out). Before the skin exists, or without
// the skin's dialog class, the plain system box is shown instead, so every message is seen.
#pragma once

#include "platform/win32/windows.h"

#define MB_RESULT_TIMEOUT 57
// The result a modeless box's callback hears when a newer box takes its place.
#define MB_RESULT_SUPERSEDED 58
#define MB_NO_COUNTDOWN (-60)
#define MB_CANCEL_ONLY 15
#define BOX_MSG_COUNTDOWN_DONE 0x8105
#define BOX_CLOSE_ANSWER 19 // WM_CLOSE's wParam: answer as AnswerOpenMessageBox does
#define IDS_BOX_CAPTION 1852
#define BOX_TEXT_CONTROL 163 // the control of the box that shows its text

// Called when a box ends: (result, callback value).
typedef void (*MESSAGE_BOX_CALLBACK)(int result, int value);

// Creates the lock of the modeless boxes and their one-second timer (start-up, before the first
// box; see the init order in main_loop.h), and releases them (exit).
void InitMessageBoxes();
void ShutdownMessageBoxes();

// Modal forms: the button result.
int ShowMessageBox(const char* text, UINT type);
int ShowMessageBoxOver(const char* text, UINT type, HWND parent);
int ShowMessageBoxEx(const char* text, UINT type, MESSAGE_BOX_CALLBACK callback, int value);
int ShowMessageBoxWithProc(const char* text, UINT type, MESSAGE_BOX_CALLBACK callback, int value,
                           DLGPROC procedure, HWND parent);

// Modeless forms: the box, or none (the plain system box's answer stands in a failed window).
// seconds is the countdown (MB_NO_COUNTDOWN for none).
HWND ShowModelessBoxWithProc(const char* text, UINT type, MESSAGE_BOX_CALLBACK callback, int value,
                             int seconds, DLGPROC procedure);
HWND ShowModelessBox(const char* text, UINT type, MESSAGE_BOX_CALLBACK callback, int value, int seconds);
HWND ShowModelessBoxNoTimeout(const char* text, UINT type, MESSAGE_BOX_CALLBACK callback, int value);
HWND ShowCancelBox(const char* text, MESSAGE_BOX_CALLBACK callback, int value);
void CloseVisibleModelessBox();
// Marks a modeless box as holding one network lock of the user interface (SetNetUiEnabled), so
// that the lock is released when a newer box takes its place.
void SetModelessBoxNetLock(HWND box);

// The box on screen, answered with its negative answer (IDCANCEL, IDIGNORE, IDNO or IDOK), or
// closed as if by WM_CLOSE with BOX_CLOSE_ANSWER.
void AnswerOpenMessageBox();
void CloseOpenMessageBox();
HWND GetOpenMessageBox();
// Gives every listed modeless box a chance to take a keyboard message; TRUE when one did.
BOOL FilterBoxDialogMessage(MSG* message);

INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WaitBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

// The buttons a type shows (button 162, 1, 2: string id or 0 for hidden) and what each answers
// (0 when it leaves the box open).
struct MessageBoxButtons {
    int shown[3];
    int results[3];
};
MessageBoxButtons MessageBoxButtonsOf(UINT type);
int NegativeAnswerOf(UINT type);

// Tests: called at the end of each box's set-up with the box, its text and type, and whether it
// is modal.
typedef void (*MESSAGE_BOX_OBSERVER)(HWND box, const char* text, UINT type, BOOL modal);
void SetMessageBoxObserver(MESSAGE_BOX_OBSERVER observer);
