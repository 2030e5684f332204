// The mentor panel: tops, the mentor's move, the advice and the risky placements.
#include "play/mentor.h"

#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/look_ahead.h"
#include "core/move_text.h"
#include "core/tile_codes.h"
#include "platform/skinlor/skinlor.h"
#include "play/in_game_tools.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_window.h"
#include "view/panel_frame.h"
#include "view/tile_grid.h"

// Runs the engine on the current player's rack and turns the outcome into the mentor's lists: top
// moves, one recommended move, and advice with risky placements. Each button leads through
// OnCommand to a section that returns at once while its stale flag is clear. The move sections
// override the player's AI profile for the search, and for a paused game the rack too, then put
// both back. Advice and risks are first written to static text buffers, from which FillAdviceList
// builds its list. The refresh message marks all sections stale and empties what was shown.
constexpr LPARAM kNoWordItemData = -5;
constexpr int kAdviceLineSize = 256;
constexpr int kRiskTextSize = 1024;
// Below this number the advice offers no exchange; with no move either, it tells the player to
// pass.
constexpr int kMentorBagMinimum = 8; // an exchange needs this many tiles in the bag
// Board rows are 16 squares apart, so row 7, column 7 is index 119.
constexpr int kCentreSquare = 7 * 16 + 7;
// A best move scoring less than this brings up the exchange advice as well, if the bag allows it.
constexpr int kPoorBestScore = 10;
constexpr char kRiskRule[] = "----------------------";
// \xE9 is the single-byte e acute of the Windows Western code page. The escape ends there because
// the s after it is no hexadecimal digit.
constexpr char kRiskHeading[] = "Placements risqu\xE9s :";

// Each section is computed again only when its flag is set.
static bool s_bTopsStale = true;
static bool s_bAdviceStale = true;
static bool s_bRisksStale = true;
// The advice: best move, rack leave, exchange, and the risky placements (each ended by ';').
static char s_szBestMoveLine[kAdviceLineSize];
static char s_szLeaveLine[kAdviceLineSize];
static char s_szExchangeLine[kAdviceLineSize];
static char s_szRiskText[kRiskTextSize];

bool MentorTopsStale() {
    return s_bTopsStale;
}

// ---- The player's settings while the mentor works

// The profile fields a section overrides and, while a history position is viewed, the racks.
struct SavedSettings {
    AIProfile profile;
    // Tells whether the two rack buffers hold anything; they are uninitialised until
    // TakeRackFromGrid fills them.
    bool racksTaken = false;
    char rack[kRackBufferSize];
    char rackAtTurnStart[kRackBufferSize];
};

static void SaveSettings(CPlayer* player, SavedSettings& saved) {
    // Copies the whole profile, so the callers check m_pProfile for null first. The racks are
    // saved separately, by TakeRackFromGrid.
    saved.profile = *player->m_pProfile;
}

// While a past position is shown the player's rack is the one on the room's rack grid.
static void TakeRackFromGrid(CGame* game, CPlayer* player, SavedSettings& saved) {
    // In any other game state the player's own rack is the right one and stays in place.
    if (game->m_nState != kGamePaused) return;
    RoomContext* room = GetRoomContext(GetCurrentRoom());
    if (!room || !room->rackGrid) return;
    // Both racks are saved before SetRack below replaces the current one.
    memcpy(saved.rack, player->m_Rack, sizeof saved.rack);
    memcpy(saved.rackAtTurnStart, player->m_RackAtTurnStart, sizeof saved.rackAtTurnStart);
    saved.racksTaken = true;
    char rack[kRackBufferSize];
    int n = 0;
    // The bound leaves room for the terminator if the grid has more columns than the buffer.
    for (int c = 0; c < room->rackGrid->Columns() && n < kRackBufferSize - 1; ++c) {
        uint8_t letter = room->rackGrid->CellAt(PackCellPosition(0, c))->letter;
        // A cell with letter 0 also becomes the empty-place mark, so a gap neither ends the string
        // early nor shifts the tiles after it.
        rack[n++] = letter && letter != kRackEmptyPlace ? static_cast<char>(letter) : kRackEmptyPlace;
    }
    rack[n] = 0;
    player->SetRack(rack);
    // Copied from m_Rack after SetRack, so both racks hold the same tiles during the search.
    memcpy(player->m_RackAtTurnStart, player->m_Rack, sizeof player->m_RackAtTurnStart);
}

