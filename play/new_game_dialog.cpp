// The new-game dialogs: "Nouveau jeu" with its general and players pages, and the anagram and
// conundrum set-ups, all run by one procedure over one dialog-wide state.
#include "play/new_game_dialog.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_rules.h"
#include "core/player.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/commctrl.h"
#include "play/game_settings.h"
#include "play/in_game_tools.h"
#include "players/personality.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/random.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/game_panels.h"
#include "view/move_list_panel.h"

// Runs the three set-up dialogs and writes the outcome into the caller's CGame. ShowNewGameDialog
// picks a template from the game's sub-mode, OpenDialog fills the static state s and the controls,
// and later notifications keep the player rows in step with the count and each row's kind. OK goes
// through ApplyNewGameDialog, which makes its checks before it rebuilds the players, and
// CloseDialog ends the dialog. Since every helper works on the one s, two of these dialogs cannot
// be open at once.
bool g_bRandomPlayOrder = false;

// Which dialog is open.
enum SetUpKind { kSetUpNewGame, kSetUpAnagram, kSetUpConundrum };

constexpr int kPuzzleRows = 4;
constexpr int kClassicRows = 4;
// Rows 0 to 7 lie on the first Duplicate page and 8 to 15 on the second.
constexpr int kRowsPerDuplicatePage = 8;
constexpr int kMinPlayers = 2;
constexpr int kMaxClassicPlayers = 4;
constexpr int kMaxDuplicatePlayers = 16;
constexpr int kRowNameSize = 64;
// The move list's scroll bar (pane 5), offered for more than two players.
constexpr int kMoveListScrollBar = 1161;
constexpr int kTextPersonalityTaken = 2082;

// ---- The dialog-wide state

static struct {
    // Borrowed from the caller and not freed here. Some of its fields, such as the sub-mode,
    // change while the dialog is open, before OK.
    CGame* game;
    HWND dialog;
    SetUpKind kind;
    int openedType; // the game type the dialog writes back on OK
    // The last valid count. An out-of-range entry sets invalidCount and leaves this as it was, so
    // loops over the rows stay within bounds.
    int count;
    bool invalidCount;
    bool blitz;
    bool ready; // the controls' own notifications while the dialog is set up are not the user's
    // Null in the puzzle dialogs, whose controls lie on the dialog itself; code shared by the
    // kinds tests it first.
    HWND general;
    // The second page exists for Duplicate alone.
    HWND players[2];
    HWND shown;
    // The profile given to human players, made in OpenDialog and deleted on WM_DESTROY.
    AIProfile* human;
} s;

static bool IsDuplicate() {
    // The kind is tested as well because a puzzle can be opened on a game whose type is still
    // Duplicate.
    return s.kind == kSetUpNewGame && s.openedType == kGameDuplicate;
}
static int MaxRows() {
    // Serves the puzzle dialogs too, as kPuzzleRows and kClassicRows are both 4.
    return IsDuplicate() ? kMaxDuplicatePlayers : kClassicRows;
}
static int MaxPlayers() {
    return IsDuplicate() ? kMaxDuplicatePlayers : kMaxClassicPlayers;
}

// The window holding row i's controls.
static HWND RowPage(int row) {
    if (s.kind != kSetUpNewGame) return s.dialog;
    // Row 7 is the last on the first page; row 8, the ninth player, is on the second.
    return IsDuplicate() && row >= kRowsPerDuplicatePage ? s.players[1] : s.players[0];
}
static HWND RowItem(int row, int base) {
    // Each sort of control has consecutive ids, one per row. A control that the template lacks
    // gives null, which EnableItem, RowName and SetRowName accept.
    return GetDlgItem(RowPage(row), base + row);
}
static bool Checked(HWND window, int id) {
    return IsDlgButtonChecked(window, id) == BST_CHECKED;
}
static void Check(HWND window, int id, bool on) {
    CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED);
}
static void EnableItem(HWND item, bool on) {
    if (item) EnableWindow(item, on ? TRUE : FALSE);
}

static void RowName(int row, char* name, int size) {
    // Emptied first, so a row without an edit box reads as a row without a name.
    name[0] = 0;
    if (HWND edit = RowItem(row, kRowName)) GetWindowTextA(edit, name, size);
}
static void SetRowName(int row, const char* name) {
    if (HWND edit = RowItem(row, kRowName)) SetWindowTextA(edit, name);
}
// Row 0 is the connected user; on "Nouveau jeu" every other row is a computer player, in the
// anagram every row is human, in the conundrum the row's radios say.
static bool RowIsComputer(int row) {
    if (row == 0 || s.kind == kSetUpAnagram) return false;
    if (s.kind == kSetUpNewGame) return true;
    return Checked(s.dialog, kRowComputer + row);
}

// ---- Personality names

// The list entry the name names (ignoring case), or none.
static const PersonalityEntry* PersonalityNamed(const char* name) {
    int index = FindPersonalityEntry(name);
    // Points into the list itself, so it should not be kept across a reload of the list.
    return index >= 0 ? &GetPersonalityList()[static_cast<size_t>(index)] : nullptr;
}

