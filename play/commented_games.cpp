// The commented games and the library: game files, their list lines and their reader.
#include "play/commented_games.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/move_history.h"
#include "core/move_tree.h"
#include "core/text_data_parser.h"
#include "core/word_graph.h"
#include "platform/skinlor/skinlor.h"
#include "play/in_game_tools.h"
#include "players/user_record.h"
#include "shell/archives.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "shell/window_helpers.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/move_list_panel.h"
#include "view/panel_frame.h"
#include "view/tile_grid.h"

// ---- Sections

static bool IsKeyword(const TextSection& section, const char* keyword) {
    // Letter case does not count, so "Moves" and "MOVES" name the same section. A section without
    // a keyword matches nothing.
    return section.m_pKeyword && strcasecmp(section.m_pKeyword, keyword) == 0;
}

// The body up to its "}" (or the end of the text), lower-cased, within size bytes.
static void LowerBody(const TextSection& section, char* text, size_t size) {
    size_t n = 0;
    // A null body gives an empty text. A body that does not fit is cut silently, unlike in
    // CopySectionBody: with the 64 bytes TakeMode passes, only the first 63 characters are
    // searched.
    for (const char* p = section.m_pBody; p && *p && *p != '}' && n + 1 < size; ++p)
        text[n++] = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
    // The loop stops at n + 1 == size at the latest, so this byte is always inside the buffer. The
    // size must therefore be at least 1.
    text[n] = 0;
}

// The destination needs limit + 1 bytes, because the closing NUL comes on top of the limit. The
// body must not be null. The "}" is not copied.
bool CopySectionBody(const char* body, char* destination, int limit) {
    int n = 0;
    for (const char* p = body; *p && *p != '}'; ++p) {
        // The test comes before the write, so a body of exactly limit characters still passes.
        // With a limit of 3, "abc}" gives "abc" and true, while "abcd}" stops at "d", shows the
        // box, leaves "abc" and returns false.
        if (n == limit) {
            char text[96];
            snprintf(text, sizeof text, "la taille de la section courante est plus grande que %d octets",
                     limit);
            MessageBoxA(nullptr, text, "erreur", MB_OK);
            destination[n] = 0;
            return false;
        }
        destination[n++] = *p;
    }
    destination[n] = 0;
    return true;
}

// ---- List lines

bool ReadGameListLine(char* text, char* line) {
    // These only choose which sections are shown. The fields follow the order of the sections in
    // the file, not the order of this table.
    static const char* const kListed[] = {"NAME", "DATE", "MODE"};
    TextSection sections[kMaxGameSections] = {};
    int found = SplitSections(text, sections, kMaxGameSections);
    line[0] = 0;
    size_t length = 0;
    for (int i = 0; i < found; ++i) {
        const char* keyword = nullptr;
        // The match keeps the table's own spelling, which the error message below then prints,
        // however the file wrote it.
        for (const char* k : kListed)
            if (IsKeyword(sections[i], k)) keyword = k;
        if (!keyword) continue;
        char body[kSectionBodyLimit + 1];
        // A body over the limit brings up two boxes, this function's after CopySectionBody's, and
        // the false makes FillGameList leave the game out of the list.
        if (!CopySectionBody(sections[i].m_pBody, body, kSectionBodyLimit)) {
            char message[64];
            snprintf(message, sizeof message, "la section %s contient une erreur", keyword);
            MessageBoxA(nullptr, message, "erreur", MB_OK);
            return false;
        }
        // The body's line end, when it has one, gives way to the two blanks between fields.
        size_t n = strlen(body);
        while (n > 0 && (body[n - 1] == '\n' || body[n - 1] == '\r')) --n;
        body[n] = 0;
        // snprintf returns the length it wanted to write, not what fitted, so length can run past
        // the buffer. Bodies "abc" and "de" give "abc  de  " and a length of 5, then 9.
        length += static_cast<size_t>(snprintf(line + length, kGameListLineSize - length, "%s  ", body));
        // A full line ends the loop here. Going on with a length beyond the size would make the
        // remaining size wrap around to a huge unsigned number. The text is already terminated,
        // and a cut line still counts as good.
        if (length >= kGameListLineSize - 1) {
            length = kGameListLineSize - 1;
            break;
        }
    }
    return true;
}