// Writes back just the listed fields; other profile changes survive. A section that overrides a
// further field must add it here, or the player's setting is lost after the search.
static void RestoreSettings(CPlayer* player, const SavedSettings& saved) {
    AIProfile& p = *player->m_pProfile;
    p.m_nDictionaryLevel = saved.profile.m_nDictionaryLevel;
    p.m_bRackLeave = saved.profile.m_bRackLeave;
    p.m_bRackBalance = saved.profile.m_bRackBalance;
    p.m_bBlocking = saved.profile.m_bBlocking;
    p.m_bOpenness = saved.profile.m_bOpenness;
    p.m_bStartGame = saved.profile.m_bStartGame;
    p.m_bEndGame = saved.profile.m_bEndGame;
    p.m_nReserved40 = saved.profile.m_nReserved40;
    p.m_bEndGameSimulation = saved.profile.m_bEndGameSimulation;
    p.m_bSavePremiumTiles = saved.profile.m_bSavePremiumTiles;
    if (saved.racksTaken) {
        memcpy(player->m_Rack, saved.rack, sizeof saved.rack);
        memcpy(player->m_RackAtTurnStart, saved.rackAtTurnStart, sizeof saved.rackAtTurnStart);
    }
}

// The mouse messages that piled up for the board window while the engine ran are dropped.
static void DiscardBoardMouseMessages() {
    MSG message;
    // The test of g_hBoardWnd matters: with a null window PeekMessage would take the mouse
    // messages of every window of this thread.
    while (g_hBoardWnd && PeekMessageA(&message, g_hBoardWnd, WM_MOUSEMOVE, WM_MOUSEWHEEL,
                                       PM_REMOVE | PM_NOYIELD | PM_QS_INPUT)) {
    }
}

// ---- Lists

static void AddLine(HWND panel, int list, const char* text, UINT addMessage) {
    // A null panel is accepted, so text can be computed while no panel is open.
    if (!panel) return;
    LRESULT index = SendDlgItemMessageA(panel, list, addMessage, 0, reinterpret_cast<LPARAM>(text));
    // A negative index is the list box's error reply, and then there is no line to attach the data
    // to.
    if (index >= 0)
        SendDlgItemMessageA(panel, list, LB_SETITEMDATA, static_cast<WPARAM>(index), kNoWordItemData);
}

static void EmptyList(HWND panel, int list) {
    if (panel) SendDlgItemMessageA(panel, list, LB_RESETCONTENT, 0, 0);
}

static void EmptyAdvice() {
    s_szBestMoveLine[0] = s_szLeaveLine[0] = s_szExchangeLine[0] = s_szRiskText[0] = 0;
}

// ---- Tops

void FillMentorMoveList(HWND panel, uint8_t showAll) {
    CGame* game = GetCurrentGame();
    if (!game) return;
    // Compares with the choice of the last click, which is why OnCommand stores m_MentorOption
    // after this call. After "five" (0), a click on "all" (1) differs and searches again; a second
    // click on "all" returns here.
    if (!s_bTopsStale && showAll == game->m_MentorOption) return;
    CPlayer* player = game->CurrentPlayer();
    if (!game->IsHuman(player) || !player->m_pEngine || !player->m_pProfile) return;
    if (player->m_bTimeOver) {
        ShowMessageBox(LoadText2(kTextMentorTimeOver), MB_OK);
        return;
    }
    SavedSettings saved;
    SaveSettings(player, saved);
    AIProfile& p = *player->m_pProfile;
    p.m_nDictionaryLevel = kHumanDictionaryLevel;
    // The tops are searched with these terms off; m_bRackLeave keeps the player's own setting.
    p.m_bRackBalance = p.m_bBlocking = p.m_bOpenness = p.m_bStartGame = p.m_bEndGame = 0;
    TakeRackFromGrid(game, player, saved);
    int status = 0;
    player->FindBestMove(nullptr, &status);
    s_bTopsStale = false;
    quickBot2usingDawg* engine = player->m_pEngine;
    engine->BestMove(true);
    if (!engine->GetCandidate(0)) {
        ShowMessageBox(LoadText2(kTextNoValidWord), MB_OK);
    } else {
        EmptyList(panel, kMentorTopsList);
        // The short list stops after 5 moves, the long one at kMaxMentorTops, and both at the
        // first missing candidate.
        for (int i = 0; i < kMaxMentorTops && (showAll || i < 5); ++i) {
            MoveRecord* move = engine->GetCandidate(i);
            if (!move) break;
            char text[64] = "";
            FormatMoveText(move, text, sizeof text, game->m_nLanguage, game);
            AddLine(panel, kMentorTopsList, text, SKLR_MSG_LIST_ADD);
        }
    }
    // Every early return lies before SaveSettings, so from there on both outcomes reach this line.
    RestoreSettings(player, saved);
}