// Whether a row of 1 up to the count, other than except, holds the name (ignoring case).
static bool NameHeldByOtherRow(const char* name, int except) {
    // Starts at 1: the connected user's name in row 0 does not make a personality taken.
    for (int row = 1; row < s.count; ++row) {
        if (row == except) continue;
        char held[kRowNameSize];
        RowName(row, held, sizeof held);
        if (strcasecmp(held, name) == 0) return true;
    }
    return false;
}

// Draws a personality that no other row of the count holds into name; false when every one is
// taken (or there is none), the name then left as it was.
static bool DrawFreePersonality(int row, char* name, int size) {
    const std::vector<PersonalityEntry>& list = GetPersonalityList();
    // Collects the indexes of the free entries, then draws among them: with five personalities and
    // two held elsewhere, n is 3 and each free one has a place in the draw.
    int free[kMaxPersonalities];
    int n = 0;
    for (size_t i = 0; i < list.size() && n < kMaxPersonalities; ++i)
        if (!NameHeldByOtherRow(list[i].displayName, row)) free[n++] = static_cast<int>(i);
    // Returns before the draw, which needs at least one candidate.
    if (n == 0) return false;
    const char* chosen = list[static_cast<size_t>(free[RandomBelow(n)])].displayName;
    // Cuts the name to the buffer: 63 characters and the terminator for a row name.
    size_t length = strnlen(chosen, static_cast<size_t>(size) - 1);
    memcpy(name, chosen, length);
    name[length] = 0;
    return true;
}

static void DefaultHumanName(int row, char* name, int size) {
    // Rows count from 0 and players from 1, so row 1 becomes "Joueur 2".
    snprintf(name, static_cast<size_t>(size), "Joueur %d", row + 1);
}

// ---- The rows

// Rows 1 up to the count follow their kind; the others are emptied and disabled, a first turn
// among them passing to the last row kept. False (after its text) when a computer row found no
// free personality.
static bool UpdatePlayerRows() {
    bool randomOrder = s.general && Checked(s.general, kRandomOrderBox);
    // Stays true unless a computer row is left without a personality. The loop goes on, so the
    // remaining rows are still updated and the message appears once.
    bool drawn = true;
    for (int row = 1; row < s.count; ++row) {
        HWND page = RowPage(row);
        bool computer = RowIsComputer(row);
        for (int base : {kRowName, kRowHuman, kRowComputer, kRowRandom}) EnableItem(RowItem(row, base), true);
        // With a random order the first-turn choice has no effect, so its radios are disabled.
        EnableItem(RowItem(row, kRowFirstTurn), !randomOrder);
        char name[kRowNameSize];
        RowName(row, name, sizeof name);
        const PersonalityEntry* named = PersonalityNamed(name);
        // A known name is rewritten as the list spells it, so typed case does not matter. An
        // unknown or empty one is replaced by a draw.
        if (computer) {
            if (named)
                SetRowName(row, named->displayName);
            else if (DrawFreePersonality(row, name, sizeof name))
                SetRowName(row, name);
            else
                drawn = false;
        } else if (!name[0] || named) {
            // A typed human name is kept. An empty one, or a personality's name left from when the
            // row was a computer, becomes the default.
            DefaultHumanName(row, name, sizeof name);
            SetRowName(row, name);
        }
        // In the conundrum a computer row can choose its personality. Elsewhere the choice is open
        // unless the row's random box is checked, since a random row is drawn again at OK.
        bool chooser = s.kind == kSetUpConundrum ? computer : !Checked(page, kRowRandom + row);
        EnableItem(RowItem(row, kRowPersonality), chooser);
        // A computer's name must be a personality from the list, so its edit box cannot be typed
        // in.
        if (s.kind == kSetUpConundrum) SendMessageA(RowItem(row, kRowName), EM_SETREADONLY, computer, 0);
    }
    for (int row = s.count; row < MaxRows(); ++row) {
        HWND page = RowPage(row);
        SetRowName(row, "");
        if (Checked(page, kRowFirstTurn + row)) {
            Check(page, kRowFirstTurn + row, false);
            Check(RowPage(row - 1), kRowFirstTurn + row - 1, true);
        }
        Check(page, kRowRandom + row, false);
        for (int base : {kRowName, kRowHuman, kRowComputer, kRowPersonality, kRowFirstTurn, kRowRandom})
            EnableItem(RowItem(row, base), false);
    }
    if (!drawn) ShowMessageBoxOver(LoadText2(kTextNoFreePersonality), MB_OK, s.dialog);
    return drawn;
}

