// The quiz window: opened over the room window with the items of the quizzes data set, each asked
// once in a shuffled order before any repeats; a click on a choice gives the verdict; closed from
// its own command, the in-game menu or the room code.
#include "play/quiz_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/turn_classic.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor.h"
#include "play/class_room.h"
#include "play/class_room_data.h"
#include "shell/app_state.h"
#include "shell/archives.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/wallpaper.h"
#include "shell/window_helpers.h"
#include "view/board_window.h"
#include "view/room_buttons.h"
#include "view/rooms.h"

namespace {

// Runs the quiz in one child window that fills the room window, with all its state in the statics
// below, so one quiz can be open at a time. StartQuiz loads the items first, because WM_CREATE
// already shuffles them and picks the first question. Painting draws the current item and measures
// its choices; a click is tested against those rectangles and becomes a WM_COMMAND that leads to
// Answer. WM_DESTROY frees the items, pictures and fonts and closes the archive slot, whichever
// way the window goes.
constexpr char kQuizTitle[] = "Quiz";
constexpr char kBackgroundFile[] = "bg_quiz.bmp";
constexpr char kRadioUpFile[] = "%s\\Standard\\Controls\\Button\\Radio_u_quiz.bmp";
constexpr char kRadioDownFile[] = "%s\\Standard\\Controls\\Button\\Radio_d_quiz.bmp";
constexpr char kAnswerSound[] = "SBouOK1.wav";
constexpr char kQuizFace[] = "CG Omega";
constexpr int kQuizFontWeight = 600;
constexpr int kRadioSide = 22;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
// In ascending order, since ComputeQuizLayout keeps the last side that fits.
constexpr int kLayoutSides[] = {600, 700, 800};

// The font heights used from a given parent width upwards.
struct FontRow {
    int width, question, choice;
};
// Widths must ascend and start at 0, so that a row is found for any size. A parent 1100 wide gets
// the row of 1024: 15 for the question, 12 for the choices.
constexpr FontRow kFontRows[] = {{0, 10, 10}, {1024, 15, 12}, {1280, 18, 12}, {1600, 18, 12}};

// Null while no quiz is open. WM_CREATE sets it, before CreateWindowExA returns, and WM_DESTROY
// clears it.
HWND s_hQuiz = nullptr;
HWND s_hQuestion = nullptr;
// Holds kMaxQuizItems entries while a quiz is loaded; only the first s_nItemCount are filled, so
// the size of the vector is not the number of questions.
std::vector<QuizItem> s_Items;
int s_nItemCount = 0;
std::vector<int> s_Order;
int s_nPosition = 0;
// Index into s_Items, or -1 for no question, which painting and Answer check before using it.
int s_nCurrent = -1;
BITMAPINFO* s_pBackground = nullptr;
BITMAPINFO* s_pRadioUp = nullptr;
BITMAPINFO* s_pRadioDown = nullptr;
HFONT s_hQuestionFont = nullptr;
HFONT s_hChoiceFont = nullptr;
int s_nFontRow = -1;
// True while a verdict is being given; only then is choice s_nMarked drawn in red with the pressed
// picture.
bool s_bMarking = false;
int s_nMarked = -1;
// Client coordinates from the last paint. They are empty until then, so an early click hits
// nothing.
RECT s_ChoiceRects[kQuizChoices] = {};
QuizLayout s_Layout = {};
bool s_bClassRegistered = false;

HWND RoomWindow() {
    return GetPaneWindow(PANE_ROOM_WINDOW);
}

void ParentSize(int* width, int* height) {
    RECT client = {};
    // Before the quiz window exists the room window is measured instead; without either the size
    // is 0 by 0.
    if (HWND parent = s_hQuiz ? GetParent(s_hQuiz) : RoomWindow()) GetClientRect(parent, &client);
    *width = client.right;
    *height = client.bottom;
}

void UpdateQuizFonts() {
    int width, height;
    ParentSize(&width, &height);
    int row = 0;
    for (int i = 0; i < static_cast<int>(std::size(kFontRows)); ++i)
        if (kFontRows[i].width <= width) row = i;
    // Called on every paint, so the fonts are made again only when the width has moved to another
    // row.
    if (row == s_nFontRow && s_hQuestionFont && s_hChoiceFont) return;
    if (s_hQuestionFont) DeleteObject(s_hQuestionFont);
    if (s_hChoiceFont) DeleteObject(s_hChoiceFont);
    s_hQuestionFont = createSimpleFont(kQuizFace, kFontRows[row].question, kQuizFontWeight, 0);
    s_hChoiceFont = createSimpleFont(kQuizFace, kFontRows[row].choice, kQuizFontWeight, 0);
    s_nFontRow = row;
}

void FreeQuizFonts() {
    if (s_hQuestionFont) DeleteObject(s_hQuestionFont);
    if (s_hChoiceFont) DeleteObject(s_hChoiceFont);
    s_hQuestionFont = s_hChoiceFont = nullptr;
    // Forgetting the row makes the next UpdateQuizFonts create both fonts again.
    s_nFontRow = -1;
}

// Takes the pointer by reference and leaves it null, so a second call does nothing.
void FreePicture(BITMAPINFO*& picture) {
    if (picture) dibFree(picture);
    picture = nullptr;
}

void ReadQuizPictures() {
    char path[MAX_PATH];
    if (WallpaperFolderPath(kBackgroundFile, path)) s_pBackground = dibReadFile(path);
    // An empty picture is dropped, so that WM_ERASEBKGND takes its branch for no background
    // instead of stretching nothing.
    if (s_pBackground && (dibWidth(s_pBackground) == 0 || dibHeight(s_pBackground) == 0))
        FreePicture(s_pBackground);
    const char* skin = GetSkinFolder() ? GetSkinFolder() : "";
    std::snprintf(path, sizeof path, kRadioUpFile, skin);
    s_pRadioUp = dibReadFile(path);
    std::snprintf(path, sizeof path, kRadioDownFile, skin);
    s_pRadioDown = dibReadFile(path);
}

void FreeItems() {
    // The items are released while the vector and the count still describe them; both are reset
    // only afterwards.
    FreeQuizItems(s_Items.data(), s_nItemCount);
    s_Items.clear();
    s_nItemCount = 0;
    s_Order.clear();
    s_nPosition = 0;
    s_nCurrent = -1;
}

// The question control and the choices where the parent's size puts them.
void PlaceQuizControls() {
    int width, height;
    ParentSize(&width, &height);
    // The choice rectangles still hold the old places after this and are measured again by the
    // next paint, so the caller invalidates the window.
    s_Layout = ComputeQuizLayout(width, height);
    if (s_hQuestion)
        MoveWindow(s_hQuestion, s_Layout.question.left, s_Layout.question.top,
                   s_Layout.question.right - s_Layout.question.left,
                   s_Layout.question.bottom - s_Layout.question.top, TRUE);
}

// The choice font must be selected in dc, because the widths are measured with it.
void MeasureChoiceRects(HDC dc) {
    if (s_nCurrent < 0) return;
    const QuizItem& item = s_Items[static_cast<size_t>(s_nCurrent)];
    for (int j = 0; j < kQuizChoices; ++j) {
        const char* text = item.choices[j] ? item.choices[j] : "";
        SIZE extent = {};
        GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
        POINT at = s_Layout.choices[j];
        // The rectangle covers the radio picture and the text. With a layout side of 600 the unit
        // is 60: the text starts 60 / 3 = 20 pixels in, and the rectangle ends at 60 / 2 = 30 plus
        // the text width, 10 pixels past the text.
        s_ChoiceRects[j] =
            RECT{at.x, at.y, at.x + s_Layout.unitWidth / 2 + extent.cx, at.y + s_Layout.choiceHeight};
    }
}

void RedrawChoice(int j) {
    InvalidateRect(s_hQuiz, &s_ChoiceRects[j], TRUE);
    // Paints at once instead of waiting for the message loop, so the mark is visible before the
    // message box opens.
    UpdateWindow(s_hQuiz);
}

void PaintQuiz(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    SetBkMode(dc, TRANSPARENT);
    // May delete the old fonts, so it runs before either is selected into dc.
    UpdateQuizFonts();
    HGDIOBJ old = SelectObject(dc, s_hChoiceFont);
    if (s_nCurrent >= 0) {
        const QuizItem& item = s_Items[static_cast<size_t>(s_nCurrent)];
        for (int j = 0; j < kQuizChoices; ++j) {
            bool marked = s_bMarking && j == s_nMarked;
            POINT at = s_Layout.choices[j];
            RECT square = {at.x, at.y, at.x + kRadioSide, at.y + kRadioSide};
            if (BITMAPINFO* picture = marked ? s_pRadioDown : s_pRadioUp) guiTileDCRect(dc, &square, picture);
            SetTextColor(dc, marked ? kRed : kWhite);
            const char* text = item.choices[j] ? item.choices[j] : "";
            TextOutA(dc, at.x + s_Layout.unitWidth / 3, at.y + 2, text, static_cast<int>(std::strlen(text)));
        }
        // Has to come before the question font is selected below.
        MeasureChoiceRects(dc);
        const char* question = item.question ? item.question : "";
        // The control was created without WS_VISIBLE, so it holds the text but draws nothing.
        if (s_hQuestion) SetWindowTextA(s_hQuestion, question);
        // The question is written over the background by the window itself: a child control
        // would cover the picture with its own.
        SelectObject(dc, s_hQuestionFont);
        SetTextColor(dc, kWhite);
        RECT area = s_Layout.question;
        // DT_NOPREFIX keeps an ampersand in a question from being taken as an underline mark.
        DrawTextA(dc, question, -1, &area, DT_WORDBREAK | DT_NOPREFIX);
    }
    // Gives dc its own font back, since a font still selected in a device context cannot be
    // deleted properly.
    SelectObject(dc, old);
    EndPaint(window, &ps);
}

// Stretches the whole picture over the area of the parent, which the quiz window fills. The caller
// has checked that s_pBackground is not null.
void EraseQuizBackground(HWND window, HDC dc) {
    int width, height;
    ParentSize(&width, &height);
    (void)window;
    StretchDIBits(dc, 0, 0, width, height, 0, 0, dibWidth(s_pBackground), dibHeight(s_pBackground),
                  dibBits(s_pBackground), s_pBackground, DIB_RGB_COLORS, SRCCOPY);
}

void Answer(int j) {
    if (s_nCurrent < 0) return;
    PlaySoundEffect(kAnswerSound, 0);
    s_bMarking = true;
    s_nMarked = j;
    RedrawChoice(j);
    // Choices count from 0 and the answer of an item from 1: the first choice, j = 0, is right
    // when answer is 1.
    if (j + 1 == s_Items[static_cast<size_t>(s_nCurrent)].answer) {
        ShowMessageBox(LoadText2(kTextQuizRight), MB_OK);
        NextQuizQuestion();
        // This only queues the repaint. The UpdateWindow in the RedrawChoice below carries it out,
        // when s_bMarking is already false, so the new question appears without a red choice.
        InvalidateRect(s_hQuiz, nullptr, TRUE);
    } else {
        ShowMessageBox(LoadText2(kTextQuizWrong), MB_OK);
    }
    // After a wrong answer the same question stays, unmarked, and can be answered again.
    s_bMarking = false;
    RedrawChoice(j);
}

bool RegisterQuizClass() {
    if (s_bClassRegistered) return true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = QuizWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kQuizWindowClass;
    s_bClassRegistered = RegisterClassA(&wc) != 0;
    return s_bClassRegistered;
}

void CreateQuizWindow() {
    if (!OpenArchiveSlot(kQuizzesSet, kQuizzesSlot, 1)) {
        char text[128];
        std::snprintf(text, sizeof text, "file %s.dat not found.", kQuizzesSet);
        ShowMessageBox(text, MB_OK);
        return;
    }
    HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!main || !instance) return;
    // A quiz without items has no question to ask: it is refused before any window.
    FreeItems();
    // The array is cleared to its full size before loading, so that the loader has room for
    // kMaxQuizItems entries.
    s_Items.assign(kMaxQuizItems, QuizItem{});
    s_nItemCount = LoadQuizItems(s_Items.data(), kMaxQuizItems);
    if (s_nItemCount <= 0) {
        FreeItems();
        CloseArchiveSlot(kQuizzesSlot);
        ShowMessageBox(LoadText2(kTextClassRoomDataMissing), MB_OK);
        return;
    }
    // The size of 0 by 0 is provisional: LayoutQuizWindow fits the window to its parent
    // afterwards. WM_CREATE runs inside this call and needs the items already loaded.
    if (!RegisterQuizClass() || !CreateWindowExA(0, kQuizWindowClass, kQuizTitle, WS_CHILD | WS_CLIPCHILDREN,
                                                 0, 0, 0, 0, RoomWindow(), nullptr, instance, nullptr)) {
        FreeItems();
        CloseArchiveSlot(kQuizzesSlot);
        ShowMessageBox(LoadText2(kTextWindowNotOpened), MB_OK | MB_ICONINFORMATION);
        return;
    }
    LayoutQuizWindow();
}

} // namespace

