// The game panels beside the board: the tile bag with the unseen tiles of each letter, the turn
// counter of the anagram and conundrum modes, the four player panels, the players list, the
// user's comment editor, and the turn hooks of the per-frame button update.
#include "view/game_panels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_text.h"
#include "core/move_tree.h"
#include "core/tile_codes.h"
#include "core/turn_classic.h"
#include "platform/skinlor/skinlor.h"
#include "shell/lobby_commands.h"
#include "shell/network_mode.h"
#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/skin_setup.h"
#include "shell/window_helpers.h"
#include "view/board_view.h"
#include "view/panel_frame.h"
#include "view/rooms.h"

// ---- shared drawing

namespace {

// PALETTERGB colours are matched to the palette selected in the device context on a palette
// display, so paint routines using them call RealizeProgramPalette first. On a true-colour display
// they act as plain RGB values.
const COLORREF kGreen = PALETTERGB(1, 128, 1);
const COLORREF kDarkRed = PALETTERGB(128, 1, 1);
const COLORREF kNearBlack = PALETTERGB(5, 5, 5);
const COLORREF kBlack = PALETTERGB(0, 0, 0);
const COLORREF kViolet = PALETTERGB(103, 52, 255);

// The skin's fonts, or the system's before the skin is set up.
HFONT Font(HFONT font) {
    // The fallback is a stock object, which the system owns, so a font returned from here must not
    // be deleted by the caller.
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Text at a point in a font, a colour and an alignment, over a transparent background.
void DrawTextAt(HDC dc, int x, int y, const char* text, HFONT font, COLORREF colour, UINT align) {
    // Only the font is put back at the end. The background mode, colour and alignment stay set in
    // the device context, which is why each call sets them again instead of relying on the one
    // before.
    HGDIOBJ old = SelectObject(dc, Font(font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    SetTextAlign(dc, align);
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
    SelectObject(dc, old);
}

// Measures the text in the font it will be drawn with, as the device context may have another one
// selected. PaintPlayer uses the result to step down to another font when a line is too wide.
int TextWidth(HDC dc, const char* text, HFONT font) {
    HGDIOBJ old = SelectObject(dc, Font(font));
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    SelectObject(dc, old);
    return size.cx;
}

// The program palette in the panel's device context, as every drawing of the program has it.
void RealizeProgramPalette(HDC dc) {
    if (HPALETTE palette = GetProgramPalette()) {
        // The palette must be selected before it is realized. It stays selected for the rest of
        // the painting, so one call at the start of a paint routine covers what follows.
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
}

// Makes a modeless panel over the main window; nothing without a window or an instance.
void CreatePanel(HWND parent, HINSTANCE instance, int dialog, DLGPROC procedure, LPARAM param) {
    if (!parent || !instance) return;
    // The parameter reaches the dialog procedure as the lParam of WM_INITDIALOG; the player panels
    // receive their slot this way. The new window's handle is not returned, so later code finds
    // the panel through GetPaneWindow.
    CreateDialogParamA(instance, MAKEINTRESOURCEA(dialog), parent, procedure, param);
}

// The word of a move as the panels show it: its letters from the first one on.
const char* MoveWord(const MoveRecord& move) {
    // The word may start after some zero bytes, which would otherwise read as an empty string. The
    // scan stops at the last byte of the array, so a record with no letters gives a pointer inside
    // the array. The result points into the record and lives only as long as it does.
    int i = 0;
    while (i < kMoveWordSize - 1 && move.m_szWord[i] == 0) ++i;
    return move.m_szWord + i;
}

// The square of a player's last move, or "" when it scored nothing (a pass, an exchange).
std::string LastMoveSquare(const CGame* game, const MoveRecord& move) {
    if (move.m_nScore == 0) return "";
    char square[kMoveSquareSize];
    FormatMoveSquare(move.m_nColumn, move.m_nRow, move.m_nDirection, game->m_nLanguage, square, sizeof square,
                     true);
    return square;
}

// Players are numbered from 1. Null comes back for a missing game, a number outside 1 to the
// player count, or a slot that holds no player, so callers test the result instead of checking the
// range themselves.
CPlayer* PlayerOf(const CGame* game, int n) {
    return game && n >= 1 && n <= kMaxPlayerSlots && n <= game->m_nPlayerCount ? game->m_pPlayers[n] : nullptr;
}

} // namespace

// ---- the tile bag

namespace {

// Letter index of each bag picture control (the blank last), and where the pictures of the
// letters that change with the language are.
constexpr int kBagPictureFirst = 1128;
// Follows the 26 letters: letter i has control 1128 + i - 1, so A is 1128, Z is 1153 and the blank
// comes next.
constexpr int kBagBlankPicture = 1154;
constexpr int kBagTextY = 6;
constexpr int kBagTextX = 16;
// Counters of letter i (1-26) at x 22 + 40 ((i - 1) mod 3), y 56 + 40 ((i - 1) div 3), the
// blank's at (102, 376); each letter's picture stands above its counter.
constexpr int kBagPicturePitch = 40;
constexpr int kBagPictureAbove = 24;
// The third column of the last row: Z (26) falls at column 1, row 8, which is (62, 376), and the
// blank takes the place 40 to its right.
constexpr POINT kBagBlankCounter = {102, 376};

// The counts of the last UpdateBagPanel. Painting and GetBagCounts read them from here without
// counting again, so they change only when that update runs.
BagCounts s_BagCounts;

POINT BagCounterPosition(int index) {
    if (index == 0) return kBagBlankCounter;
    // Letters fill three columns row by row. Letter 5 has (5 - 1) mod 3 = 1 and (5 - 1) div 3 = 1,
    // so it stands at (62, 96).
    return POINT{22 + kBagPicturePitch * ((index - 1) % 3), 56 + kBagPicturePitch * ((index - 1) / 3)};
}

// The rack the player at this machine sees: the local player's in a network game, else the
// player to move's when that player is human.
const CPlayer* VisibleRackPlayer(const CGame* game) {
    // LocalNetPlayerIndex counts from 0 and player slots from 1, hence the + 1. When the result is
    // null no rack is subtracted, so the tiles on a hidden rack still count as unseen and the bag
    // panel does not give them away.
    if (g_iNetMode == kNetworkLocal || g_iNetMode == kNetworkOnline)
        return PlayerOf(game, LocalNetPlayerIndex + 1);
    const CPlayer* p = game->m_pCurrentPlayer;
    return game->IsHuman(p) ? p : nullptr;
}

// The colour of an unseen count: green while the letter is plentiful, turning blue as it runs out.
COLORREF UnseenColour(int unseen, int total) {
    // A letter with no tiles in this game would divide by zero, so it takes the fraction 0 and the
    // full blue. With 2 of 4 left the fraction is 0.5, giving green 64 and blue 64; with 4 of 4 it
    // is green 128 and blue 1.
    double f = total > 0 ? static_cast<double>(unseen) / total : 0.0;
    return PALETTERGB(1, static_cast<int>(127 * f + 1), static_cast<int>(127 * (1 - f) + 1));
}

void PaintBag(HWND panel, HDC dc) {
    CGame* game = GetCurrentGame();
    if (!game) return;
    RealizeProgramPalette(dc);
    char text[64];
    std::snprintf(text, sizeof text, LoadText2(kTextUnseenTiles), s_BagCounts.unseen, g_GameRules.m_nTileTotal);
    DrawTextAt(dc, kBagTextX, kBagTextY, text, SkinFont0, kDarkRed, TA_LEFT | TA_TOP);
    // The joker mode has no blank counter: the loop then starts at letter 1 and the blank's
    // picture is hidden below.
    bool blank = game->m_nSubMode != kSubModeJoker;
    // The first pass writes "left/total" in dark red, and the second writes the left count alone
    // over it in its own shade. The digits cover each other exactly because both passes use the
    // same point, font and left alignment; changing one of these in a single pass would show
    // doubled figures.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = blank ? 0 : 1; i <= 26; ++i) {
            POINT at = BagCounterPosition(i);
            int total = g_GameRules.m_TileCounts[i];
            if (pass == 0)
                std::snprintf(text, sizeof text, "%d/%d", s_BagCounts.left[i], total);
            else
                std::snprintf(text, sizeof text, "%d", s_BagCounts.left[i]);
            DrawTextAt(dc, at.x, at.y, text, SkinFont5, pass == 0 ? kDarkRed : UnseenColour(s_BagCounts.left[i], total),
                       TA_LEFT | TA_TOP);
        }
    }
    // Set at each paint, so the picture follows a change of game mode without the panel being made
    // again.
    ShowWindow(GetDlgItem(panel, kBagBlankPicture), blank ? SW_SHOW : SW_HIDE);
}

// The letter pictures stand above their counters.
void PlaceBagPictures(HWND panel) {
    for (int i = 0; i <= 26; ++i) {
        HWND picture = GetDlgItem(panel, i == 0 ? kBagBlankPicture : kBagPictureFirst + i - 1);
        POINT at = BagCounterPosition(i);
        // Only the position changes: the size and stacking order flags make the zero width, zero
        // height and null window be ignored.
        if (picture) SetWindowPos(picture, nullptr, at.x, at.y - kBagPictureAbove, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
}

INT_PTR CALLBACK BagPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    // The shared frame code sees each message first, and what it takes never reaches the switch.
    // Returning 0 tells the dialog manager that its default handling should still run.
    if (HandlePanelFrame(panel, PANE_BAG, message, wParam, lParam, true)) return 0;
    switch (message) {
    case WM_INITDIALOG:
        OpenPanelFrame(panel, PANE_BAG, 0);
        PlaceBagPictures(panel);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even when there is no game to draw, since they clear the
        // update region; without them Windows would keep sending WM_PAINT.
        HDC dc = BeginPaint(panel, &ps);
        PaintBag(panel, dc);
        EndPaint(panel, &ps);
        return TRUE;
    }
    default: return FALSE;
    }
}

} // namespace

// Unseen tiles are what remains of the full set after the board and the visible rack are taken
// off. With 9 tiles of a letter, 3 on the board and 2 on the rack, 4 are left. Without a game all
// counts are 0, including those left.
void CountBagTiles(const CGame* game, BagCounts* counts) {
    *counts = BagCounts{};
    if (!game) return;
    // A half size of 7 gives a side of 15. The cap keeps the loops inside the array, whose rows
    // are kBoardSide squares apart even when the board in play is smaller.
    int size = 2 * game->m_nHalfBoardSize + 1;
    if (size > kBoardSide) size = kBoardSide;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            uint8_t square = game->m_Board[r * kBoardSide + c];
            // An empty square may hold 0 or the fill character.
            if (square == 0 || square == kRackEmptyPlace) continue;
            // A blank on the board is counted under index 0 and not under the letter it stands
            // for, because it came out of the blanks' share of the set.
            ++counts->board[IsBlankTile(square) ? 0 : LetterCode(square)];
        }
    if (const CPlayer* p = VisibleRackPlayer(game)) {
        for (int i = 0; i < RackPlaces(); ++i) {
            char c = p->m_Rack[i];
            if (c > 0 && c != kRackEmptyPlace) ++counts->rack[LetterCode(c)];
        }
    }
    // Runs only after the board and rack have been fully counted. The total adds up all the codes,
    // the blank at index 0 included.
    for (int i = 0; i < kLetterCodes; ++i) {
        counts->left[i] = g_GameRules.m_TileCounts[i] - counts->board[i] - counts->rack[i];
        counts->unseen += counts->left[i];
    }
}

const BagCounts& GetBagCounts() {
    return s_BagCounts;
}

void CreateBagPanel(HWND parent, HINSTANCE instance) {
    CreatePanel(parent, instance, kBagPanelDialog, BagPanelProc, 0);
}

void UpdateBagPanel() {
    CGame* game = GetCurrentGame();
    // During a history replay neither the panel nor the stored counts are touched, so the figures
    // from before the replay stay.
    if (game && game->m_nHistoryReplay) return;
    RedrawPanelWindow(GetPaneWindow(PANE_BAG));
    CountBagTiles(game, &s_BagCounts);
}

// ---- the language's letter pictures

namespace {

// K, M, Q, W, X and Y are worth more or less in French: their pictures follow the game.
constexpr int kLanguageLetters[6] = {11, 13, 17, 23, 24, 25};
constexpr int kFirstLetterBitmap = 85; // letter i's French picture is 85 + i
// In step with kLanguageLetters: entry k of both tables belongs to the same letter, so a letter
// added to one needs its bitmap at the same place in the other.
constexpr int kEnglishLetterBitmaps[6] = {117, 119, 121, 123, 125, 127};

// firstControl is the control number that letter 0 would have, so letter i is at firstControl + i.
// The bag passes 1127, which puts K (11) at 1138.
void SetLanguagePictures(HWND panel, int firstControl) {
    CGame* game = GetCurrentGame();
    if (!panel || !game) return;
    for (int k = 0; k < 6; ++k) {
        HWND picture = GetDlgItem(panel, firstControl + kLanguageLetters[k]);
        if (!picture) continue;
        // Language 0 takes the English table and any other value the French pictures. K is bitmap
        // 117 in the first case and 85 + 11 = 96 in the second.
        int id = game->m_nLanguage == 0 ? kEnglishLetterBitmaps[k] : kFirstLetterBitmap + kLanguageLetters[k];
        HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
        HGDIOBJ old = reinterpret_cast<HGDIOBJ>(SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP,
                                                             reinterpret_cast<LPARAM>(bitmap)));
        // STM_SETIMAGE hands back the picture it replaces and does not free it. Deleting it here
        // keeps repeated language changes from using up GDI handles.
        if (old) DeleteObject(old);
    }
}

} // namespace