static void UpdateAnagramPlayerRows() {
    // The anagram has human players alone, so a personality's name is replaced by the default just
    // as an empty one is.
    for (int row = 1; row < s.count; ++row) {
        for (int base : {kRowName, kRowFirstTurn}) EnableItem(RowItem(row, base), true);
        char name[kRowNameSize];
        RowName(row, name, sizeof name);
        if (!name[0] || PersonalityNamed(name)) {
            DefaultHumanName(row, name, sizeof name);
            SetRowName(row, name);
        }
    }
    for (int row = s.count; row < kPuzzleRows; ++row) {
        SetRowName(row, "");
        if (Checked(s.dialog, kRowFirstTurn + row)) {
            Check(s.dialog, kRowFirstTurn + row, false);
            Check(s.dialog, kRowFirstTurn + row - 1, true);
        }
        for (int base : {kRowName, kRowFirstTurn}) EnableItem(RowItem(row, base), false);
    }
}

static bool UpdateRows() {
    if (s.kind == kSetUpAnagram) {
        UpdateAnagramPlayerRows();
        // No personality is drawn for an anagram, so this branch cannot fail.
        return true;
    }
    return UpdatePlayerRows();
}

// Opening rows: row 0 the connected user, moving first; a row keeps the game's earlier name when
// it names a personality.
static void InitPlayerRows() {
    const char* user = GetCurrentUserRecord() ? GetCurrentUserRecord()->name : "";
    SetRowName(0, user);
    // Row 0 is player 1. The name is cut to the player's field, and is empty when there is no
    // current user record.
    if (CPlayer* first = s.game->PlayerAt(1)) snprintf(first->m_szName, sizeof first->m_szName, "%s", user);
    Check(RowPage(0), kRowFirstTurn, true);
    for (int row = 1; row < MaxRows(); ++row) {
        HWND page = RowPage(row);
        bool computer = s.kind != kSetUpAnagram;
        Check(page, kRowComputer + row, computer);
        Check(page, kRowHuman + row, !computer);
        CPlayer* player = s.game->PlayerAt(row + 1);
        // The count is still kMinPlayers here, so row 1 alone can take over a name from the
        // earlier game.
        const PersonalityEntry* named = player && row < s.count ? PersonalityNamed(player->m_szName) : nullptr;
        if (named) SetRowName(row, named->displayName);
    }
    // On "Nouveau jeu" the limit is set for row 0 alone; the puzzle dialogs limit all four rows.
    for (int row = 0; row < (s.kind == kSetUpNewGame ? 1 : kPuzzleRows); ++row)
        SendMessageA(RowItem(row, kRowName), EM_LIMITTEXT, kShortPlayerName, 0);
    // Comes last because it reads the radios and names set above and fills the rows still empty.
    UpdateRows();
}

// One first-turn choice over every row (the Duplicate rows lie on two pages).
static void ChooseFirstTurn(int chosen) {
    // Sets every row itself, since Windows does not clear radio buttons that lie in another
    // window.
    for (int row = 0; row < MaxRows(); ++row) Check(RowPage(row), kRowFirstTurn + row, row == chosen);
}

// ---- The general page

static void PresetTimes(int turnMs, int gameMs) {
    SetTimeSpins(s.general, kPageTurnMinutesSpin, kPageTurnSecondsSpin, turnMs);
    SetTimeSpins(s.general, kPageGameMinutesSpin, kPageGameSecondsSpin, gameMs);
}

static int PageTimingMode() {
    // Duplicate is timed by the turn whatever the radios show.
    if (IsDuplicate()) return kTimingTurnTime;
    return Checked(s.general, kPagePerMoveRadio) ? kTimingTurnTime : kTimingGameTime;
}

static void EnableGeneralTiming() {
    // Blitz fixes its own clock, so every timing control is disabled, the timed box included.
    if (s.blitz) {
        for (int id : {kPageTimedBox, kPagePerGameRadio, kPagePerMoveRadio, kPageGameMinutesSpin,
                       kPageGameSecondsSpin, kPageTurnMinutesSpin, kPageTurnSecondsSpin})
            EnableItem(GetDlgItem(s.general, id), false);
        return;
    }
    // Enabled again explicitly, because a spell in blitz may have disabled it.
    EnableItem(GetDlgItem(s.general, kPageTimedBox), true);
    EnableTimingControls(s.general, Checked(s.general, kPageTimedBox),
                         IsDuplicate() ? kModeDuplicate : kModeStandard, PageTimingMode());
}

static void InitGameOptionsPage() {
    HWND page = s.general;
    s.blitz = false;
    Check(page, kStandardRadio, true);
    // OpenDialog has already derived the kind from the sub-mode, so it can be replaced here.
    s.game->m_nSubMode = kSubModeStandard;
    // In milliseconds: 3 minutes a turn and 25 minutes a game.
    PresetTimes(180000, 1500000);
    bool duplicate = IsDuplicate();
    Check(page, kPagePerMoveRadio, duplicate);
    Check(page, kPagePerGameRadio, !duplicate);
    Check(page, kPageTimedBox, s.game->m_bTimed != 0);
    Check(page, kVisibleRacksBox, s.game->m_bOpponentRackVisible != 0);
    if (duplicate) {
        // Hidden but not cleared: the racks box is still read at OK and so hands back the value
        // just copied from the game.
        ShowWindow(GetDlgItem(page, kVisibleRacksBox), SW_HIDE);
        ShowWindow(GetDlgItem(page, kRandomOrderBox), SW_HIDE);
    }
    EnableGeneralTiming();
}

