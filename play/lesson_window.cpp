// The lesson window: a lesson's pages loaded from the tutorials data set, each shown in two steps
// (the page with its position, then the page ready for the next step), the window's layout and
// buttons, and the end of a lesson with a quiz lesson's report.
#include "play/lesson_window.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/player.h"
#include "core/room_grids.h"
#include "core/turn_classic.h"
#include "platform/skinlor/skinlor.h"
#include "play/class_room.h"
#include "play/class_room_data.h"
#include "play/curriculum_window.h"
#include "players/statistics.h"
#include "shell/app_state.h"
#include "shell/archives.h"
#include "shell/cursor_manager.h"
#include "shell/loop_state.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/narration.h"
#include "shell/pane_registry.h"
#include "shell/window_helpers.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

// Shows a lesson page by page, lays out its window and rates the score of a quiz. OpenLesson puts
// a new record into the class room's state and sends the window the load message, whose handler
// fills that same record. From there two timers drive each page: the first waits for voice
// playback and the board view, then shows the page; the second waits for silence and enables the
// buttons. Timer ticks are posted back as commands, so both steps run from the command handler.
// CloseLesson stops the timers, frees the pages and deletes the record, and it hands a finished
// quiz to ReportQuizLesson first.
const QuizRatingRow QuizRatingTable[kLastRatedQuiz - kFirstRatedQuiz + 1] = {
    {-0.02756086438, 7.58510429263, 1175.9782262939},   {-0.01546086274, 7.62789849084, 1210.03133583863},
    {0.02094589335, 2.59533965123, 1379.33575077676},   {-0.044247856, 11.19796714594, 1079.45449907447},
    {-0.03787571985, 10.04753999787, 1221.7967555008},  {0, 5.00785530541, 1325.33777531592},
    {-0.02466663008, 9.56242958826, 1142.03673000352},  {-0.03442117102, 9.22162525231, 1373.31969222033},
    {-0.06824886832, 13.95046652649, 1210.49780441953}, {-0.00610726642, 7.18903775419, 1317.52539133746},
};