void SetBagPanelBitmaps() {
    SetLanguagePictures(GetPaneWindow(PANE_BAG), kBagPictureFirst - 1);
}

void SetLetterPicturesOfLanguage(HWND panel, int blankControl) {
    SetLanguagePictures(panel, blankControl);
}

// ---- the turn counter

namespace {

constexpr POINT kTurnLine = {95, 57};
// The mode is aligned by its bottom at y 50 and the turn by its top at y 57, so the mode stands
// above with a fixed gap of 7 whatever the font's height.
constexpr POINT kModeLine = {95, 50};
constexpr int kAnagramTurns = 12;
constexpr int kConundrumTurns = 14;

void PaintTurnCounter(HDC dc) {
    CGame* game = GetCurrentGame();
    if (!game) return;
    RealizeProgramPalette(dc);
    std::string turn, mode;
    FormatTurnCounter(game, &turn, &mode);
    DrawTextAt(dc, kTurnLine.x, kTurnLine.y, turn.c_str(), SkinFont4, kGreen, TA_CENTER | TA_TOP);
    DrawTextAt(dc, kModeLine.x, kModeLine.y, mode.c_str(), SkinFont4, kNearBlack, TA_CENTER | TA_BOTTOM);
}

INT_PTR CALLBACK TurnPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HandlePanelFrame(panel, PANE_TURN, message, wParam, lParam, true)) return 0;
    switch (message) {
    case WM_INITDIALOG: OpenPanelFrame(panel, PANE_TURN, 0); return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(panel, &ps);
        PaintTurnCounter(dc);
        EndPaint(panel, &ps);
        return TRUE;
    }
    default: return FALSE;
    }
}

} // namespace