// Ties each mode radio to the sub-mode it stores; a further mode needs a row here.
static const struct {
    int radio;
    int subMode;
} kSubModeRadios[] = {
    {kStandardRadio, kSubModeStandard},
    {kJokerRadio, kSubModeJoker},
    {kSevenOfEightRadio, kSubModeSevenOfEight},
    {kBlitzRadio, kSubModeBlitz},
};

static void OnGeneralCommand(int id, int code) {
    if (code != BN_CLICKED) return;
    for (const auto& r : kSubModeRadios) {
        if (r.radio != id) continue;
        PlaySoundEffect("SOptSel1.wav", 0);
        // Stored at the click, not at OK: ApplyNewGameDialog does not write the sub-mode, and a
        // cancel resets it in CloseDialog.
        s.game->m_nSubMode = r.subMode;
        s.blitz = r.subMode == kSubModeBlitz;
        // Changing mode replaces any times already entered: blitz gets 60000 ms, one minute a
        // turn, and the other modes get the opening values back.
        if (s.blitz)
            PresetTimes(60000, 0);
        else
            PresetTimes(180000, 1500000);
        EnableGeneralTiming();
        return;
    }
    switch (id) {
    case kPagePerGameRadio:
    case kPagePerMoveRadio:
        PlaySoundEffect("SOptSel1.wav", 0);
        EnableGeneralTiming();
        break;
    case kPageTimedBox:
    case kVisibleRacksBox:
    case kLoseTurnBox:
    case kRandomOrderBox: {
        bool on = Checked(s.general, id);
        PlaySoundEffect(on ? "SCasCoh1.wav" : "SCasDec.wav", 0);
        if (id == kPageTimedBox) EnableGeneralTiming();
        // Stops at the count, since the rows beyond it are disabled already and must stay so.
        if (id == kRandomOrderBox)
            for (int row = 0; row < s.count; ++row) EnableItem(RowItem(row, kRowFirstTurn), !on);
        break;
    }
    default: break;
    }
}

// ---- The player count and the board size

// A spin set by program or arrow reports its value more than once: only a change counts. Rows a
// new count opens without a free personality stay empty, said once, and are drawn again at OK.
static void OnCountChange(HWND spin) {
    int value = static_cast<int>(SendMessageA(spin, SKLR_MSG_SPIN_GET, 0, 0));
    // Typing 12 in a Duplicate game passes through 1: that marks the count invalid and leaves the
    // rows alone, then 12 clears the mark. If the entry stays invalid, OK refuses it.
    if (value < kMinPlayers || value > MaxPlayers()) {
        s.invalidCount = true;
        return;
    }
    // The flag matters here: going from 3 to 0 and back to 3 gives an unchanged value, yet the
    // mark must still be cleared.
    if (value == s.count && !s.invalidCount) return;
    s.invalidCount = false;
    s.count = value;
    UpdateRows();
}

static void OnBoardSizeChange(HWND spin) {
    // Stored as entered, in the shared rules; the range is checked at OK.
    g_GameRules.m_nBoardSize = static_cast<int32_t>(SendMessageA(spin, SKLR_MSG_SPIN_GET, 0, 0));
}

// ---- The rows' commands

static void OnRowCommand(int id, int code) {
    if (code != BN_CLICKED) return;
    LoadPersonalityList(false);
    // The id minus its base gives the row, so kRowFirstTurn + 2 is row 2. Anything outside the
    // range falls through to the next sort of control.
    int row = id - kRowFirstTurn;
    if (row >= 0 && row < kMaxSetUpRows) {
        PlaySoundEffect("SOptSel1.wav", 0);
        ChooseFirstTurn(row);
        return;
    }
    row = id - kRowRandom;
    // Row 0 is the connected user and has neither a random box nor a personality to choose.
    if (row >= 1 && row < kMaxSetUpRows) {
        bool on = Checked(RowPage(row), id);
        PlaySoundEffect(on ? "SCasCoh1.wav" : "SCasDec.wav", 0);
        EnableItem(RowItem(row, kRowPersonality), !on);
        return;
    }
    row = id - kRowPersonality;
    if (row >= 1 && row < kMaxSetUpRows) {
        PlaySoundEffect("SBouOK1.wav", 0);
        char file[kPersonalityFileNameSize + 8];
        // Players count from 1, so row + 1 is passed; AcceptChosenPersonality takes the same
        // numbering and turns it back into a row.
        SelectPersonality(s.dialog, row + 1, file, sizeof file);
        return;
    }
    // The conundrum's human and computer radios.
    bool human = id >= kRowHuman && id < kRowHuman + kPuzzleRows;
    bool computer = id >= kRowComputer && id < kRowComputer + kPuzzleRows;
    // Outside the conundrum a row's kind is fixed, so its radios are ignored.
    if (s.kind != kSetUpConundrum || !(human || computer)) return;
    row = id - (human ? kRowHuman : kRowComputer);
    if (row < 1) return;
    PlaySoundEffect("SOptSel1.wav", 0);
    Check(s.dialog, kRowHuman + row, human);
    Check(s.dialog, kRowComputer + row, computer);
    char name[kRowNameSize];
    RowName(row, name, sizeof name);
    // A human's name is cleared first. If no personality is free the row then stays empty and OK
    // draws again, instead of rejecting the old name as no personality.
    if (computer && !PersonalityNamed(name)) SetRowName(row, "");
    UpdateRows();
}