namespace {

constexpr UINT kTimerPeriodMs = 5;
constexpr int kMinimumWidth = 180;
constexpr int kMinimumHeight = 150;
constexpr int kMargin = 2;
constexpr int kButtonGap = 10;
// ShowCurrentPage tests the wait and cut states as bits, but compares the ending state with the
// whole value: 0x11 counts as waiting, while 9 matches through its cut bit and not as ending.
constexpr DWORD kVoiceWaitState = 0x10;
constexpr DWORD kVoiceCutState = 1;
constexpr DWORD kVoiceEndingState = 8;
constexpr char kDebugSection[] = "debug";
constexpr char kTutorialPageKey[] = "tutorial_page";
constexpr int kTextNoPoints = 2292;
constexpr int kTextPerfectScore = 2293;
constexpr int kTextScoreOf100 = 2294;

ClassRoomState* StateOfRoom(int room) {
    return room == kRoomClass ? GetClassRoomState() : nullptr;
}

HWND Control(HWND window, int id) {
    return window ? GetDlgItem(window, id) : nullptr;
}

// Guards the timer commands. A command already posted can still arrive after KillTimer, when the
// lesson has been closed or the room changed, so the record must exist and belong to this window
// before a handler touches its pages.
LessonRecord* LessonOfWindow(HWND window) {
    LessonRecord* lesson = GetLessonRecord(GetCurrentRoom());
    return lesson && lesson->window == window ? lesson : nullptr;
}

// Used for a record whose load failed. It neither reports nor clears the room's pointer, so the
// caller has to do the latter.
void FreeLesson(LessonRecord* lesson) {
    FreeLessonPages(lesson);
    delete lesson;
}

// The page label, then the buttons as the lesson's page allows them.
void UpdateLessonControls(LessonRecord* lesson) {
    HWND window = lesson->window;
    char label[64];
    // Pages count from 0 in the record and from 1 on the label: currentPage 2 of a 5-page lesson
    // fills in 3 and 5.
    std::snprintf(label, sizeof label, LoadText2(kTextPageOfPages), lesson->currentPage + 1,
                  lesson->pageCount);
    SetDlgItemTextA(window, kLessonPageLabel, label);
    // The order matters for a quiz: Next is enabled first and the last-page test then overrides
    // it. With 5 pages, currentPage 4 gives 4 + 1 == 5 and Next ends up disabled.
    if (lesson->quiz) EnableWindow(Control(window, kLessonNextButton), TRUE);
    if (lesson->currentPage + 1 == lesson->pageCount) EnableWindow(Control(window, kLessonNextButton), FALSE);
    // A quiz can't go back. In other lessons Back is left as it was until the page is ready, so
    // this call changes nothing there while ShowCurrentPage is still setting up the page.
    if (lesson->quiz)
        EnableWindow(Control(window, kLessonBackButton), FALSE);
    else if (lesson->pageReady)
        EnableWindow(Control(window, kLessonBackButton), lesson->currentPage > lesson->startPage);
}

void ShowLessonPage(LessonRecord* lesson) {
    LessonPage& page = lesson->pages[lesson->currentPage];
    // A page without text leaves the previous text, position and label standing.
    if (!page.text) return;
    SetDlgItemTextA(lesson->window, kLessonText, page.text);
    // The null rack clears the rack grid, so tiles from an earlier position don't stay beside this
    // page's board.
    ShowPositionOnBoard(page.board, nullptr);
    SetLessonMode(0, 0);
}

// Timer 40: the current page shown once no voice clip stands in the way and the room has its view.
void ShowCurrentPage(HWND window, LessonRecord* lesson) {
    if (VoiceClip* clip = GetActiveVoiceClip()) {
        DWORD state = GetVoiceClipState(clip);
        if (state & kVoiceWaitState) return;
        if ((state & kVoiceCutState) || state == kVoiceEndingState) {
            // The clip is only marked done here; the page has to wait for a later tick, when the
            // clip no longer holds it back.
            lesson->voicePending = 1;
            MarkVoiceClipDone(clip);
            return;
        }
    }
    lesson->voicePending = 0;
    // Fetched again rather than reused, so the test sees the clip that is active now. Without a
    // current board view there is nowhere to show the position, and the timer goes on polling.
    VoiceClip* clip = GetActiveVoiceClip();
    if ((clip && GetVoiceClipState(clip) == kVoiceEndingState) || !GetCurrentBoardView()) return;
    KillTimer(window, kShowPageTimer);
    // An index equal to pageCount stands for the end of the lesson, not for a page: with 5 pages
    // (0 to 4), index 5 sets finished, the flag CloseLesson needs before it reports a quiz. This
    // test must come before pages is indexed.
    if (lesson->currentPage == lesson->pageCount) {
        lesson->finished = 1;
        lesson->highestPage = -1;
        return;
    }
    // A page outside the lesson names nothing to show.
    if (lesson->currentPage < 0 || lesson->currentPage > lesson->pageCount) return;
    lesson->highestPage = std::max(lesson->highestPage, lesson->currentPage);
    lesson->pages[lesson->currentPage].visited = 1;
    // Cleared before ShowLessonPage, because UpdateLessonControls reads it to decide whether Back
    // may be touched yet.
    lesson->pageReady = 0;
    ShowLessonPage(lesson);
    SetTimer(window, kPageReadyTimer, kTimerPeriodMs, nullptr);
    SetWindowCursor(window, CURSOR_ARROW);
}

// Timer 10: the page ready; its buttons as the page allows (pages carry no voice).
void PageReady(HWND window, LessonRecord* lesson) {
    // While a clip is active the timer is left running and the test is repeated at the next tick.
    if (GetActiveVoiceClip()) return;
    KillTimer(window, kPageReadyTimer);
    EnableMainWindowInput(TRUE);
    if (!lesson->quiz) {
        EnableWindow(Control(window, kLessonNextButton), lesson->currentPage != lesson->pageCount - 1);
        EnableWindow(Control(window, kLessonBackButton), lesson->currentPage > 0);
    }
    // From now on UpdateLessonControls may set Back for a lesson that is not a quiz.
    lesson->pageReady = 1;
}

// Message 0x851B: the lesson of that file name into the room's open lesson record.
LRESULT LoadLesson(HWND window, const char* fileName) {
    LessonRecord* lesson = GetLessonRecord(GetCurrentRoom());
    if (!lesson || !fileName) return 0;
    lesson->window = window;
    SetWindowCursor(window, CURSOR_BUSY);
    // The title is the part after the last slash or backslash, without the lesson extension, which
    // is matched in any letter case.
    const char* base = fileName;
    for (const char* p = fileName; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    char title[kLessonNameSize];
    std::snprintf(title, sizeof title, "%s", base);
    size_t n = std::strlen(title);
    size_t extension = std::strlen(kLessonExtension);
    if (n >= extension && strcasecmp(title + n - extension, kLessonExtension) == 0) title[n - extension] = 0;
    SetWindowTextA(window, title);
    if (!LoadLessonPages(fileName, lesson)) {
        SetWindowCursor(window, CURSOR_ARROW);
        return 0;
    }
    if (CGame* game = GetGameOfRoom(kRoomClass)) game->m_nFlags = kLessonGameFlags;
    // The ini value counts pages from 1 and replaces the page asked for: 3 gives startPage 2. A
    // missing key yields -1 and leaves the request alone.
    int page = GetPrivateProfileIntA(kDebugSection, kTutorialPageKey, -1, GetCurrentIniPath());
    if (page != -1) lesson->startPage = page - 1;
    // A lesson asked to start outside its pages (QUIZ and MASTERS nodes ask for page -1) starts
    // at its first page.
    lesson->startPage = LessonStartPage(lesson->startPage, lesson->pageCount);
    // Stands one before the start page until OpenLesson, once the load has succeeded, moves it
    // onto the start page and starts the show timer.
    lesson->currentPage = lesson->startPage - 1;
    lesson->lowestPage = lesson->startPage;
    lesson->voicePending = lesson->finished = lesson->pageMode = 0;
    ClearBoardAndGrid();
    SetLessonMode(0, 0);
    SetWindowCursor(window, CURSOR_ARROW);
    return 1;
}

// The controls over the client area: the label top right, the buttons either side of the middle
// at the bottom, the text between them.
void LayOutLessonWindow(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height. The window
    // rectangles below are in screen coordinates and serve only for sizes.
    int w = client.right, h = client.bottom;
    HWND label = Control(window, kLessonPageLabel);
    HWND back = Control(window, kLessonBackButton);
    HWND next = Control(window, kLessonNextButton);
    HWND text = Control(window, kLessonText);
    RECT r = {};
    int labelHeight = 0;
    if (label && GetWindowRect(label, &r)) {
        labelHeight = r.bottom - r.top;
        SetWindowPos(label, nullptr, w - kMargin - (r.right - r.left), kMargin, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Starts at the bottom edge, so that without buttons the text reaches all the way down.
    int buttonTop = h;
    int middle = w / 2;
    for (HWND button : {back, next}) {
        if (!button || !GetWindowRect(button, &r)) continue;
        int bw = r.right - r.left, bh = r.bottom - r.top;
        int y = h - kMargin - bh;
        buttonTop = std::min(buttonTop, y);
        int x;
        // Buttons too wide to sit beside the middle gap are centred in their own half. At width
        // 300 a 75-wide pair fits: Back at 150 - 10 - 75 = 65, Next at 160. At width 180 an
        // 85-wide pair does not (85 >= 80): Back goes to (90 - 85) / 2 = 2 and Next to 90 + 2 =
        // 92.
        if (bw >= middle - kButtonGap)
            x = button == back ? (middle - bw) / 2 : middle + (w - middle - bw) / 2;
        else
            x = button == back ? middle - kButtonGap - bw : middle + kButtonGap;
        SetWindowPos(button, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (text) {
        int top = kMargin + labelHeight + kMargin;
        // The height is held at 0 or more for a window so low that label and buttons meet.
        MoveWindow(text, kMargin, top, w - kMargin, std::max(0, buttonTop - top), TRUE);
    }
}

void StoreWindowRect(HWND window) {
    // A window that answers 1 to the roll-up query doesn't have its rectangle stored, which keeps
    // the last stored size.
    if (SendMessageA(window, SKLR_MSG_ROLLUP, SKLR_ROLLUP_QUERY, 0) == 1) return;
    RECT r;
    GetWindowRect(window, &r);
    // The pane command takes left, top, width and height, not the right and bottom edges of a
    // RECT.
    int size[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    PaneCommand(PANE_SET_RECT_SIZE, PANE_LESSON, reinterpret_cast<LPARAM>(size));
}

} // namespace

// ---- Lessons

LessonRecord* GetLessonRecord(int room) {
    ClassRoomState* state = StateOfRoom(room);
    return state ? state->lesson : nullptr;
}

HWND GetLessonWindow() {
    LessonRecord* lesson = GetLessonRecord(GetCurrentRoom());
    return lesson ? lesson->window : nullptr;
}

// The name is compared in any letter case. For the lesson already open only the page changes: its
// record, pages and quiz setting stay, and the quiz argument is not read.
void OpenLesson(const char* name, int startPage, HWND, int quiz) {
    int room = GetCurrentRoom();
    ClassRoomState* state = StateOfRoom(room);
    if (!state || !name) return;
    if (LessonRecord* open = state->lesson) {
        if (strcasecmp(open->name, name) == 0) {
            // One past the last page steps past the lesson's end; any other page outside it is
            // the first page.
            open->currentPage =
                startPage == open->pageCount ? startPage : LessonStartPage(startPage, open->pageCount);
            if (open->window) SetTimer(open->window, kShowPageTimer, kTimerPeriodMs, nullptr);
            return;
        }
        // Deletes the old record and clears the room's pointer, possibly after a quiz report,
        // before the new record takes the place.
        CloseLesson(room, open, 0);
    }
    auto* lesson = new LessonRecord{};
    lesson->startPage = startPage;
    lesson->quiz = quiz;
    std::snprintf(lesson->name, sizeof lesson->name, "%s", name);
    lesson->game = GetGameOfRoom(kRoomClass);
    lesson->highestPage = 0;
    // Must be set before the load message is sent, because LoadLesson looks the record up in the
    // room's state.
    state->lesson = lesson;
    char fileName[kLessonNameSize + 8];
    std::snprintf(fileName, sizeof fileName, "%s%s", name, kLessonExtension);
    HWND window = GetPaneWindow(PANE_LESSON);
    // Sent, not posted: fileName is a local buffer, and the reply tells whether the pages were
    // loaded. No lesson window counts as a failed load.
    bool loaded =
        window && SendMessageA(window, kLoadLessonMessage, 0, reinterpret_cast<LPARAM>(fileName)) != 0;
    if (!loaded) {
        EnableMenuAndAccelerators(1);
        FreeLesson(lesson);
        state->lesson = nullptr;
        return;
    }
    // Uses the start page as LoadLesson corrected it, not the startPage argument.
    lesson->currentPage = lesson->startPage;
    SetTimer(window, kShowPageTimer, kTimerPeriodMs, nullptr);
}

// The record is deleted in both modes. A quiet close leaves the room's pointer untouched, so that
// caller must drop it itself.
void CloseLesson(int room, LessonRecord* lesson, int quiet) {
    if (!lesson) return;
    StopVoicePlayback();
    if (lesson->window) {
        // The timers stop before the pages are freed, because their handlers read those pages.
        KillTimer(lesson->window, kShowPageTimer);
        KillTimer(lesson->window, kPageReadyTimer);
    }
    FreeLessonPages(lesson);
    if (!quiet && lesson->quiz && lesson->finished) ReportQuizLesson(GetCurrentQuizNumber(), lesson);
    ClassRoomState* state = StateOfRoom(room);
    if (!quiet && state && state->lesson == lesson) state->lesson = nullptr;
    delete lesson;
}

void SetLessonMode(int mode, int) {
    LessonRecord* lesson = GetLessonRecord(GetCurrentRoom());
    if (!lesson || !lesson->window) return;
    lesson->pageMode = mode;
    UpdateLessonControls(lesson);
}

// The two halves are independent. A null board or rack clears only the grid on screen; the game's
// board and the player's rack keep their contents. A board that is given must hold as many bytes
// as m_Board.
void ShowPositionOnBoard(const uint8_t* board, const char* rack) {
    RoomContext* room = GetRoomContext(GetCurrentRoom());
    CGame* game = GetCurrentGame();
    CTileGrid3D* boardGrid = room ? room->boardGrid : nullptr;
    CTileGrid3D* rackGrid = room ? room->rackGrid : nullptr;
    if (board) {
        if (game) std::memcpy(game->m_Board, board, sizeof game->m_Board);
        if (boardGrid) FillBoardGrid(boardGrid, board);
    } else if (boardGrid) {
        boardGrid->Clear();
    }
    if (rack) {
        if (rackGrid) FillRackGrid(rackGrid, rack);
        if (CPlayer* player = game ? game->CurrentPlayer() : nullptr) player->SetRack(rack);
    } else if (rackGrid) {
        rackGrid->Clear();
    }
}

void EnableMenuAndAccelerators(int on) {
    // The accelerators are switched even when the main window isn't registered.
    if (HWND main = GetPaneWindow(PANE_MAIN_WINDOW)) cwEnableMenu(main, on);
    EnableAccelerators(on);
}

// ---- The window

INT_PTR CALLBACK LessonDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OpenClassRoomPanel(window, PANE_LESSON, kLessonText, kTextLessonTitle);
        PaneCommand(PANE_SHOW, PANE_LESSON, PANE_SHOW_SHOW);
        LayOutLessonWindow(window);
        UpdateLessonNavButtons();
        return TRUE;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = kMinimumWidth;
        info->ptMinTrackSize.y = kMinimumHeight;
        return TRUE;
    }
    case WM_WINDOWPOSCHANGED:
        // Not the slot's rectangle before the window has registered and taken it.
        if (GetPaneWindow(PANE_LESSON) == window) PaneCommand(PANE_SET_RECT_POS, PANE_LESSON, lParam);
        // Returning TRUE keeps the default dialog handling from turning this message into WM_SIZE
        // and WM_MOVE, so the layout has to be done here.
        LayOutLessonWindow(window);
        return TRUE;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_MOUSEWHEEL: {
        // Keys and the wheel go on to the room's view, so they work there while this window has
        // the focus; the view's answer is passed back as the result.
        HWND view = GetPaneWindow(PANE_ROOM_VIEW);
        SetWindowLongPtrA(window, DWLP_MSGRESULT, view ? SendMessageA(view, message, wParam, lParam) : 0);
        return TRUE;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a system command internally, so they are masked off
        // before comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE || (wParam & 0xFFF0) == SC_DEFAULT) {
            SendMessageA(window, WM_CLOSE, 0, 0);
            return TRUE;
        }
        return FALSE;
    // The timer's number becomes the command's number, so a tick is handled by the same cases as a
    // command with that id.
    case WM_TIMER: PostMessageA(window, WM_COMMAND, wParam, 0); return TRUE;
    case PANE_MSG_DISPLAY_CHANGED: StoreWindowRect(window); return TRUE;
    case kLoadLessonMessage:
        // A dialog procedure's own return value says only whether the message was handled; the
        // value SendMessage gives to OpenLesson has to go through DWLP_MSGRESULT.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, LoadLesson(window, reinterpret_cast<const char*>(lParam)));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kLessonBackButton: StepCurriculumSelection(true); return TRUE;
        case kLessonNextButton: StepCurriculumSelection(false); return TRUE;
        case kShowPageTimer:
            if (LessonRecord* lesson = LessonOfWindow(window)) ShowCurrentPage(window, lesson);
            return TRUE;
        case kPageReadyTimer:
            if (LessonRecord* lesson = LessonOfWindow(window)) PageReady(window, lesson);
            return TRUE;
        default: return FALSE;
        }
    case WM_DESTROY:
        KillTimer(window, kShowPageTimer);
        KillTimer(window, kPageReadyTimer);
        // Not quiet, so a finished quiz is passed on for its report and the room's pointer is
        // cleared. In a room without a lesson the record is null and nothing happens.
        CloseLesson(GetCurrentRoom(), GetLessonRecord(GetCurrentRoom()), 0);
        CloseArchiveSlot(kTutorialsSlot);
        PaneCommand(PANE_SHOW, PANE_LESSON, PANE_SHOW_HIDE);
        PaneCommand(PANE_UNREGISTER, PANE_LESSON, 0);
        EnableMenuAndAccelerators(1);
        // PageReady also does this, but the window can be destroyed while a page is still between
        // its two steps.
        EnableMainWindowInput(TRUE);
        ShowPositionOnBoard(nullptr, nullptr);
        return TRUE;
    default: {
        bool handled = HandleClassRoomPanel(window, PANE_LESSON, 0, message, wParam, lParam, 2, 0);
        return handled ? TRUE : FALSE;
    }
    }
}

// ---- Quiz lesson results

int QuizRating(int quiz, int score) {
    if (quiz < kFirstRatedQuiz || quiz > kLastRatedQuiz) return -1;
    const QuizRatingRow& row = QuizRatingTable[quiz - kFirstRatedQuiz];
    double s = score;
    // Adding 0.5 before the cast rounds a positive rating to the nearest integer. Quiz 401 with
    // score 100: -275.61 + 758.51 + 1175.98 + 0.5 = 1659.38, so 1659.
    return static_cast<int>(row.a * s * s + row.b * s + row.k + 0.5);
}

int GetCurrentQuizNumber() {
    return 0;
}

void ReportQuizLesson(int quiz, LessonRecord* lesson) {
    // Only the rated quizzes have a report: the other results' dialogs are not among the
    // program's resources, and nothing is disabled that the lesson's end would not give back.
    int rating = QuizRating(quiz, lesson->score);
    if (rating < 0) return;
    // Kept before the rating overwrites lesson->score: the choice of text depends on the raw
    // score. 100 or more takes the perfect text, 60 the text with both score and rating, 0 or less
    // the one without points.
    int score = lesson->score;
    lesson->score = rating;
    char text[512];
    if (score >= 100)
        std::snprintf(text, sizeof text, CLoadedText(kTextPerfectScore), rating);
    else if (score > 0)
        std::snprintf(text, sizeof text, CLoadedText(kTextScoreOf100), score, rating);
    else
        std::snprintf(text, sizeof text, CLoadedText(kTextNoPoints), rating);
    ShowMessageBox(text, MB_OK);
    RefreshStatisticsWindow(GetCurrentUserRecord());
}