// ---- The order

void ShuffleQuizOrder() {
    int n = s_nItemCount;
    std::vector<int> pool(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) pool[static_cast<size_t>(i)] = i;
    s_Order.clear();
    // Draws one index from the first m entries, then moves the last of them into the gap, so no
    // item comes twice. With pool {0, 1, 2} and i = 0, the order gets 0 and the next draw is from
    // {2, 1}.
    for (int m = n; m > 0; --m) {
        // Scales the random number to 0 to m - 1; the wide type keeps the product from
        // overflowing.
        int i = static_cast<int>(static_cast<long long>(LxRand()) * m / (LX_RAND_MAX + 1));
        s_Order.push_back(pool[static_cast<size_t>(i)]);
        pool[static_cast<size_t>(i)] = pool[static_cast<size_t>(m - 1)];
    }
    s_nPosition = 0;
}

int NextQuizQuestion() {
    if (s_nItemCount <= 0) return s_nCurrent = -1;
    // Once the order is used up a new one is drawn, so an item repeats only in a later round. The
    // last question of one round may open the next.
    if (s_nPosition >= static_cast<int>(s_Order.size())) ShuffleQuizOrder();
    s_nCurrent = s_Order[static_cast<size_t>(s_nPosition++)];
    return s_nCurrent;
}