bool AcceptChosenPersonality(int playerNumber, const char* displayName) {
    int row = playerNumber - 1;
    // Refuses when no set-up dialog is open, and for player 1, who is the connected user.
    if (!s.dialog || row < 1 || row >= MaxRows() || !displayName) return false;
    for (int other = 1; other < s.count; ++other) {
        // Human rows do not block a personality; the list is compared with the other computer rows
        // of the count.
        if (other == row || !RowIsComputer(other)) continue;
        char held[kRowNameSize];
        RowName(other, held, sizeof held);
        if (strcasecmp(held, displayName) == 0) {
            ShowMessageBoxOver(LoadText2(kTextPersonalityTaken), MB_OK, s.dialog);
            return false;
        }
    }
    char name[kRowNameSize];
    snprintf(name, sizeof name, "%s", displayName);
    for (int i = 0; name[i]; ++i) {
        // toupper and tolower are undefined for negative values, which accented letters give as
        // plain char. The name ends up with a capital first and small letters after: "MAX" becomes
        // "Max".
        unsigned char c = static_cast<unsigned char>(name[i]);
        name[i] = static_cast<char>(i == 0 ? toupper(c) : tolower(c));
    }
    SetRowName(row, name);
    return true;
}

// ---- OK

static bool Refuse(const char* text) {
    ShowMessageBoxOver(text, MB_OK, s.dialog);
    return false;
}

// Each row's name and, for a computer row, its personality, all checked before the game record
// is touched so that a refusal changes nothing.
struct RowChoice {
    char name[kRowNameSize];
    bool computer;
    // Filled for computer rows alone; WritePlayers reads it behind the same test.
    PersonalityRecord personality;
    char file[kPersonalityFileNameSize];
};

static bool ChooseRows(RowChoice* rows) {
    for (int row = 0; row < s.count; ++row) {
        RowChoice& r = rows[row];
        RowName(row, r.name, sizeof r.name);
        r.computer = RowIsComputer(row);
        r.file[0] = 0;
        // An empty computer row is one that found no free personality earlier, so it gets another
        // draw here together with the random rows.
        if (r.computer && (!r.name[0] || Checked(RowPage(row), kRowRandom + row))) {
            // Fresh for this game: none of the count's rows may hold it.
            SetRowName(row, "");
            // The draw passes over the names in all other rows, even one that is random itself and
            // will be drawn again later in the loop.
            if (!DrawFreePersonality(row, r.name, sizeof r.name)) return Refuse(LoadText2(kTextNoFreePersonality));
            SetRowName(row, r.name);
        }
        if (!r.name[0]) return Refuse(LoadText2(kTextPlayerWithoutName));
        if (!r.computer) continue;
        const PersonalityEntry* entry = PersonalityNamed(r.name);
        // The name may match no entry, or the entry's file may fail to load; both are refused with
        // the name in the text.
        if (!entry || !ReadPersonality(entry->fileName, &r.personality)) {
            char text[256];
            snprintf(text, sizeof text, LoadText2(kTextNotAPersonality), r.name);
            return Refuse(text);
        }
        snprintf(r.file, sizeof r.file, "%s", entry->fileName);
    }
    return true;
}

// The puzzle dialogs refuse two players of one name (ignoring case); the conundrum first marks a
// human named like a personality with "(H)".
static bool CheckPuzzleNames() {
    // The kind in the condition makes the anagram skip the loop. Row 0, the connected user, is not
    // marked.
    for (int row = 1; s.kind == kSetUpConundrum && row < s.count; ++row) {
        char name[kRowNameSize];
        RowName(row, name, sizeof name);
        if (RowIsComputer(row) || !PersonalityNamed(name)) continue;
        size_t n = strlen(name);
        // The four bytes copied include the terminator: a name of 60 characters just fits in the
        // 64, a longer one is left unmarked.
        if (n + 3 < sizeof name) {
            memcpy(name + n, "(H)", 4);
            SetRowName(row, name);
        }
    }
    for (int a = 0; a < s.count; ++a)
        for (int b = a + 1; b < s.count; ++b) {
            char one[kRowNameSize], two[kRowNameSize];
            RowName(a, one, sizeof one);
            RowName(b, two, sizeof two);
            // Two empty rows do not count as a shared name; ChooseRows deals with them, by a draw
            // or a refusal.
            if (one[0] && strcasecmp(one, two) == 0) return Refuse(kTextNameUsed);
        }
    return true;
}