// ---- The reader

// Moves the language of the file into the game; false (after text 3094) when it is not the
// profile's. A file that names no language is not checked.
static bool TakeLanguage(CGame* game, const TextSection* sections, int found) {
    for (int i = 0; i < found; ++i) {
        // The section is searched as lower-case text for a short code, so capitals in the file
        // make no difference.
        if (!IsKeyword(sections[i], "LANGUAGE")) continue;
        char body[64];
        LowerBody(sections[i], body, sizeof body);
        int language = strstr(body, "en") ? kLanguageEnglish : strstr(body, "fr") ? kLanguageFrench : -1;
        if (language < 0) continue;
        // The check stands before the assignment, so a refused file leaves the game's language as
        // it was.
        if (language != GetCurrentUserLanguage()) {
            ShowMessageBox(LoadText2(kTextDataOtherLanguage), MB_OK);
            return false;
        }
        game->m_nLanguage = language;
        return true;
    }
    return true;
}

// The first MODE section makes the game classic or Duplicate; false (after text 3003) when it
// names neither or there is none.
static bool TakeMode(CGame* game, const TextSection* sections, int found) {
    for (int i = 0; i < found; ++i) {
        // Only the first MODE section decides: one that names neither mode leaves the loop and is
        // refused, even if a later one would be valid.
        if (!IsKeyword(sections[i], "MODE")) continue;
        char body[64];
        LowerBody(sections[i], body, sizeof body);
        if (strstr(body, "standard")) {
            game->m_nGameType = kGameClassic;
            return true;
        }
        if (strstr(body, "duplicate")) {
            game->m_nGameType = kGameDuplicate;
            // A Duplicate game has a single seat here, and ReadCommentedGame skips its PLAYER
            // sections. A classic game's seats are counted from those sections instead.
            game->m_nPlayerCount = 1;
            return true;
        }
        break;
    }
    ShowMessageBox(LoadText2(kTextUnknownMode), MB_OK);
    return false;
}

// A PLAYER section's player: the next seat, made when the game has none there, named from the
// body's first line after its leading non-letters. False (after text 3100) past the seats a
// classic game shows.
static bool TakePlayer(CGame* game, const TextSection& section) {
    // Seats count from 1: with no player yet the slot is 1, and the PLAYER sections fill the seats
    // in file order.
    int slot = game->m_nPlayerCount + 1;
    if (slot > kMaxGamePlayers) {
        ShowMessageBox(LoadText2(kTextTooManyPlayers), MB_OK);
        return false;
    }
    // The reference is to the array's own entry, so a new player is stored in the game at once.
    // ResetShownGame lowers only the count, so a seat made for an earlier game is found here and
    // used again.
    CPlayer*& player = game->m_pPlayers[slot];
    if (!player) player = new CPlayer(slot);
    player->ResetForNewGame();
    const char* p = section.m_pBody;
    // Bytes from 0xC0 up stop the skipping too, so that a name may begin with an accented letter.
    // A body of " 1. Anne" followed by a line end gives "Anne"; one without letters gives an empty
    // name, and the seat still counts.
    while (*p && *p != '}' && !isalpha(static_cast<unsigned char>(*p)) &&
           static_cast<unsigned char>(*p) < 0xC0)
        ++p;
    size_t n = 0;
    while (p[n] && p[n] != '}' && p[n] != '\r' && p[n] != '\n' && n < sizeof player->m_szName - 1) ++n;
    // The length was held below the size of the name field, so a long name is cut and the NUL
    // after it still fits.
    memcpy(player->m_szName, p, n);
    player->m_szName[n] = 0;
    game->m_nPlayerCount = slot;
    return true;
}