// In a mode other than anagram and conundrum, or without a game, both strings stay "Tour ". In an
// anagram game at round 3 the turn becomes "Tour 3/12" and the mode takes its own text.
void FormatTurnCounter(const CGame* game, std::string* turn, std::string* mode) {
    *turn = "Tour ";
    *mode = "Tour ";
    const struct {
        int subMode, turns, text;
    } kModes[] = {{kSubModeAnagram, kAnagramTurns, kTextAnagramMode}, {kSubModeConundrum, kConundrumTurns, kTextConundrumMode}};
    for (const auto& m : kModes) {
        if (!game || game->m_nSubMode != m.subMode) continue;
        // The round is held at the mode's limit, so an anagram game at round 13 still shows 12/12.
        int n = game->m_nRound < m.turns ? game->m_nRound : m.turns;
        *turn += std::to_string(n) + "/" + std::to_string(m.turns);
        *mode = LoadText2(m.text);
    }
}

void CreateTurnPanel(HWND parent, HINSTANCE instance) {
    CreatePanel(parent, instance, kTurnPanelDialog, TurnPanelProc, 0);
}

void RedrawTurnPanel() {
    RedrawPanelWindow(GetPaneWindow(PANE_TURN));
}

void RedrawWindowIfVisible(HWND window) {
    // Only marks the window for repainting, with its background erased; the drawing comes with the
    // next WM_PAINT. A hidden or missing window is left alone.
    if (window && IsWindowVisible(window)) InvalidateRect(window, nullptr, TRUE);
}