// The game's player objects: one per row, made or destroyed to the count.
static void MatchPlayerObjects(CGame* game) {
    // Slot 0 is not touched. Players already present are kept, so what WritePlayers does not
    // overwrite carries over.
    for (int slot = 1; slot <= s.count; ++slot)
        if (!game->m_pPlayers[slot]) game->m_pPlayers[slot] = new CPlayer(slot);
    for (int slot = s.count + 1; slot <= kMaxPlayerSlots; ++slot) {
        // Deleting an empty slot does nothing, and the null written next lets a later, larger
        // count make a new player there.
        delete game->m_pPlayers[slot];
        game->m_pPlayers[slot] = nullptr;
    }
}

static void WritePlayers(CGame* game, const RowChoice* rows) {
    for (int row = 0; row < s.count; ++row) {
        // Used without a null test, so MatchPlayerObjects must have run for this count.
        CPlayer* player = game->m_pPlayers[row + 1];
        const RowChoice& r = rows[row];
        snprintf(player->m_szName, sizeof player->m_szName, "%s", r.name);
        snprintf(player->m_szPersonalityFile, sizeof player->m_szPersonalityFile, "%s", r.file);
        if (!r.computer) {
            player->SetProfile(*s.human);
        } else if (IsDuplicate()) {
            // In Duplicate a computer takes just the dictionary level from its personality; the
            // other settings stay at the profile's defaults.
            AIProfile profile;
            profile.m_nDictionaryLevel = r.personality.aiProfile.m_nDictionaryLevel;
            player->SetProfile(profile);
        } else {
            player->SetProfile(r.personality.aiProfile);
        }
        player->m_nKind = r.computer ? kPlayerComputer : kPlayerHuman;
    }
}

static void WriteClock(CGame* game) {
    // ApplyNewGameDialog sets the anagram's clock fields itself.
    if (s.kind == kSetUpAnagram) return;
    HWND page = s.kind == kSetUpNewGame ? s.general : s.dialog;
    // Blitz is timed even if the disabled box shows unchecked.
    game->m_bTimed = s.blitz ? 1 : Checked(page, kPageTimedBox);
    // An untimed game keeps its earlier timing mode and times, as the flag alone turns the clock
    // off.
    if (!game->m_bTimed) return;
    if (s.blitz) {
        game->m_nTimingMode = kTimingTurnTime;
        game->m_nTurnTime = 60000;
    } else if (s.kind == kSetUpNewGame && !IsDuplicate() && Checked(page, kPagePerGameRadio)) {
        // Reached by a classic game with the per-game radio; Duplicate and the conundrum go on to
        // the turn time.
        game->m_nTimingMode = kTimingGameTime;
        game->m_nGameTime = ReadGameTimeSpins(page);
    } else {
        game->m_nTimingMode = kTimingTurnTime;
        game->m_nTurnTime = ReadTurnTimeSpins(page);
    }
}

static void WriteFirstPlayer(CGame* game) {
    if (s.general && Checked(s.general, kRandomOrderBox)) {
        g_bRandomPlayOrder = true;
        // The draw starts at 0, so 1 is added: four players give 1 to 4.
        game->SetFirstPlayer(RandomBelow(s.count) + 1);
        return;
    }
    // Player 1 is the default, so the search can start at row 1. A checked radio in row 2 makes
    // player 3 first.
    int first = 1;
    for (int row = 1; row < s.count; ++row)
        if (Checked(RowPage(row), kRowFirstTurn + row)) {
            first = row + 1;
            break;
        }
    game->SetFirstPlayer(first);
}

static void AnnounceSetUp(CGame* game) {
    // Posted, not sent, so the set-up does not wait for the panel. Either pane may be missing,
    // hence the tests on the handles.
    if (HWND mentor = GetPaneWindow(PANE_MENTOR)) PostMessageA(mentor, kMentorRefreshMessage, 0, 0);
    SetMoveListScrollRange(game->m_nPlayerCount);
    if (HWND moveList = GetPaneWindow(PANE_GAME_FLAGS))
        EnableItem(GetDlgItem(moveList, kMoveListScrollBar), game->m_nPlayerCount > 2);
}

static bool ApplyNewGameDialog() {
    CGame* game = s.game;
    // Every refusal comes before MatchPlayerObjects: once players are deleted or renamed there is
    // no way back to the earlier set-up.
    if (s.invalidCount)
        return Refuse(LoadText2(IsDuplicate() ? kTextDuplicateCount : kTextClassicCount));
    if (s.kind != kSetUpNewGame &&
        (g_GameRules.m_nBoardSize < kMinPuzzleBoard || g_GameRules.m_nBoardSize > kMaxPuzzleBoard))
        return Refuse(LoadText2(kTextBoardSize));
    LoadPersonalityList(false);
    // Runs before ChooseRows because it may add "(H)" to a name in the edit boxes, and ChooseRows
    // must read the final names.
    if (s.kind != kSetUpNewGame && !CheckPuzzleNames()) return false;
    RowChoice rows[kMaxSetUpRows];
    if (!ChooseRows(rows)) return false;
    MatchPlayerObjects(game);
    WritePlayers(game, rows);
    game->m_nPlayerCount = s.count;
    game->m_nLanguage = GetCurrentUserLanguage();
    if (s.kind == kSetUpAnagram) {
        game->m_nRound = 1;
        game->m_bTimed = 0;
        game->m_nTimingMode = -1;
        game->m_bLoseTurn = 1;
    } else {
        game->m_nGameType = s.openedType;
        WriteClock(game);
        // The conundrum has no general page, so both options below come out off.
        HWND options = s.kind == kSetUpNewGame ? s.general : nullptr;
        game->m_bOpponentRackVisible = options && Checked(options, kVisibleRacksBox);
        game->m_bLoseTurn = options && Checked(options, kLoseTurnBox);
    }
    WriteFirstPlayer(game);
    AnnounceSetUp(game);
    return true;
}

