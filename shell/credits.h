// The credits box: the modal dialog "CREDITBOX" that scrolls the credit table upwards in a
// 398 x 350 area at its top-left corner, drawn off screen in an 8-bit DIB section with the program
// palette, with the program's file version; a worker thread "SCROLL_TIMER_THREAD" sends it a tick
// every 40 ms.
#pragma once

#include "platform/win32/windows.h"

#define CREDIT_TABLE_ENTRIES 191
#define CREDIT_ENTRY_SIZE 40 // 39 characters and a terminator
#define CREDIT_VISIBLE_LINES 19
#define CREDIT_LINE_SIZE 48
#define CREDIT_LINE_HEIGHT 22
#define CREDIT_AREA_WIDTH 398
#define CREDIT_AREA_HEIGHT 350
#define CREDIT_TICK_MESSAGE 2852
#define CREDIT_TICK_MS 40
#define CREDIT_MAX_STEP 10
#define CREDIT_VERSION_CONTROL 341
#define CREDIT_THREAD_NAME "SCROLL_TIMER_THREAD"
#define CREDIT_TEMPLATE "CREDITBOX"
// The table's resource (RCDATA): one entry a line, Windows-1252.
#define CREDIT_TABLE_RESOURCE "CREDITS"
// The indented alignment's DrawText value.
#define CREDIT_ALIGN_INDENT 128

// Scroll states.
enum CreditState { CREDITS_STOPPED = 1, CREDITS_PAUSED = 4, CREDITS_SCROLLING = 8 };

INT_PTR CALLBACK CreditsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The worker's loop routine: sends the tick when 40 ms have passed; always TRUE.
BOOL CreditsTick(void* dialog);
// The text and alignment (a DrawText value) of table entry index; FALSE past the table.
BOOL ParseCreditLine(char* destination, int* alignment, int index);
// One scroll step; TRUE when every line has scrolled away.
BOOL StepCredits();
// One tick of the state machine.
void AdvanceCredits();

// Loads the credit table from the resources; the number of entries read (at most 191). Each
// entry is cut to 39 characters.
int LoadCreditTable();
int CreditTableSize();
// The scroller's state, for the tests.
struct CreditsView {
    int state;
    int step;
    int offset;
    int nextIndex;
    int ticks;
    const char* line(int i) const;
};