// ---- the player panels

namespace {

constexpr int kNamePadding = 4;
constexpr int kFrameInset = 2;
constexpr int kScoreY = 39;
constexpr int kNameY = 32;
constexpr int kLevelY = 43;
constexpr POINT kLastMoveLine = {8, 72};
constexpr int kWordY = 90;

// Each panel's highlight pen and hollow brush, by slot.
struct PlayerPanelTools {
    // Made in WM_INITDIALOG and deleted in WM_DESTROY of the same panel, so each slot owns its own
    // pair.
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
};
PlayerPanelTools s_PlayerTools[kPlayerPanes];

bool InCommentedGame(const CGame* game) {
    // Reads the game without a null test when the class room is current, so callers must have a
    // game in hand.
    return GetCurrentRoom() == kRoomClass && (game->m_nListKind == 1 || game->m_nListKind == 2);
}

// The level a computer player's rating gives.
int LevelText(int rating) {
    const struct {
        int below, text;
    } kLevels[] = {{600, kTextLevelNovice}, {1400, kTextLevelAdept}, {2000, kTextLevelExpert}};
    // The first limit above the rating wins, so the table must stay in rising order. A rating of
    // 599 is novice, 600 is already adept, and 2000 or more passes them all and is master.
    for (const auto& l : kLevels)
        if (rating < l.below) return l.text;
    return kTextLevelMaster;
}

// A computer player's rating, from its personality through the routine the entry registers (0
// without one).
int ComputerRating(CPlayer* p) {
    auto rating = GetLobbyCommands().computerRating;
    // The rating 0 used without a registered routine falls below the first limit, so such a player
    // is shown as novice.
    return rating ? rating(p) : 0;
}

// Whether the panel of player n frames its player: the one to move while playing, or the one
// who made the record at the history cursor.
bool FramesPlayer(const CGame* game, int n) {
    // At least 1, because the count is the divisor of the remainder below.
    int count = game->m_nPlayerCount > 0 ? game->m_nPlayerCount : 1;
    int p = MoveTreePosition(game->m_pMoveTree);
    // Records count from 1 and turns go round from the first player. With 3 players and player 2
    // starting, record 3 gives (3 + 2 - 2) mod 3 = 0, which is player 1. Position 0 has no record
    // and so no maker.
    bool madeRecord = p >= 1 && (p + game->m_nFirstPlayer - 2) % count == n - 1;
    if (InCommentedGame(game)) {
        bool onLast = p == MoveTreeCount(game->m_pMoveTree);
        // In a commented game the frame shows only while the cursor is on an earlier record; at
        // the last one, or before the first, no player is framed.
        return !onLast && p > 0 && madeRecord;
    }
    if (game->m_nState == kGamePlaying) return game->m_nPlayerToMove == n;
    return game->m_nState == kGamePaused && madeRecord;
}

void PaintPlayer(HWND panel, HDC dc, int slot) {
    CGame* game = GetCurrentGame();
    // The slot gives the player number: the first player slot is player 1. A panel whose player is
    // not in the game returns below and draws nothing.
    int n = slot - PANE_PLAYER_1 + 1;
    CPlayer* p = PlayerOf(game, n);
    if (!p) return;
    RealizeProgramPalette(dc);
    RECT client;
    GetClientRect(panel, &client);
    int width = client.right - client.left, centre = width / 2;
    bool commented = InCommentedGame(game);
    DrawTextAt(dc, centre, kScoreY, std::to_string(p->m_nTotal).c_str(), SkinFont4, kGreen, TA_CENTER | TA_TOP);
    const char* name = p->ShownName();
    // A name that would not fit the panel's width less 4, or any name in a commented game, goes to
    // SkinFont0.
    HFONT nameFont = commented || TextWidth(dc, name, SkinFont4) > width - kNamePadding ? SkinFont0 : SkinFont4;
    DrawTextAt(dc, centre, kNameY, name, nameFont, kNearBlack, TA_CENTER | TA_BOTTOM);
    if (!commented && game->IsComputer(p))
        DrawTextAt(dc, centre, kLevelY, PlayerLevelLine(p).c_str(), SkinFont0, kNearBlack, TA_CENTER | TA_BOTTOM);
    std::string line = PlayerLastMoveLine(game, p), word = PlayerWordLine(p);
    DrawTextAt(dc, kLastMoveLine.x, kLastMoveLine.y, line.c_str(), SkinFont0, kBlack, TA_LEFT | TA_TOP);
    if (!word.empty()) {
        HFONT font = SkinFont0;
        // Each test measures again in the font just chosen, so the word goes from SkinFont0 to
        // SkinFont7 and then to SkinFont6. The last is used whether the word fits or not.
        if (TextWidth(dc, word.c_str(), font) > width - kNamePadding) font = SkinFont7;
        if (TextWidth(dc, word.c_str(), font) > width - kNamePadding) font = SkinFont6;
        DrawTextAt(dc, centre, kWordY, word.c_str(), font, kViolet, TA_CENTER | TA_TOP);
    }
    if (FramesPlayer(game, n)) {
        const PlayerPanelTools& tools = s_PlayerTools[slot - PANE_PLAYER_1];
        HGDIOBJ oldPen = SelectObject(dc, tools.pen), oldBrush = SelectObject(dc, tools.brush);
        // Drawn last and filled with the hollow brush, so the frame goes round the text without
        // wiping it out.
        RoundRect(dc, client.left + kFrameInset, client.top + kFrameInset, client.right - 1, client.bottom - 1, 1, 1);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    }
}

INT_PTR CALLBACK PlayerPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG carries the slot in its lParam; for later messages it is read from the
    // window's user data. Messages that come before the slot is known read 0 there, fail the range
    // test and never index the tools array.
    int slot = message == WM_INITDIALOG ? static_cast<int>(lParam)
                                        : static_cast<int>(GetWindowLongPtrA(panel, DWLP_USER));
    if (slot < PANE_PLAYER_1 || slot >= PANE_PLAYER_1 + kPlayerPanes) return FALSE;
    if (HandlePanelFrame(panel, slot, message, wParam, lParam, true)) return 0;
    PlayerPanelTools& tools = s_PlayerTools[slot - PANE_PLAYER_1];
    switch (message) {
    case WM_INITDIALOG: {
        tools.pen = CreatePen(PS_SOLID, 4, RGB(128, 1, 1));
        LOGBRUSH hollow = {BS_NULL, 0, 0};
        tools.brush = CreateBrushIndirect(&hollow);
        OpenPanelFrame(panel, slot, slot);
        char caption[32];
        std::snprintf(caption, sizeof caption, LoadText2(kTextPlayerCaption), slot - PANE_PLAYER_1 + 1);
        SetWindowTextA(panel, caption);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(panel, &ps);
        PaintPlayer(panel, dc, slot);
        EndPaint(panel, &ps);
        return TRUE;
    }
    case WM_DESTROY:
        DeleteObject(tools.pen);
        DeleteObject(tools.brush);
        // Clears the deleted handles, so the slot's entry never refers to dead GDI objects and is
        // ready if the panel is made again.
        tools = PlayerPanelTools{};
        return FALSE;
    default: return FALSE;
    }
}

} // namespace