// ---- Opening and closing

static HWND MakePage(int id, DLGPROC procedure, RECT area) {
    HWND page = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), s.dialog, procedure, 0);
    // Each page is sized to the tab area; a page that could not be made is returned as null.
    if (page) SetWindowPos(page, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top, 0);
    return page;
}

static INT_PTR CALLBACK GameOptionsPageProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    // Before s.ready is set the pages and rows are only partly built, and commands from the set-up
    // itself would run as if the user had clicked.
    if (message == WM_COMMAND && s.ready) OnGeneralCommand(LOWORD(wParam), HIWORD(wParam));
    return FALSE;
}

static INT_PTR CALLBACK PlayersPageProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && s.ready) OnRowCommand(LOWORD(wParam), HIWORD(wParam));
    return FALSE;
}

static void ShowPage(HWND page) {
    // Hides the earlier page first, so one page at most is visible in the tab area.
    if (s.shown) ShowWindow(s.shown, SW_HIDE);
    s.shown = page;
    if (page) ShowWindow(page, SW_SHOW);
}

static void AddTab(HWND tabs, int index, int text) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    // The structure wants a non-const pointer, but inserting a tab only reads the text.
    item.pszText = const_cast<char*>(LoadText2(text));
    SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// The pages go into the tab control's display area, in the dialog's coordinates.
static void MakePages() {
    HWND tabs = GetDlgItem(s.dialog, kNewGameTabs);
    // The order matters: NewGameDialogProc maps tab 0 to the general page, 1 to the first players
    // page and 2 to the second.
    AddTab(tabs, 0, 2100);
    if (IsDuplicate()) {
        AddTab(tabs, 1, 2998);
        AddTab(tabs, 2, 2997);
    } else {
        AddTab(tabs, 1, 2103);
    }
    RECT area;
    GetClientRect(tabs, &area);
    // With FALSE the tab control shrinks its window rectangle to the area below the tabs.
    // MapWindowPoints then converts the rectangle as two points.
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    MapWindowPoints(tabs, s.dialog, reinterpret_cast<POINT*>(&area), 2);
    s.general = MakePage(kGeneralPage, GameOptionsPageProc, area);
    s.players[0] = MakePage(IsDuplicate() ? kDuplicatePlayersPage1 : kClassicPlayersPage, PlayersPageProc, area);
    s.players[1] = IsDuplicate() ? MakePage(kDuplicatePlayersPage2, PlayersPageProc, area) : nullptr;
    for (HWND page : {s.general, s.players[0], s.players[1]})
        if (page) ShowWindow(page, SW_HIDE);
    ShowPage(s.general);
}

static void OpenDialog(HWND dialog, CGame* game) {
    s = {};
    s.game = game;
    s.dialog = dialog;
    // Read before InitGameOptionsPage, which overwrites it with the standard mode.
    int subMode = game->m_nSubMode;
    s.kind = subMode == kSubModeAnagram ? kSetUpAnagram : subMode == kSubModeConundrum ? kSetUpConundrum : kSetUpNewGame;
    // Any type other than Duplicate, including none, opens as a classic game.
    s.openedType = game->m_nGameType == kGameDuplicate ? kGameDuplicate : kGameClassic;
    s.count = kMinPlayers;
    // Notifications are ignored until s.ready, so the count is set directly above as well as in
    // the spin.
    SendDlgItemMessageA(dialog, kPlayerCountSpin, SKLR_MSG_SPIN_SET, kMinPlayers, 0);
    game->m_bClockStopped = 1;
    SetDlgItemTextA(dialog, kPlayerCountLabel, IsDuplicate() ? "Nombre de joueurs(2-16):" : "Nombre de joueurs(2-4):");
    s.human = new AIProfile();
    s.human->m_nDictionaryLevel = 10;
    s.human->m_bHuman = 1;
    LoadPersonalityList(false);
    if (s.kind == kSetUpNewGame) {
        MakePages();
        InitGameOptionsPage();
    } else {
        // The board the puzzle is played on is the spin's from the start, touched or not.
        SendDlgItemMessageA(dialog, kBoardSizeSpin, SKLR_MSG_SPIN_SET, kMinPuzzleBoard, 0);
        g_GameRules.m_nBoardSize = kMinPuzzleBoard;
        if (s.kind == kSetUpConundrum) {
            // The turn time stays closed until the timed box is checked; OnConundrumTimedBox opens
            // it.
            EnableItem(GetDlgItem(dialog, kPageTurnMinutesSpin), false);
            EnableItem(GetDlgItem(dialog, kPageTurnSecondsSpin), false);
        }
    }
    InitPlayerRows();
    CenterWindow(dialog, GetPaneWindow(PANE_MAIN_WINDOW));
    // Set last: from here on a notification is the user's.
    s.ready = true;
}