const QuizItem* GetQuizItems() {
    // Valid until the items are freed; to be read only up to GetQuizItemCount, since the array is
    // longer.
    return s_Items.data();
}

int GetQuizItemCount() {
    return s_nItemCount;
}

int GetCurrentQuizItem() {
    return s_nCurrent;
}

// ---- The layout

QuizLayout ComputeQuizLayout(int width, int height) {
    QuizLayout layout = {};
    // The smallest side also serves a parent smaller than 600.
    layout.layoutSide = kLayoutSides[0];
    for (int side : kLayoutSides)
        if (side <= width && side <= height) layout.layoutSide = side;
    layout.unitWidth = layout.layoutSide / 10;
    layout.unitHeight = layout.layoutSide / 10;
    // For 1024 by 768: the side is 700, x is 280 + 10 = 290, and the question spans from (290,
    // 144) to (742, 267). The multiplication comes first so that integer division loses less than
    // a pixel.
    int x = width * 140 / 512 + 10;
    int y = height * 96 / 512;
    layout.question = RECT{x, y, width * 371 / 512, height * 178 / 512};
    int middle = 287 * height / 512 - 10;
    // At a height of 768 middle is 430 - 10 = 420, so the first choice is at 320 and each next one
    // 100 lower.
    for (int j = 0; j < kQuizChoices; ++j) layout.choices[j] = POINT{x, middle + (j - 1) * 100};
    layout.choiceHeight = layout.unitHeight / 10 * 3;
    return layout;
}