std::string PlayerLastMoveLine(const CGame* game, CPlayer* player) {
    // Anagram and conundrum games show a plain label, with no square.
    if (game->IsAnagramOrConundrum()) return LoadText2(kTextLastWord);
    char text[128];
    std::snprintf(text, sizeof text, LoadText2(kTextLastMove), LastMoveSquare(game, *player->CurrentMove()).c_str());
    return text;
}

std::string PlayerLevelLine(CPlayer* player) {
    return LoadText2(LevelText(ComputerRating(player)));
}

std::string PlayerWordLine(CPlayer* player) {
    const MoveRecord& last = *player->CurrentMove();
    // A move without points, such as a pass, has no word line, and PaintPlayer tests for the empty
    // string to skip it.
    if (last.m_nScore == 0) return "";
    std::string word = MoveWord(last);
    // The conversion runs on the letters alone, before the score is joined on, so the digits and
    // "pts" are not touched by it.
    for (char& c : word) c = static_cast<char>(BlankFor(c));
    return word + "-" + std::to_string(last.m_nScore) + " pts";
}

void CreatePlayerPanel(HWND parent, HINSTANCE instance, int slot) {
    // Refuses a slot outside the player panels before a window exists, since the slot becomes an
    // index into s_PlayerTools.
    if (slot < PANE_PLAYER_1 || slot >= PANE_PLAYER_1 + kPlayerPanes) return;
    CreatePanel(parent, instance, kPlayerPanelDialog, PlayerPanelProc, slot);
}