// The text must outlive the records, since their comments point into it. False means that a box
// has been shown, except when there is no game or no text. The game may by then be partly changed:
// language, mode and players are stored as they are read.
bool ReadCommentedGame(char* text, HistoryRecord* records, int capacity, int* count) {
    *count = 0;
    CGame* game = GetGameOfRoom(kRoomClass);
    if (!game || !text) return false;
    TextSection sections[kMaxGameSections] = {};
    int found = SplitSections(text, sections, kMaxGameSections);
    // Language and mode are settled before any player or move is read, because the mode decides
    // whether PLAYER sections count. The first refusal ends the test, so just one of the two boxes
    // appears.
    if (!TakeLanguage(game, sections, found) || !TakeMode(game, sections, found)) return false;
    bool classic = game->m_nGameType == kGameClassic;
    // TakePlayer takes the next seat from this count, so players left from an earlier game would
    // push the new ones to higher seats.
    if (classic) game->m_nPlayerCount = 0;
    for (int i = 0; i < found; ++i) {
        if (IsKeyword(sections[i], "MOVES")) {
            // Every record is cleared, not just those the file fills, so nothing stale stays
            // behind the last move.
            for (int r = 0; r < capacity; ++r) ClearHistoryRecord(records[r]);
            // The parser reports the index of the last record, not a number of records. The start
            // value of -1 makes a section without moves come out as a count of 0.
            int last = -1;
            int result = ParseMovesSection(&sections[i], game, records, capacity, &last, true, "");
            if (result != 0) {
                char message[256];
                snprintf(message, sizeof message, "can't load moves.\n%s", MoveParserErrorText(result));
                ShowMessageBox(message, MB_OK);
                *count = 0;
                return false;
            }
            *count = last + 1;
        } else if (classic && IsKeyword(sections[i], "PLAYER")) {
            if (!TakePlayer(game, sections[i])) return false;
        }
    }
    return true;
}

// ---- The viewer's windows

// The shown game's text (its records' comments point into it), its player count, the total of
// the score panel, the position last shown in the comment window and the list's window.
static char* s_pShownText = nullptr;
static int s_nShownPlayers = 0;
static int s_nShownTotal = 0;
// It keeps SyncCommentWindow from writing the same comment again; -1 matches no position, so the
// next one is always written.
static int s_nLastShownPosition = -1;
static HWND s_hList = nullptr;

constexpr int kFrameMargin = 2;
constexpr int kMinimumPanelSide = 100;

int GetShownTotalScore() {
    return s_nShownTotal;
}

static int SlotOfKind(int kind) {
    // Any other kind gives -1, which OpenCommentedGamesList turns down before it opens an archive.
    return kind == kListCommentedGames ? kCommentedGamesSlot : kind == kListLibrary ? kLibrarySlot : -1;
}

static void FreeShownText() {
    delete[] s_pShownText;
    s_pShownText = nullptr;
}

// An archive item as a NUL-terminated text of its own; none when it cannot be loaded.
static char* LoadItemText(int item, int slot) {
    // The caller owns the result and frees it with delete[]. An item of size 0 counts as not
    // loaded. The copy has one byte more than the item for the NUL that the text readers stop at.
    void* data = nullptr;
    int size = LoadArchiveItemByIndex(item, slot, &data, nullptr);
    if (size <= 0 || !data) return nullptr;
    char* text = new char[static_cast<size_t>(size) + 1];
    memcpy(text, data, static_cast<size_t>(size));
    text[size] = 0;
    FreeArchiveItem(data);
    return text;
}

static void ShowPlayerPanels(CGame* game, int show) {
    // Duplicate games leave the player panels alone. For classic ones the number of panels comes
    // from the game's player count, so this must run before that count is set to 0.
    if (game->m_nGameType != kGameClassic) return;
    for (int i = 0; i < game->m_nPlayerCount; ++i) PaneCommand(PANE_SHOW, PANE_PLAYER_1 + i, show);
}