// ---- The mentor's move and the advice

static void FormatExchangeLine(const char* advice) {
    char letters[kAdviceLineSize] = "";
    size_t n = 0;
    // One pass writes at most a dash and a letter, and one byte is kept for the terminator, hence
    // the 3. Advice "A", "B", "E" with empty places between becomes "A-B-E". Null or empty advice
    // leaves the exchange line as it was.
    for (const char* p = advice; p && *p && n + 3 < sizeof letters; ++p) {
        if (*p == kRackEmptyPlace) continue;
        if (n > 0) letters[n++] = '-';
        letters[n++] = *p;
    }
    letters[n] = 0;
    // A line longer than its buffer is cut: it is shown, not read back.
    if (n > 0 && snprintf(s_szExchangeLine, sizeof s_szExchangeLine, "'%s%s", letters,
                          LoadText2(kTextMustExchange)) >= static_cast<int>(sizeof s_szExchangeLine))
        s_szExchangeLine[sizeof s_szExchangeLine - 1] = 0;
}

// The verdict on the best move's leave among the candidates' leaves; no line when they are all
// the same.
static void FormatLeaveLine(CBotEngine* engine, const MoveRecord* best) {
    // A move that leaves no tiles gets its own text, with no comparison against the other
    // candidates.
    bool empty = true;
    for (int32_t count : best->m_Leave) empty = empty && count == 0;
    if (empty) {
        snprintf(s_szLeaveLine, sizeof s_szLeaveLine, "%s", LoadText2(kTextEmptyRack));
        return;
    }
    int lowest = 9999, highest = -9999;
    for (int i = 0;; ++i) {
        MoveRecord* m = engine->GetCandidate(i);
        if (!m) break;
        if (m->m_nRackLeaveTerm < lowest) lowest = m->m_nRackLeaveTerm;
        if (m->m_nRackLeaveTerm > highest) highest = m->m_nRackLeaveTerm;
    }
    // Equal ends give nothing to grade, and they would make the division below divide by zero.
    if ((lowest == 0 && highest == 0) || lowest == highest) return;
    // Places the leave between the worst (0) and the best (100). With terms from -10 to 30, a best
    // move at 10 gives 20 * 100 / 40 = 50, verdict 2 of 0 to 4. The verdict texts must have
    // consecutive numbers in that order.
    int grade = (best->m_nRackLeaveTerm - lowest) * 100 / (highest - lowest);
    int verdict = grade < 20 ? 0 : grade < 40 ? 1 : grade < 60 ? 2 : grade < 80 ? 3 : 4;
    char heading[kAdviceLineSize];
    // The heading is copied first, so the line doesn't rely on two LoadText2 results being valid
    // at once.
    snprintf(heading, sizeof heading, "%s", LoadText2(kTextLeaveHeading));
    snprintf(s_szLeaveLine, sizeof s_szLeaveLine, "%s%s", heading, LoadText2(kTextLeaveVerdicts + verdict));
}