// ---- the players list

namespace {

// The list control's own message before each player's lines; the skinned list takes no action on it.
constexpr UINT kPlayersListGroupMessage = 1741;

void AddListLine(HWND list, const std::string& line) {
    LRESULT index = SendMessageA(list, SKLR_MSG_LIST_ADD, 0, reinterpret_cast<LPARAM>(line.c_str()));
    // A negative index means the list refused the line, and there is then no item to set data on.
    if (index >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), 0);
}

void FillPlayersList(HWND panel) {
    CGame* game = GetCurrentGame();
    HWND list = GetDlgItem(panel, kPlayersListControl);
    if (!game || !list) return;
    // The list is rebuilt from nothing at each paint of the panel; without the reset the lines
    // would pile up.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int n = 1; n <= game->m_nPlayerCount && n <= kMaxPlayerSlots; ++n) {
        CPlayer* p = game->m_pPlayers[n];
        if (!p) continue;
        SendMessageA(list, kPlayersListGroupMessage, 0, 0);
        const MoveRecord& last = *p->CurrentMove();
        char text[160];
        // The name is cut to what the buffer holds, as snprintf never writes past the size it is
        // given.
        std::snprintf(text, sizeof text, "---%s------------------------------", p->ShownName());
        AddListLine(list, text);
        std::snprintf(text, sizeof text, "       %d", p->m_nTotal);
        AddListLine(list, text);
        AddListLine(list, LoadText2(kTextLastWord));
        std::snprintf(text, sizeof text, "%s %s %d pts.", LastMoveSquare(game, last).c_str(), MoveWord(last),
                      last.m_nScore);
        AddListLine(list, text);
    }
    AddListLine(list, "-----------------------------------");
    int mover = game->m_nPlayerToMove;
    // Relies on four lines per player: name, total, label and last move. For player 2 the top line
    // is index 4, the name, and the selected line is index 7, the last move. Adding or removing a
    // line above means changing both sums.
    SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(4 * mover - 4), 0);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(4 * mover - 1), 0);
}