// The floating frame of the viewer's windows: the slot keeps size and place, the main control
// fills the client area within its margin, and the window is never smaller than 100 x 100.
static bool HandleViewerFrame(HWND window, int slot, int control, UINT message, WPARAM wParam, LPARAM lParam) {
    // The size limit is answered here and does not reach HandlePanelFrame. The move message below
    // does both: it resizes the control and then goes on to the common frame.
    if (message == WM_GETMINMAXINFO) {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = kMinimumPanelSide;
        info->ptMinTrackSize.y = kMinimumPanelSide;
        return true;
    }
    if (message == WM_WINDOWPOSCHANGED && control) {
        RECT client;
        GetClientRect(window, &client);
        MoveWindow(GetDlgItem(window, control), kFrameMargin, kFrameMargin, client.right - kFrameMargin,
                   client.bottom - kFrameMargin, TRUE);
    }
    return HandlePanelFrame(window, slot, message, wParam, lParam, false);
}

static void FillGameList(HWND list, int kind) {
    HWND box = GetDlgItem(list, kGameListBox);
    SendMessageA(box, LB_RESETCONTENT, 0, 0);
    int slot = SlotOfKind(kind);
    // The archive is walked by index until an item fails to load, so the number of games need not
    // be known beforehand.
    for (int item = 0;; ++item) {
        char* text = LoadItemText(item, slot);
        if (!text) break;
        char line[kGameListLineSize];
        if (ReadGameListLine(text, line)) {
            // The line keeps the item it names: a line left out never makes another game load.
            LRESULT index = SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
            // The index returned by the list box is used rather than the loop's counter, since the
            // two differ once a game has been left out. A negative index is the list box's error
            // value.
            if (index >= 0) SendMessageA(box, LB_SETITEMDATA, static_cast<WPARAM>(index), item);
        }
        delete[] text;
    }
}

INT_PTR CALLBACK CommentedGamesListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        PaneCommand(PANE_REGISTER, PANE_COMMENTED_GAMES_LIST, reinterpret_cast<LPARAM>(list));
        PaneCommand(PANE_GET_RECT2, PANE_COMMENTED_GAMES_LIST, 0);
        PaneCommand(PANE_SHOW, PANE_COMMENTED_GAMES_LIST, PANE_SHOW_SHOW);
        int kind = static_cast<int>(lParam);
        // LoadCommentedGame picks the archive by this kind, and SyncCommentWindow does nothing
        // unless the state is kGamePlaying, so both are set before a line can be chosen.
        if (CGame* game = GetGameOfRoom(kRoomClass)) {
            game->m_nListKind = kind;
            game->m_nState = kGamePlaying;
        }
        SetWindowTextA(list, LoadText2(kind == kListCommentedGames ? kTextCommentedGamesCaption : kTextLibraryCaption));
        FillGameList(list, kind);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kGameListBox && HIWORD(wParam) == LBN_DBLCLK) {
            HWND box = GetDlgItem(list, kGameListBox);
            LRESULT line = SendMessageA(box, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL gives -1 when no line is selected, and then nothing loads. The item
            // number comes from the line's data, not from its place in the list.
            if (line >= 0) LoadCommentedGame(static_cast<int>(SendMessageA(box, LB_GETITEMDATA, static_cast<WPARAM>(line), 0)));
        }
        return TRUE;
    case WM_CLOSE:
        PaneCommand(PANE_SHOW, PANE_COMMENTED_GAMES_LIST, PANE_SHOW_HIDE);
        FreeShownText();
        DestroyWindow(list);
        return TRUE;
    case WM_DESTROY:
        PaneCommand(PANE_SHOW, PANE_COMMENTED_GAMES_LIST, PANE_SHOW_HIDE);
        PaneCommand(PANE_UNREGISTER, PANE_COMMENTED_GAMES_LIST, 0);
        if (s_hList == list) s_hList = nullptr;
        return FALSE;
    default:
        return HandleViewerFrame(list, PANE_COMMENTED_GAMES_LIST, kGameListBox, message, wParam, lParam)
                   ? TRUE
                   : FALSE;
    }
}