void QuizFontHeights(int width, int* question, int* choice) {
    // The same row search as in UpdateQuizFonts; the two must stay alike for these heights to
    // match the fonts drawn.
    int row = 0;
    for (int i = 0; i < static_cast<int>(std::size(kFontRows)); ++i)
        if (kFontRows[i].width <= width) row = i;
    *question = kFontRows[row].question;
    *choice = kFontRows[row].choice;
}

RECT GetQuizChoiceRect(int j) {
    return j >= 0 && j < kQuizChoices ? s_ChoiceRects[j] : RECT{};
}

// ---- The window

void StartQuiz() {
    CreateQuizWindow();
    if (CGame* game = GetCurrentGame()) game->m_nGameType = kGameQuiz;
}

void LayoutQuizWindow() {
    if (!s_hQuiz) return;
    RECT client = {};
    if (HWND parent = GetParent(s_hQuiz)) GetClientRect(parent, &client);
    // The window takes the size of its parent before its contents are placed.
    MoveWindow(s_hQuiz, 0, 0, client.right, client.bottom, TRUE);
    PlaceQuizControls();
    InvalidateRect(s_hQuiz, nullptr, TRUE);
}

HWND GetQuizWindow() {
    return s_hQuiz;
}

void CloseQuiz() {
    // The rooms close the quiz whenever they are left: only a quiz that was open gives its place
    // back to the class room's buttons.
    if (!s_hQuiz) return;
    // WM_DESTROY is handled inside this call, so everything the quiz held is released before the
    // buttons come back.
    DestroyWindow(s_hQuiz);
    s_hQuiz = nullptr;
    CreateClassRoomButtons(g_hBoardWnd, 0);
}