static void CloseDialog(INT_PTR result) {
    // The caller's game is left with neither a type nor a sub-mode, undoing the sub-mode stored by
    // the radios.
    if (result == kNewGameCancelled) {
        s.game->m_nGameType = kGameTypeNone;
        s.game->m_nSubMode = kGameTypeNone;
    }
    for (HWND* page : {&s.general, &s.players[0], &s.players[1]}) {
        if (*page) DestroyWindow(*page);
        *page = nullptr;
    }
    s.shown = nullptr;
    // s stays valid after this call; it is cleared when the dialog receives WM_DESTROY, where the
    // human profile is freed too.
    EndDialog(s.dialog, result);
}

static void OnConundrumTimedBox() {
    bool on = Checked(s.dialog, kPageTimedBox);
    PlaySoundEffect(on ? "SCasCoh1.wav" : "SCasDec.wav", 0);
    EnableItem(GetDlgItem(s.dialog, kPageTurnMinutesSpin), on);
    EnableItem(GetDlgItem(s.dialog, kPageTurnSecondsSpin), on);
    // Checking the box proposes 30 seconds and leaves the minutes alone; unchecking it sets both
    // spins to 0.
    SendDlgItemMessageA(s.dialog, kPageTurnSecondsSpin, SKLR_MSG_SPIN_SET, on ? 30 : 0, 0);
    if (!on) SendDlgItemMessageA(s.dialog, kPageTurnMinutesSpin, SKLR_MSG_SPIN_SET, 0, 0);
}

static void OnDialogCommand(int id, int code, HWND control) {
    // The spins report through EN_CHANGE, so they are handled before the filter that lets nothing
    // but clicks through.
    if (id == kPlayerCountSpin && code == EN_CHANGE) {
        OnCountChange(control);
        return;
    }
    if (id == kBoardSizeSpin && code == EN_CHANGE) {
        OnBoardSizeChange(control);
        return;
    }
    if (code != BN_CLICKED) return;
    if (id == IDOK) {
        PlaySoundEffect("SBouOK1.wav", 0);
        bool done = ApplyNewGameDialog();
        // A puzzle is played as a classic game; for the conundrum this replaces the type that
        // ApplyNewGameDialog wrote from s.openedType.
        if (s.kind != kSetUpNewGame) s.game->m_nGameType = kGameClassic;
        // After a refusal the dialog stays open with its entries, so the user can correct them.
        if (done) CloseDialog(kNewGameAccepted);
    } else if (id == IDCANCEL) {
        PlaySoundEffect("SBouFer1.wav", 0);
        CloseDialog(kNewGameCancelled);
    } else if (id == kPageTimedBox && s.kind == kSetUpConundrum) {
        OnConundrumTimedBox();
    } else if (s.kind != kSetUpNewGame) {
        // The puzzle rows lie on the dialog itself, so their commands arrive here and not in
        // PlayersPageProc.
        OnRowCommand(id, code);
    }
}

INT_PTR CALLBACK NewGameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OpenDialog(dialog, reinterpret_cast<CGame*>(lParam));
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == kNewGameTabs && header->code == static_cast<UINT>(TCN_SELCHANGE)) {
            PlaySoundEffect("SMenCli1.wav", 0);
            int tab = static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
            ShowPage(tab == 0 ? s.general : s.players[tab == 1 ? 0 : 1]);
        }
        return TRUE;
    }
    case WM_COMMAND:
        // Drops commands sent while the controls are being set up, and any that arrive once s has
        // been cleared.
        if (s.dialog == dialog && s.ready) OnDialogCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_CLOSE:
        if (s.dialog == dialog) CloseDialog(kNewGameCancelled);
        return TRUE;
    case WM_DESTROY:
        // The comparison keeps a dialog that does not own s from freeing its profile.
        if (s.dialog == dialog) {
            delete s.human;
            s = {};
        }
        return FALSE;
    default: return FALSE;
    }
}

INT_PTR ShowNewGameDialog(CGame* game) {
    if (!game) return kNewGameCancelled;
    // OpenDialog derives the kind from the same sub-mode, so the template and the kind have to be
    // chosen alike in both places.
    int id = game->m_nSubMode == kSubModeAnagram     ? kAnagramSetUpDialog
             : game->m_nSubMode == kSubModeConundrum ? kConundrumSetUpDialog
                                                     : kNewGameDialog;
    return RunModalDialog(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), GetPaneWindow(PANE_MAIN_WINDOW),
                          NewGameDialogProc, reinterpret_cast<LPARAM>(game));
}