// Returns 1 when the list is open, -1 without a main window or instance, and 0 for an unknown kind
// or after a box about a failure.
int OpenCommentedGamesList(int listKind) {
    HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!main || !instance) return -1;
    int slot = SlotOfKind(listKind);
    if (slot < 0) return 0;
    // The archive must be open before the dialog is created: WM_INITDIALOG runs inside
    // CreateDialogParamA and already fills the list from this slot.
    if (!OpenArchiveSlot(listKind == kListCommentedGames ? kCommentedGamesSet : kLibrarySet, slot, 1)) {
        ShowMessageBox(LoadText2(kTextDataMissing), MB_OK);
        return 0;
    }
    s_hList = CreateDialogParamA(instance, MAKEINTRESOURCEA(kGameListDialog), g_hBoardWnd ? g_hBoardWnd : main,
                                 CommentedGamesListProc, listKind);
    if (!s_hList) {
        ShowMessageBox(LoadText2(kTextGameListNotOpened), MB_ICONINFORMATION);
        return 0;
    }
    return 1;
}

INT_PTR CALLBACK CommentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        PaneCommand(PANE_REGISTER, PANE_COMMENTED_GAME_COMMENTS, reinterpret_cast<LPARAM>(window));
        PaneCommand(PANE_GET_RECT2, PANE_COMMENTED_GAME_COMMENTS, 0);
        PaneCommand(PANE_SHOW, PANE_COMMENTED_GAMES_LIST, PANE_SHOW_HIDE);
        PaneCommand(PANE_SHOW, PANE_COMMENTED_GAME_COMMENTS, PANE_SHOW_SHOW);
        SetWindowTextA(window, LoadText2(kTextCommentWindowCaption));
        return TRUE;
    case WM_COMMAND:
        // ReturnToGameList sends WM_CLOSE to this same window, which is destroyed before the call
        // returns. The window handle must not be used after it.
        if (LOWORD(wParam) == kCommentReturnCommand) ReturnToGameList();
        return TRUE;
    case WM_CLOSE: DestroyWindow(window); return TRUE;
    case WM_DESTROY:
        PaneCommand(PANE_SHOW, PANE_COMMENTED_GAME_COMMENTS, PANE_SHOW_HIDE);
        PaneCommand(PANE_UNREGISTER, PANE_COMMENTED_GAME_COMMENTS, 0);
        return FALSE;
    default:
        return HandleViewerFrame(window, PANE_COMMENTED_GAME_COMMENTS, kCommentEdit, message, wParam, lParam)
                   ? TRUE
                   : FALSE;
    }
}

// The total is written large and green, centred, 39 pixels down.
static void PaintTotal(HWND panel) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(panel, &ps);
    RECT client;
    GetClientRect(panel, &client);
    HFONT font = createSimpleFont("CG Omega", 20, 600, 0);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, PALETTERGB(1, 128, 1));
    SetTextAlign(dc, TA_CENTER);
    char text[16];
    int n = snprintf(text, sizeof text, "%d", s_nShownTotal);
    TextOutA(dc, client.right / 2, 39, text, n);
    // The old font goes back into the device context first, because a GDI font must not be deleted
    // while it is selected.
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(panel, &ps);
}

INT_PTR CALLBACK TotalScorePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        PaneCommand(PANE_REGISTER, PANE_BEST_MOVE_INFO, reinterpret_cast<LPARAM>(panel));
        SetWindowTextA(panel, LoadText2(kTextTotalScoreCaption));
        PaneCommand(PANE_GET_RECT2, PANE_BEST_MOVE_INFO, 0);
        // The panel starts hidden and with a total of 0. ReturnToGameList closes it, so the next
        // game loaded gets a new panel and does not begin with the last game's total.
        PaneCommand(PANE_SHOW, PANE_BEST_MOVE_INFO, PANE_SHOW_HIDE);
        s_nShownTotal = 0;
        return TRUE;
    case WM_PAINT: PaintTotal(panel); return TRUE;
    case WM_CLOSE: DestroyWindow(panel); return TRUE;
    case WM_DESTROY:
        PaneCommand(PANE_SHOW, PANE_BEST_MOVE_INFO, PANE_SHOW_HIDE);
        PaneCommand(PANE_UNREGISTER, PANE_BEST_MOVE_INFO, 0);
        return FALSE;
    default:
        return HandlePanelFrame(panel, PANE_BEST_MOVE_INFO, message, wParam, lParam, false) ? TRUE : FALSE;
    }
}