INT_PTR CALLBACK PlayersListProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HandlePanelFrame(panel, PANE_PLAYERS_LIST, message, wParam, lParam, true)) return 0;
    switch (message) {
    case WM_INITDIALOG:
        OpenPanelFrame(panel, PANE_PLAYERS_LIST, 0);
        SendDlgItemMessageA(panel, kPlayersListControl, WM_SETFONT, reinterpret_cast<WPARAM>(Font(SkinFont1)), 0);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn here: the list control paints itself, and the pair of calls only clears
        // the panel's update region.
        BeginPaint(panel, &ps);
        FillPlayersList(panel);
        EndPaint(panel, &ps);
        return TRUE;
    }
    default: return FALSE;
    }
}

} // namespace

// The slot argument is not used; the panel always takes PANE_PLAYERS_LIST.
void CreatePlayersListPanel(HWND parent, HINSTANCE instance, int) {
    CreatePanel(parent, instance, kPlayersListDialog, PlayersListProc, 0);
}

// ---- the user's comment

namespace {

constexpr int kCommentMargin = 2;
constexpr SIZE kCommentMinimum = {150, 100};
constexpr SIZE kCommentMaximum = {300, 300};

INT_PTR CALLBACK CommentPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND edit = GetDlgItem(panel, kCommentEditControl);
    switch (message) {
    case WM_INITDIALOG: {
        OpenPanelFrame(panel, PANE_USER_COMMENT, 0);
        RECT stored = {};
        PaneCommand(PANE_GET_RECT, PANE_USER_COMMENT, reinterpret_cast<LPARAM>(&stored));
        // An empty stored rectangle means there is no usable saved place, and the panel then keeps
        // the one it was created with.
        if (stored.right > stored.left && stored.bottom > stored.top)
            MoveWindow(panel, stored.left, stored.top, stored.right - stored.left, stored.bottom - stored.top, TRUE);
        SetWindowTextA(panel, LoadText2(kTextUserCommentCaption));
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(Font(SkinFont1)), 0);
        return TRUE;
    }
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // These limits apply to the whole window, frame included, while the user drags its border.
        info->ptMinTrackSize = POINT{kCommentMinimum.cx, kCommentMinimum.cy};
        info->ptMaxTrackSize = POINT{kCommentMaximum.cx, kCommentMaximum.cy};
        return TRUE;
    }
    case WM_WINDOWPOSCHANGED: {
        // Passes on the WINDOWPOS of the message so that the pane's rectangle follows each move.
        // As the message is answered here, the default handling that would send WM_SIZE does not
        // run, so the edit is resized in this same case.
        PaneCommand(PANE_SET_RECT_POS, PANE_USER_COMMENT, lParam);
        RECT client;
        GetClientRect(panel, &client);
        MoveWindow(edit, kCommentMargin, kCommentMargin, client.right - kCommentMargin, client.bottom - kCommentMargin,
                   TRUE);
        RedrawBoardViewIfVisible();
        return TRUE;
    }
    case SKLR_MSG_ROLLUP_CHANGED:
        PaneCommand(PANE_SET_VALUE, PANE_USER_COMMENT, static_cast<LPARAM>(wParam));
        // A nonzero wParam means the panel is rolled up: the focus is dropped so that typing does
        // not go into the hidden edit. When it opens again the edit gets the focus, and the -1
        // start removes any selection, so the next key does not replace the comment.
        if (wParam) {
            SetFocus(nullptr);
        } else {
            SetFocus(edit);
            SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
        }
        return TRUE;
    // Unlike the other panels, the shared frame code comes last here and sees only the messages
    // this procedure has not handled itself.
    default: return HandlePanelFrame(panel, PANE_USER_COMMENT, message, wParam, lParam, false) ? TRUE : FALSE;
    }
}