void ComputeMentorAdvice(HWND panel, bool toList) {
    CGame* game = GetCurrentGame();
    if (!game || !s_bAdviceStale) return;
    // ComputeRiskyPlacements calls with toList false, which fills the text lines but leaves the
    // flag set, so the move button can still compute and list its move afterwards.
    if (toList) s_bAdviceStale = false;
    CPlayer* player = game->CurrentPlayer();
    if (!player || !player->m_pEngine || !player->m_pProfile) return;
    // In a solve-position game the advice is given even when the current player isn't human.
    if (!game->IsHuman(player) && game->m_nGameType != kGameSolvePosition) return;
    EmptyList(panel, kMentorMoveList);
    // Lines of an earlier position never stand beside this one's.
    s_szBestMoveLine[0] = s_szLeaveLine[0] = s_szExchangeLine[0] = 0;
    SavedSettings saved;
    SaveSettings(player, saved);
    AIProfile& p = *player->m_pProfile;
    p.m_nDictionaryLevel = kHumanDictionaryLevel;
    p.m_bRackLeave = p.m_bRackBalance = p.m_bBlocking = p.m_bStartGame = 1;
    p.m_bOpenness = p.m_bEndGame = 0;
    p.m_bSavePremiumTiles = 1;
    TakeRackFromGrid(game, player, saved);
    int status = 0;
    player->FindBestMove(nullptr, &status);
    quickBot2usingDawg* engine = player->m_pEngine;
    MoveRecord* best = engine->BestMove(false);
    int tilesLeft = game->m_Bag.m_nTilesLeft;
    bool done = false;
    // With a best move of 7 points, 20 tiles in the bag add the exchange line and the best word
    // still follows; with 3 tiles only the best word does. No move and 3 tiles ends in the pass
    // message.
    if (!best || best->m_nScore < kPoorBestScore) {
        if (tilesLeft < kMentorBagMinimum && !best) {
            ShowMessageBox(LoadText2(kTextNoWordPass), MB_OK);
            done = true;
        } else if (tilesLeft >= kMentorBagMinimum) {
            FormatExchangeLine(engine->AdviseExchange(player->m_Rack));
        }
    }
    // Declared out here because best may point to it until the move has been formatted below.
    MoveRecord finish = {};
    // With the bag empty and at most two players, the look-ahead search replaces the engine's
    // choice, and no leave line is written.
    if (!done && tilesLeft == 0 && game->m_nPlayerCount <= 2) {
        g_LookAheadTree.Search(&finish);
        best = &finish;
        snprintf(s_szBestMoveLine, sizeof s_szBestMoveLine, "%s", LoadText2(kTextBestToFinish));
    } else if (!done) {
        // AdviseExchange may have run on this same engine since the first call, so the best move
        // is asked for again.
        best = engine->BestMove(false);
        if (best) {
            snprintf(s_szBestMoveLine, sizeof s_szBestMoveLine, "%s", LoadText2(kTextBestWord));
            FormatLeaveLine(engine, best);
        }
        done = !best;
    }
    if (!done && best) {
        char move[64] = "";
        FormatMoveText(best, move, sizeof move, game->m_nLanguage, game);
        // The move is appended to the heading already in the line. The move list gets the bare
        // move text, without the heading or "points".
        size_t used = strlen(s_szBestMoveLine);
        snprintf(s_szBestMoveLine + used, sizeof s_szBestMoveLine - used, "%s points", move);
        if (toList) AddLine(panel, kMentorMoveList, move, SKLR_MSG_LIST_ADD);
    }
    RestoreSettings(player, saved);
    DiscardBoardMouseMessages();
}

// ---- Risky placements

void ComputeRiskyPlacements(HWND panel) {
    CGame* game = GetCurrentGame();
    if (!game || !s_bRisksStale) return;
    s_bRisksStale = false;
    s_szRiskText[0] = 0;
    // Provides the best-move, leave and exchange lines that FillAdviceList puts above the risks.
    // If the move button has already computed them, the call returns at once and they are reused.
    ComputeMentorAdvice(panel, false);
    CPlayer* player = game->CurrentPlayer();
    // An empty centre square means no word has been laid yet, so no placements are listed.
    if (game->m_Board[kCentreSquare] != 0 && game->IsHuman(player)) {
        RiskyPlacement entries[kRiskyPlacementLimit] = {};
        for (RiskyPlacement& e : entries) e.m_fWeight = 1.0f;
        int count = player->ListRiskyPlacements(entries, kRiskyPlacementLimit);
        // The count is checked against the array size as well, so a larger result can't lead past
        // the entries.
        for (int i = 0; i < count && i < kRiskyPlacementLimit; ++i) {
            const RiskyPlacement& e = entries[i];
            char square[8];
            FormatMoveSquare(e.m_nColumn, e.m_nRow, e.m_nDirection, game->m_nLanguage, square, sizeof square);
            // Each entry is appended behind the earlier ones and closed by ';', the mark at which
            // FillAdviceList splits the text.
            size_t used = strlen(s_szRiskText);
            snprintf(s_szRiskText + used, sizeof s_szRiskText - used, "[%s]  LS: %d AS: %d BS: %d AW: %d;",
                     square, e.m_nMinimum, e.m_nAverage, e.m_nMaximum, e.m_nCount);
        }
    }
    DiscardBoardMouseMessages();
}

// Reads only the static texts, so a repeated click rebuilds the list without a new search. The
// list is emptied first to prevent duplicates.
void FillAdviceList(HWND panel) {
    EmptyList(panel, kMentorAdviceList);
    const char* lines[] = {s_szBestMoveLine, s_szLeaveLine, s_szExchangeLine, kRiskRule, kRiskHeading};
    // Lines without text are added too: with no exchange to advise, an empty line stands in that
    // place.
    for (const char* line : lines) AddLine(panel, kMentorAdviceList, line, LB_ADDSTRING);
    char entry[kRiskTextSize];
    size_t n = 0;
    // A line is added at each ';', so "x;y;" gives two. An entry cut off at the end of the risk
    // text has no ';' and isn't shown.
    for (const char* p = s_szRiskText; *p; ++p) {
        if (*p != ';') {
            if (n + 1 < sizeof entry) entry[n++] = *p;
            continue;
        }
        entry[n] = 0;
        AddLine(panel, kMentorAdviceList, entry, LB_ADDSTRING);
        n = 0;
    }
}