// ---- A game shown

// The class room's game without players or history.
static void ResetShownGame(CGame* game) {
    // The player objects stay in their seats; only the count goes to 0.
    game->m_nPlayerCount = 0;
    ResetHistory(game);
}

static HWND Owner() {
    return g_hBoardWnd ? g_hBoardWnd : GetPaneWindow(PANE_MAIN_WINDOW);
}

void LoadCommentedGame(int item) {
    CGame* game = GetGameOfRoom(kRoomClass);
    if (!game) return;
    // The history goes before the old text is freed below, because its records' comments point
    // into that text.
    ResetShownGame(game);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // A panel still open from the last game is kept, so there is never a second one for the same
    // slot.
    if (!GetPaneWindow(PANE_BEST_MOVE_INFO))
        CreateDialogParamA(instance, MAKEINTRESOURCEA(kTotalScoreDialog), Owner(), TotalScorePanelProc, 0);
    FreeShownText();
    s_pShownText = LoadItemText(item, SlotOfKind(game->m_nListKind));
    if (!s_pShownText) {
        MessageBoxA(nullptr, "impossible de charge ce fichier", "error", MB_OK);
        return;
    }
    HistoryRecord* records = new HistoryRecord[kViewerRecords]();
    int count = 0;
    // The reader has told the user why it failed. The records are dropped before the text they
    // point into, and the list stays visible for another choice.
    if (!ReadCommentedGame(s_pShownText, records, kViewerRecords, &count)) {
        delete[] records;
        FreeShownText();
        return;
    }
    s_nShownPlayers = game->m_nPlayerCount;
    PaneCommand(PANE_SHOW, PANE_COMMENTED_GAMES_LIST, PANE_SHOW_HIDE);
    ResetHistory(game);
    for (int i = 0; i < game->m_nPlayerCount; ++i)
        if (CPlayer* player = game->PlayerAt(i + 1)) {
            // Record 0 holds the racks the game starts with; rack i belongs to seat i + 1. They
            // must be taken here, before the loop below overwrites record 0 in a Duplicate game.
            CopyRackText(player->m_RackAtTurnStart, records[0].m_Racks[i]);
            CopyRackText(player->m_Rack, records[0].m_Racks[i]);
        }
    // This entry without a move goes in ahead of the file's moves, so that the history starts with
    // the position before the first move.
    RecordPlayedMove(game, nullptr, nullptr);
    for (int j = 0; j < count; ++j) {
        // With three moves, record 0 takes the racks of record 1, record 1 those of record 2, and
        // record 2 gets empty ones. Going upwards matters: each record is read before its own
        // racks are replaced.
        if (game->m_nGameType == kGameDuplicate) {
            // The racks shown at a Duplicate move are those the file gives for the next one.
            if (j + 1 < count)
                memcpy(records[j].m_Racks, records[j + 1].m_Racks, sizeof records[j].m_Racks);
            else
                memset(records[j].m_Racks, 0, sizeof records[j].m_Racks);
        }
        AddHistoryRecord(game, &records[j]);
    }
    delete[] records;
    ShowPlayerPanels(game, PANE_SHOW_SHOW);
    PaneCommand(PANE_SHOW, PANE_MOVE_LIST, PANE_SHOW_SHOW);
    // The game is shown from its start, not from the last move added.
    SeekHistory(game, 0);
    ReplayToMove(game, MoveTreeCurrentRecord(game->m_pMoveTree), false);
    SelectMoveListRow(GetPaneWindow(PANE_MOVE_LIST), 1);
    // A new game shows its own first comment, whatever position the last one was left at.
    s_nLastShownPosition = -1;
    // A library game gets no comment window, and LoadCommentedGame has hidden the list for both
    // kinds already.
    if (game->m_nListKind == kListCommentedGames)
        CreateDialogParamA(instance, MAKEINTRESOURCEA(kCommentDialog), Owner(), CommentWindowProc, 0);
}