LRESULT CALLBACK QuizWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        // Set first, because the helpers used from here on find the window and its parent through
        // it.
        s_hQuiz = window;
        // The room view is hidden for as long as the quiz is open; WM_DESTROY shows it again.
        PaneCommand(PANE_SHOW, PANE_ROOM_VIEW, PANE_SHOW_HIDE);
        RoomContext* room = GetRoomContext(GetCurrentRoom());
        SetModeMenu(nullptr, room ? reinterpret_cast<MODE_COMMAND_ROUTINE>(room->commandRoutine) : nullptr);
        ShowWindow(window, SW_SHOW);
        RECT client = {};
        if (HWND main = GetPaneWindow(PANE_MAIN_WINDOW)) GetClientRect(main, &client);
        if (HWND parent = GetParent(window))
            SetWindowPos(parent, nullptr, 0, 0, client.right, client.bottom,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        s_Layout = ComputeQuizLayout(client.right, client.bottom);
        // The question starts in the centred layout square, then the layout moves it.
        int left = (client.right - s_Layout.layoutSide) / 2, top = (client.bottom - s_Layout.layoutSide) / 2;
        s_hQuestion = CreateWindowExA(
            WS_EX_TRANSPARENT, "Static", "", WS_CHILD, left + s_Layout.unitWidth, top + s_Layout.unitHeight,
            9 * s_Layout.unitWidth, s_Layout.unitHeight * 3 / 2, window,
            reinterpret_cast<HMENU>(kQuizQuestionControl), GetModuleHandleA(nullptr), nullptr);
        ShuffleQuizOrder();
        // Picks a question now so that the first paint has one to draw.
        NextQuizQuestion();
        ReadQuizPictures();
        return 0;
    }
    case WM_ERASEBKGND:
        if (!s_pBackground) return DefWindowProcA(window, message, wParam, lParam);
        EraseQuizBackground(window, reinterpret_cast<HDC>(wParam));
        // Tells Windows that the background is done.
        return 1;
    case WM_PAINT: PaintQuiz(window); return 0;
    case WM_CTLCOLORSTATIC: {
        UpdateQuizFonts();
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kWhite);
        SelectObject(dc, s_hQuestionFont);
        // A hollow brush lets the background picture show through the control.
        return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    }
    case WM_LBUTTONUP: {
        // The casts to short keep coordinates left of or above the window negative: 0xFFFF becomes
        // -1, not 65535.
        POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        for (int j = 0; j < kQuizChoices; ++j)
            if (PtInRect(&s_ChoiceRects[j], at)) {
                // Clicks take the same path as a command sent from elsewhere, so Answer is reached
                // from one place.
                SendMessageA(window, WM_COMMAND, kQuizFirstChoiceCommand + j, 0);
                break;
            }
        return 0;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= kQuizFirstChoiceCommand && id < kQuizFirstChoiceCommand + kQuizChoices)
            Answer(id - kQuizFirstChoiceCommand);
        else if (id == kQuizCloseCommand)
            CloseQuiz();
        return 0;
    }
    case WM_DESTROY:
        PaneCommand(PANE_SHOW, PANE_ROOM_VIEW, PANE_SHOW_SHOW);
        // A parent gets WM_DESTROY before its children are destroyed, so the handle is still good
        // here.
        if (s_hQuestion) DestroyWindow(s_hQuestion);
        s_hQuestion = nullptr;
        FreeItems();
        FreePicture(s_pBackground);
        FreePicture(s_pRadioUp);
        FreePicture(s_pRadioDown);
        FreeQuizFonts();
        std::memset(s_ChoiceRects, 0, sizeof s_ChoiceRects);
        if (s_hQuiz == window) s_hQuiz = nullptr;
        CloseArchiveSlot(kQuizzesSlot);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}