// ---- Refresh

static void MarkStale() {
    s_bTopsStale = s_bAdviceStale = s_bRisksStale = true;
}

// Works without an open panel, since EmptyList ignores a null window. The advice texts keep their
// contents here; the stale flags have them rebuilt at the next request.
void ResetMentorLists() {
    HWND panel = GetPaneWindow(PANE_MENTOR);
    for (int list : {kMentorMoveList, kMentorTopsList, kMentorAdviceList}) EmptyList(panel, list);
    MarkStale();
}

static void Refresh(HWND panel, CGame* game) {
    MarkStale();
    EmptyList(panel, kMentorMoveList);
    bool keepTops =
        IsDlgButtonChecked(panel, kMentorAlwaysShowControl) == BST_CHECKED && game->m_nPreviousRound != 0;
    if (!keepTops) EmptyList(panel, kMentorTopsList);
    EmptyList(panel, kMentorAdviceList);
    EmptyAdvice();
    RedrawWindow(panel, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
}

// ---- The panel

static void OnCommand(HWND panel, int id, int code) {
    CGame* game = GetCurrentGame();
    // Without a game, or with an idle one, clicks do nothing and make no sound.
    if (!game || game->m_nState == kGameIdle) return;
    if (code == BN_CLICKED) {
        switch (id) {
        case kMentorFiveButton: PlaySoundEffect("SgpTop51.wav", 0); break;
        case kMentorMoveButton:
        case kMentorAdviceButton:
        case kMentorAllButton: PlaySoundEffect("SBouOK1.wav", 0); break;
        case kMentorAlwaysShowControl:
            PlaySoundEffect(IsDlgButtonChecked(panel, id) == BST_CHECKED ? "SCasCoh1.wav" : "SCasDec.wav", 0);
            break;
        default: break;
        }
    }
    // Whichever list takes the focus, the other two lose their selection, so at most one list
    // shows a selected line.
    if (code == LBN_SETFOCUS) {
        for (int list : {kMentorTopsList, kMentorMoveList, kMentorAdviceList})
            if (list != id) SendDlgItemMessageA(panel, list, SKLR_MSG_LIST_CLEAR_SELECTION, 0, 0);
        return;
    }
    if (code != BN_CLICKED) return;
    switch (id) {
    case kMentorFiveButton:
        FillMentorMoveList(panel, 0);
        game->m_MentorOption = 0;
        break;
    case kMentorAllButton:
        FillMentorMoveList(panel, 1);
        game->m_MentorOption = 1;
        break;
    case kMentorMoveButton: ComputeMentorAdvice(panel, true); break;
    case kMentorAdviceButton:
        // The order matters: this fills the texts that FillAdviceList then reads.
        ComputeRiskyPlacements(panel);
        FillAdviceList(panel);
        RedrawWindow(panel, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
        break;
    default: break;
    }
}

INT_PTR CALLBACK MentorPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    // The panel frame sees each message first, and what it handles never reaches the cases below.
    if (HandlePanelFrame(panel, PANE_MENTOR, message, wParam, lParam, false)) return 0;
    switch (message) {
    case WM_INITDIALOG:
        OpenPanelFrame(panel, PANE_MENTOR);
        EnableWindow(GetDlgItem(panel, kMentorMoveButton), FALSE);
        EnableWindow(GetDlgItem(panel, kMentorAlwaysShowControl), TRUE);
        // Returning 0 for WM_INITDIALOG keeps the dialog manager from setting the keyboard focus
        // to a control.
        return 0;
    case WM_COMMAND: OnCommand(panel, LOWORD(wParam), HIWORD(wParam)); return 0;
    case kMentorRefreshMessage:
        if (CGame* game = GetCurrentGame()) Refresh(panel, game);
        return 0;
    case WM_DESTROY: PaneCommand(PANE_UNREGISTER, PANE_MENTOR, 0); return 0;
    default: return 0;
    }
}

// Returns -1 for a missing parent or instance. 0 says that creation was attempted, not that the
// window exists, because the handle isn't checked.
int ShowMentorPanel(HWND parent, HINSTANCE instance) {
    if (!parent || !instance) return -1;
    CreateDialogParamA(instance, MAKEINTRESOURCEA(kMentorDialog), parent, MentorPanelProc, 0);
    return 0;
}