void SyncCommentWindow() {
    CGame* game = GetGameOfRoom(kRoomClass);
    if (!game || game->m_nState != kGamePlaying) return;
    if (game->m_nListKind != kListCommentedGames && game->m_nListKind != kListLibrary) return;
    int position = GetHistoryPosition(game);
    // Position 0 has no comment of its own and leaves the window as it is. Going from 3 to 0 and
    // back to 3 writes nothing, as the text of 3 is still there.
    if (position == 0 || position == s_nLastShownPosition) return;
    HistoryRecord* record = GetCurrentHistoryRecord(game);
    if (!record) return;
    if (game->m_nGameType == kGameDuplicate) {
        // The total is the score that the file gives for this move, not a sum made here. It is
        // updated for the library too, which is why the kind is tested only afterwards.
        s_nShownTotal = record->m_nTextScore;
        if (HWND panel = GetPaneWindow(PANE_BEST_MOVE_INFO))
            RedrawWindow(panel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    }
    if (game->m_nListKind != kListCommentedGames) return;
    s_nLastShownPosition = position;
    if (HWND window = GetPaneWindow(PANE_COMMENTED_GAME_COMMENTS))
        SetDlgItemTextA(window, kCommentEdit, record->m_pAnnotation ? record->m_pAnnotation : "");
}

static void EmptyRoomGrids(RoomContext* room) {
    if (!room) return;
    for (CTileGrid3D* grid : {room->boardGrid, room->workGrid, room->rackGrid})
        if (grid) grid->Clear();
}

// The text and history of the game are kept; LoadCommentedGame drops them when the next one is
// chosen. The archive stays open as well, since the list is only hidden and its lines must still
// load.
void ReturnToGameList() {
    CGame* game = GetGameOfRoom(kRoomClass);
    EmptyRoomGrids(GetRoomContext(GetCurrentRoom()));
    if (game)
        if (CPlayer* player = game->CurrentPlayer()) CopyRackText(player->m_Rack, "_______");
    for (int slot : {PANE_COMMENTED_GAME_COMMENTS, PANE_BEST_MOVE_INFO})
        if (HWND window = GetPaneWindow(slot)) SendMessageA(window, WM_CLOSE, 0, 0);
    if (game) ShowPlayerPanels(game, PANE_SHOW_HIDE);
    PaneCommand(PANE_SHOW, PANE_MOVE_LIST, PANE_SHOW_HIDE);
    PaneCommand(PANE_SHOW, PANE_COMMENTED_GAMES_LIST, PANE_SHOW_SHOW);
}

// Unlike ReturnToGameList, this closes the list itself, whose WM_CLOSE frees the shown text.
// SendMessageA returns only when each window has handled its close.
void CloseCommentedGames() {
    CGame* game = GetGameOfRoom(kRoomClass);
    EmptyRoomGrids(GetRoomContext(kRoomClass));
    ReleaseSceneObjects();
    for (int slot : {PANE_COMMENTED_GAMES_LIST, PANE_COMMENTED_GAME_COMMENTS, PANE_BEST_MOVE_INFO})
        if (HWND window = GetPaneWindow(slot)) SendMessageA(window, WM_CLOSE, 0, 0);
    CloseArchiveSlot(kCommentedGamesSlot);
    // The panels are hidden while the game still has its player count; after ResetShownGame the
    // loop would find no player and leave them on screen.
    if (game) ShowPlayerPanels(game, PANE_SHOW_HIDE);
    PaneCommand(PANE_SHOW, PANE_MOVE_LIST, PANE_SHOW_HIDE);
    g_nClassRoomActivity = -1;
    // Windows, panels and the activity are dealt with even when the room has no game; only the
    // game's own fields need one.
    if (!game) return;
    // The history's comments pointed into the text freed with the list, so the history is emptied
    // too.
    ResetShownGame(game);
    game->m_nListKind = kListNone;
    game->m_nState = kGameIdle;
    game->m_nPlayerCount = 0;
}