// Null when the panel does not exist, so each caller tests the result before using it.
HWND CommentEdit() {
    return GetDlgItem(GetPaneWindow(PANE_USER_COMMENT), kCommentEditControl);
}

} // namespace

void CreateUserCommentPanel(HWND parent, HINSTANCE instance) {
    CreatePanel(parent, instance, kCommentPanelDialog, CommentPanelProc, 0);
}

void CloseUserCommentPanel() {
    if (HWND panel = GetPaneWindow(PANE_USER_COMMENT)) DestroyWindow(panel);
}

char* GetUserComment() {
    HWND edit = CommentEdit();
    int length = edit ? GetWindowTextLengthA(edit) : 0;
    // No panel and an empty comment both give null, so a caller cannot tell them apart and never
    // receives an empty string.
    if (length <= 0) return nullptr;
    // The history's caller frees the text with free().
    char* text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!text) return nullptr;
    // The size passed counts the ending zero, hence length + 1, the same as the allocation.
    GetWindowTextA(edit, text, length + 1);
    return text;
}

void SetUserComment(const char* text) {
    // Null is turned into an empty text, which ClearUserComment uses to wipe the edit. Without a
    // panel the text is dropped and not kept for later.
    if (HWND edit = CommentEdit()) SetWindowTextA(edit, text ? text : "");
}

void ClearUserComment() {
    SetUserComment(nullptr);
}

// ---- the turn hooks: the panels take no action on a turn's changes

void NotifyRemoteClassicTurn() {}
void NotifyPanelButtonsReset() {}
void NotifyHumanTurn() {}
void NotifyTilesPlaced() {}
void NotifyHumanTurnEnd() {}
void NotifyComputerTurn() {}
void NotifyNoTilesPlaced() {}
void NotifyComputerTurnEnd() {}
