// The tournament wizard: details, type, opponents and summary pages over the shell's wizard frame,
// the participant list of one run, the finish that makes the room's tournament, and its creation.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/skinlor/skinlor.h"
#include "platform/win32/kernel_file.h"
#include "players/championship_room.h"
#include "players/game_control.h"
#include "players/personality.h"
#include "players/personality_chooser.h"
#include "players/tournament.h"
#include "players/tournament_dialogs.h"
#include "players/tournament_pairing.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/cursor_manager.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/narration.h"
#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "shell/wizard.h"

namespace {

// Runs the dialog in which a player sets up a new tournament and turns the answers into the room's
// tournament, ready to play. CreateTournament keeps a WizardRun on its stack, and s_pRun gives the
// page procedure access to it while the dialog lives. Each page is filled by an Enter function and
// read back by a Leave function through ValidatePage, so later pages build on the record left by
// earlier ones. FinishWizard then checks the participants and copies the record into the room.
// CreateTournament pairs a standard tournament, saves the result and requests the start.
constexpr int kHelpCommand = 1565;
constexpr char kSoundOk[] = "SBouOK1.wav";
constexpr char kSoundRefused[] = "SBouFer1.wav";
constexpr char kSoundRadio[] = "SOptSel1.wav";
constexpr char kSoundChecked[] = "SCasCoh1.wav";
constexpr char kSoundCleared[] = "SCasDec.wav";
constexpr int kTextPlayers = 1984;
constexpr int kTextChampionship = 1986;
constexpr int kTextSwissTournament = 1987;
constexpr int kTextRatedWord = 1988;
constexpr int kTextUnratedWord = 1989;
constexpr int kTextHiddenOpponents = 2069;
// Shortest allowed times, in milliseconds: one minute for a whole standard game, half a minute for
// a Duplicate turn.
constexpr int kMinGameTime = 60000;
constexpr int kMinTurnTime = 30000;
constexpr int kPageCount = 5;

// The page order for each kind. Duplicate has no type page, so index 1 means the type page in one
// table and the opponents page in the other; go through PageId rather than comparing raw indexes.
constexpr int kStandardPages[] = {kPageDetails, kPageType, kPageOpponents, kPageSummary};
constexpr int kDuplicatePages[] = {kPageDetails, kPageOpponents, kPageSummary};

// One possible participant of the run.
struct ParticipantEntry {
    // The name is used both in the list line and for the TournamentPlayer made at the finish.
    std::string name;
    PersonalityRecord personality{};
    int kind = kParticipantHuman;
    // The number shown in the opponent lists. For the user it is also the rating entered in the
    // tournament, while a personality enters with its storedRating.
    int rating = 0;
    int ratedRatings[2] = {}; // the user's rated classic and Duplicate ratings
    bool chosen = false;
};

// State of one pass through the wizard. It must outlive the modal dialog, because the wizard
// descriptor inside it carries pointers to the run itself and to its procedures.
struct WizardRun {
    Tournament record;
    std::vector<ParticipantEntry> entries;
    // The user takes a place from the start: at most 20 personalities join.
    int chosenHumans = 1;
    // Mirrors the number of chosen computer entries. MoveOpponent adjusts it step by step, and
    // LeaveOpponents counts it afresh from the list box.
    int chosenPersonalities = 0;
    int maxParticipants = kMaxParticipants;
    // Points to one of the two static page tables; SelectKind switches it together with
    // descriptor.templates, and the two must stay equal.
    const int* pages = kStandardPages;
    DLGPROC procedures[kPageCount] = {};
    WizardDescriptor descriptor{};
    HWND dialog = nullptr;
};

// Set in WM_INITDIALOG and cleared in WM_DESTROY of the wizard dialog. It is null outside that
// span, and TournamentPageProc then handles nothing.
WizardRun* s_pRun = nullptr;

std::string EntryLine(const ParticipantEntry& entry) {
    char line[320];
    // A name that does not fit is cut by snprintf, which still ends the line with a zero. A name
    // "Anna" with rating 1200 gives "Anna (1200)".
    std::snprintf(line, sizeof line, "%s (%d)", entry.name.c_str(), entry.rating);
    return line;
}

// Puts the user first and the readable personality files after. The first place is a rule:
// LeaveOpponents takes entries.front() as the user. That entry is added even without a user
// record, with an empty name and zero ratings, and also when there is no personalities folder.
void BuildParticipantList(WizardRun* run) {
    run->entries.clear();
    const UserRecord* user = GetCurrentUserRecord();
    ParticipantEntry me;
    me.name = user ? user->name : "";
    me.kind = kParticipantHuman;
    if (user) {
        me.ratedRatings[0] = user->playRecords[kSlotRatedClassic].rating;
        me.ratedRatings[1] = user->playRecords[kSlotRatedDuplicate].rating;
    }
    me.rating = me.ratedRatings[0];
    run->entries.push_back(me);
    LPCSTR folder = GetPersonalitiesFolder();
    if (!folder) return;
    const std::string search = std::string(folder) + "\\*.ZVP";
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(search.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    // File names are gathered and sorted before any is read, since Windows promises no order for a
    // directory search. The entries therefore come out in the same order for the same files.
    std::vector<std::string> files;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found.cFileName);
    } while (FindNextFile(find, &found));
    FindClose(find);
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        ParticipantEntry entry;
        // A file that cannot be read as a personality is skipped and the others still load.
        if (!ReadPersonalityPath((std::string(folder) + "\\" + file).c_str(), &entry.personality)) continue;
        // Bounds the list at a multiple of the participant limit. The test runs before the push,
        // so the list stops one entry above kMaxParticipants * 8.
        if (run->entries.size() > static_cast<size_t>(kMaxParticipants) * 8) break;
        entry.personality.kind = kParticipantComputer;
        entry.name = entry.personality.displayName;
        entry.kind = kParticipantComputer;
        const std::string display = entry.personality.displayName;
        // Personalities with " - Age " in their display name show the rating stored in the file;
        // the others get a listed rating worked out from the personality and its file name.
        entry.rating = display.find(" - Age ") != std::string::npos ? entry.personality.storedRating
                                                                    : ListedPersonalityRating(entry.personality, file.c_str());
        run->entries.push_back(entry);
    }
}

// Reads an unsigned number from a control. Empty or non-numeric text gives 0, so callers have to
// apply their own minimum.
int SpinValue(HWND page, int id) {
    BOOL ok = FALSE;
    const UINT value = GetDlgItemInt(page, id, &ok, FALSE);
    return ok ? static_cast<int>(value) : 0;
}

void Enable(HWND page, int id, bool enable) {
    if (HWND control = GetDlgItem(page, id)) EnableWindow(control, enable);
}

void Check(HWND page, int id, bool checked) {
    CheckDlgButton(page, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool Checked(HWND page, int id) {
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

// Translates a wizard page index into a page id through the table of the current kind. Gives 0
// when no wizard runs. The index is not checked against the table length.
int PageId(int index) {
    return s_pRun ? s_pRun->pages[index] : 0;
}

// ---- Details

void ShowKind(HWND page, bool duplicate) {
    // The timing follows the kind: standard play is timed per game and Duplicate per move. The
    // buttons and fields of the other timing are disabled, but their values stay in the controls
    // and are still read by LeaveDetails.
    Check(page, kDetailsStandard, !duplicate);
    Check(page, kDetailsDuplicate, duplicate);
    Check(page, kDetailsPerGame, !duplicate);
    Check(page, kDetailsPerMove, duplicate);
    Enable(page, kDetailsPerGame, !duplicate);
    Enable(page, kDetailsPerMove, duplicate);
    for (int id : {kDetailsGameMinutes, kDetailsGameSeconds}) Enable(page, id, !duplicate);
    for (int id : {kDetailsTurnMinutes, kDetailsTurnSeconds}) Enable(page, id, duplicate);
}

void SelectKind(WizardRun* run, HWND page, bool duplicate) {
    // A real change of kind drops the chosen personalities; clicking the kind already selected
    // keeps them. Both tests compare with the old kind, so they must come before record.kind is
    // assigned.
    if ((run->record.kind == kTournamentDuplicate) != duplicate)
        for (ParticipantEntry& entry : run->entries)
            if (entry.kind == kParticipantComputer) entry.chosen = false;
    if ((run->record.kind == kTournamentDuplicate) != duplicate) run->chosenPersonalities = 0;
    run->record.kind = duplicate ? kTournamentDuplicate : kTournamentStandard;
    run->record.timingMode = duplicate ? 2 : 1;
    // The run's table and the descriptor's templates change together, so that PageId and the
    // wizard frame agree on which page follows this one.
    run->pages = duplicate ? kDuplicatePages : kStandardPages;
    run->descriptor.templates = run->pages;
    ShowKind(page, duplicate);
}

void EnterDetails(WizardRun* run, HWND page) {
    SendDlgItemMessageA(page, kDetailsTitle, EM_LIMITTEXT, 10, 0);
    SetDlgItemTextA(page, kDetailsTitle, run->record.title);
    SetDlgItemTextA(page, kDetailsDescription, run->record.description);
    // Milliseconds are split into minutes and seconds: 90000 gives 90000 / 60000 = 1 minute and
    // 90000 / 1000 % 60 = 30 seconds. LeaveDetails does the reverse.
    SetDlgItemInt(page, kDetailsGameMinutes, static_cast<UINT>(run->record.gameTime / 60000), FALSE);
    SetDlgItemInt(page, kDetailsGameSeconds, static_cast<UINT>(run->record.gameTime / 1000 % 60), FALSE);
    SetDlgItemInt(page, kDetailsTurnMinutes, static_cast<UINT>(run->record.turnTime / 60000), FALSE);
    SetDlgItemInt(page, kDetailsTurnSeconds, static_cast<UINT>(run->record.turnTime / 1000 % 60), FALSE);
    ShowKind(page, run->record.kind == kTournamentDuplicate);
}

// Stores the page in the record and lets the wizard go on in every case. A time that is too short
// is raised to the minimum after a message instead of holding the user on the page.
bool LeaveDetails(WizardRun* run, HWND page) {
    int game = (SpinValue(page, kDetailsGameMinutes) * 60 + SpinValue(page, kDetailsGameSeconds)) * 1000;
    int turn = (SpinValue(page, kDetailsTurnMinutes) * 60 + SpinValue(page, kDetailsTurnSeconds)) * 1000;
    // Only the time that the current kind uses is checked. For a standard game, 0 minutes 45
    // seconds gives 45000, which is below 60000, so the message appears and 60000 is stored.
    if (run->record.kind == kTournamentStandard && game < kMinGameTime) {
        ShowMessageBoxOver(LoadText2(kTextGameTimeTooShort), MB_OK, page);
        game = kMinGameTime;
    }
    if (run->record.kind == kTournamentDuplicate && turn < kMinTurnTime) {
        ShowMessageBoxOver(LoadText2(kTextTurnTimeTooShort), MB_OK, page);
        turn = kMinTurnTime;
    }
    run->record.gameTime = game;
    run->record.turnTime = turn;
    GetDlgItemTextA(page, kDetailsTitle, run->record.title, kTournamentTitleSize);
    GetDlgItemTextA(page, kDetailsDescription, run->record.description, kTournamentDescriptionSize);
    return true;
}

// ---- Type

int ChosenCount(const WizardRun* run) {
    int n = 0;
    for (const ParticipantEntry& entry : run->entries) n += entry.chosen && entry.kind == kParticipantComputer;
    return n + run->chosenHumans;
}

void EnterType(WizardRun* run, HWND page) {
    Check(page, kTypeRoundRobin, !run->record.swiss);
    Check(page, kTypeSwiss, run->record.swiss != 0);
    Check(page, kTypeRated, run->record.rated != 0);
    Check(page, kTypeHidden, false);
}

bool LeaveType(WizardRun* run, HWND page) {
    // Personalities may already be chosen here, when the user comes back from a later page.
    if (Checked(page, kTypeRoundRobin) && ChosenCount(run) > kMaxParticipants) {
        ShowMessageBoxOver(LoadText2(kTextTooManyPlayers), MB_OK, page);
        Check(page, kTypeRoundRobin, false);
        Check(page, kTypeSwiss, true);
        return false;
    }
    run->record.swiss = Checked(page, kTypeSwiss) ? 1 : 0;
    run->record.rated = Checked(page, kTypeRated) ? 1 : 0;
    run->record.hiddenOpponents = Checked(page, kTypeHidden) ? 1 : 0;
    run->maxParticipants = kMaxParticipants;
    return true;
}

// ---- Opponents

void FillOpponentLists(WizardRun* run, HWND page) {
    SendDlgItemMessageA(page, kOpponentsChosen, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessageA(page, kOpponentsAvailable, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < run->entries.size(); ++i) {
        const ParticipantEntry& entry = run->entries[i];
        if (entry.kind != kParticipantComputer) continue;
        const int list = entry.chosen ? kOpponentsChosen : kOpponentsAvailable;
        const LRESULT at = SendDlgItemMessageA(page, list, LB_ADDSTRING, 0,
                                               reinterpret_cast<LPARAM>(EntryLine(entry).c_str()));
        // Each line carries its index in entries as item data. Code must find the entry through
        // this value, because a line's position in the box says nothing about its place in
        // entries.
        SendDlgItemMessageA(page, list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
}

int ListCount(HWND page, int list) {
    return static_cast<int>(SendDlgItemMessageA(page, list, LB_GETCOUNT, 0, 0));
}

void RefreshOpponentButtons(WizardRun* run, HWND page) {
    const int chosen = ListCount(page, kOpponentsChosen);
    // One place stays reserved for the user: with a limit of 21 and one human, Add is disabled
    // once 20 personalities are chosen.
    Enable(page, kOpponentsAdd, chosen < run->maxParticipants - run->chosenHumans && ListCount(page, kOpponentsAvailable) > 0);
    Enable(page, kOpponentsRemove, chosen > 0);
    Enable(page, kOpponentsCard, ListCount(page, kOpponentsAvailable) > 0);
}

void EnterOpponents(WizardRun* run, HWND page) {
    FillOpponentLists(run, page);
    SendDlgItemMessageA(page, kOpponentsAvailable, LB_SETCURSEL, 0, 0);
    RefreshOpponentButtons(run, page);
}

// Moves the selected entry of one list to the other.
void MoveOpponent(WizardRun* run, HWND page, bool add) {
    const int from = add ? kOpponentsAvailable : kOpponentsChosen;
    const LRESULT line = SendDlgItemMessageA(page, from, LB_GETCURSEL, 0, 0);
    // The room test is repeated here because a double click on the available list reaches this
    // function without passing through the Add button and its disabled state. Removing needs no
    // room.
    const bool room = !add || ListCount(page, kOpponentsChosen) < run->maxParticipants - run->chosenHumans;
    if (line == LB_ERR || !room) {
        PlaySoundEffect(kSoundRefused, 0);
        return;
    }
    const size_t index = static_cast<size_t>(SendDlgItemMessageA(page, from, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
    // Guards the vector access; LB_ERR converted to size_t is a huge value and ends here too.
    if (index >= run->entries.size()) return;
    run->entries[index].chosen = add;
    run->chosenPersonalities += add ? 1 : -1;
    FillOpponentLists(run, page);
    // The moved entry stays selected in its new list.
    const int to = add ? kOpponentsChosen : kOpponentsAvailable;
    for (int i = 0; i < ListCount(page, to); ++i)
        if (static_cast<size_t>(SendDlgItemMessageA(page, to, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == index)
            SendDlgItemMessageA(page, to, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    // The source list selects its first line again, so repeated clicks on the same button keep
    // moving entries. On an emptied list this selects nothing, and the next move ends at the
    // LB_ERR test.
    SendDlgItemMessageA(page, from, LB_SETCURSEL, 0, 0);
    RefreshOpponentButtons(run, page);
}

void ShowOpponentCard(WizardRun* run, HWND page) {
    PlaySoundEffect(kSoundOk, 0);
    // The card works from the selection in the available list only, which is why its button is
    // enabled by that list's count. The name is handed over before the card is opened.
    const LRESULT line = SendDlgItemMessageA(page, kOpponentsAvailable, LB_GETCURSEL, 0, 0);
    if (line == LB_ERR) return;
    const size_t index =
        static_cast<size_t>(SendDlgItemMessageA(page, kOpponentsAvailable, LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
    if (index >= run->entries.size()) return;
    SetPersonalityCardName(run->entries[index].name.c_str());
    ShowPersonalityCard(page);
}

// Fixes who takes part. It has to run before FinishWizard, since this is where the user's entry
// becomes chosen; without it the user would be left out of the tournament.
bool LeaveOpponents(WizardRun* run, HWND page) {
    // The user takes part, with the rating of the tournament's rated mode.
    ParticipantEntry& me = run->entries.front();
    me.chosen = true;
    const bool duplicate = run->record.kind == kTournamentDuplicate;
    me.rating = me.ratedRatings[duplicate ? 1 : 0];
    // Duplicate has no type page, so a rated mark left from an earlier pass as a standard
    // tournament is cleared here.
    if (duplicate) run->record.rated = 0;
    // The chosen personalities are the lines of the chosen list.
    for (ParticipantEntry& entry : run->entries)
        if (entry.kind == kParticipantComputer) entry.chosen = false;
    // The flags and the count are rebuilt from the list box, so they agree with what the user sees
    // even if they had drifted apart.
    run->chosenPersonalities = 0;
    for (int i = 0; i < ListCount(page, kOpponentsChosen); ++i) {
        const size_t index = static_cast<size_t>(SendDlgItemMessageA(page, kOpponentsChosen, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (index < run->entries.size()) {
            run->entries[index].chosen = true;
            ++run->chosenPersonalities;
        }
    }
    // With the user added, an even number of personalities makes an odd field: 4 + 1 = 5, which a
    // Swiss tournament refuses here, while 5 + 1 = 6 passes. The test is skipped when stepping
    // back, so the user is not trapped on the page.
    if (!duplicate && run->record.swiss && run->chosenPersonalities % 2 == 0 &&
        GetWizardPendingStep() != WIZARD_STEP_BACK) {
        ShowMessageBoxOver(LoadText2(kTextSwissNeedsEven), MB_OK, page);
        return false;
    }
    return true;
}

// ---- Summary

struct RoundsRange {
    int initial, minimum, maximum;
};

// Gives the starting value and limits of the rounds field for n participants. Duplicate is tested
// first because SelectKind leaves the swiss flag as it was, so it may still be set from an earlier
// standard choice.
RoundsRange RangeOf(const Tournament& t, int n) {
    if (t.kind == kTournamentDuplicate) return {3, 1, 1000};
    if (t.swiss) {
        // The maximum never falls below 3, which is also the minimum. For n = 10: 8192 / 5 = 1638
        // and 10 - 3 = 7, so at most 7 rounds. For n = 5 the smaller value is 2, which is raised
        // to 3.
        int maximum = n < 5 ? 3 : std::max(3, std::min(8192 / std::max(1, n / 2), n - 3));
        return {3, 3, maximum};
    }
    // One cycle lets every pair meet once. For n = 6 that is 6 * 5 / 2 = 15 games, and 8192 / 15 =
    // 546 cycles at most, which keeps the total within 8192. Fewer than three participants skip
    // the division, so it never divides by zero.
    const int perCycle = n * (n - 1) / 2;
    return {4, 1, n < 3 || perCycle <= 0 ? 8192 : 8192 / perCycle};
}

int GamesOf(const Tournament& t, int n, int rounds) {
    const int64_t total = TournamentPairingsTotal(t.kind, t.swiss, rounds, n);
    // A negative total means no valid pairing count and is shown as 0 games. FinishWizard tests
    // the same total itself and stops on a negative one.
    return total < 0 ? 0 : static_cast<int>(total);
}

void ShowGames(WizardRun* run, HWND page) {
    SetDlgItemInt(page, kSummaryGames,
                  static_cast<UINT>(GamesOf(run->record, ChosenCount(run), SpinValue(page, kSummaryRounds))), FALSE);
}

// Describes the tournament from the record and the chosen entries, then sets up the rounds field.
// The range and starting value are set anew on each entry, because the kind or the number of
// participants may have changed since.
void EnterSummary(WizardRun* run, HWND page) {
    const Tournament& t = run->record;
    const int n = ChosenCount(run);
    char text[300];
    if (t.kind == kTournamentStandard) {
        // Each text is copied: the loader gives one shared buffer.
        const std::string kind = LoadText2(t.swiss ? kTextSwissTournament : kTextChampionship);
        const std::string rated = LoadText2(t.rated ? kTextRatedWord : kTextUnratedWord);
        std::snprintf(text, sizeof text, "%s %s", kind.c_str(), rated.c_str());
        SetDlgItemTextA(page, kSummaryKind, text);
    } else {
        SetDlgItemTextA(page, kSummaryKind, "");
    }
    // The loaded text is itself the format string, so it must contain no more than one conversion,
    // and that one for an int.
    std::snprintf(text, sizeof text, LoadText2(kTextPlayers), n);
    std::string players = text;
    if (t.hiddenOpponents) players += std::string(" (") + LoadText2(kTextHiddenOpponents) + ")";
    SetDlgItemTextA(page, kSummaryPlayers, players.c_str());
    char time[64];
    const int ms = t.kind == kTournamentDuplicate ? t.turnTime : t.gameTime;
    std::snprintf(time, sizeof time, "%d mn %d s", ms / 60000, ms / 1000 % 60);
    std::snprintf(text, sizeof text, t.kind == kTournamentDuplicate ? "Duplicate : %s / coup" : "Standard : %s / partie .",
                  time);
    SetDlgItemTextA(page, kSummaryTime, text);
    const RoundsRange range = RangeOf(t, n);
    SendDlgItemMessageA(page, kSummaryRounds, SKLR_MSG_SPIN_RANGE, static_cast<WPARAM>(-1),
                        MAKELONG(range.minimum, range.maximum));
    SetDlgItemInt(page, kSummaryRounds, static_cast<UINT>(range.initial), FALSE);
    ShowGames(run, page);
}

bool LeaveSummary(WizardRun* run, HWND page) {
    const RoundsRange range = RangeOf(run->record, ChosenCount(run));
    // The typed number is limited again here, whatever the control let through. An empty field
    // reads as 0 and becomes the minimum.
    run->record.rounds = std::clamp(SpinValue(page, kSummaryRounds), range.minimum, range.maximum);
    return true;
}

// ---- The frame's callbacks

BOOL ValidatePage(HWND page, int index, void* data) {
    // The index counts within the current page table, so PageId decides which Leave function
    // applies. A false result refuses the step.
    auto* run = static_cast<WizardRun*>(data);
    switch (PageId(index)) {
    case kPageDetails: return LeaveDetails(run, page);
    case kPageType: return LeaveType(run, page);
    case kPageOpponents: return LeaveOpponents(run, page);
    case kPageSummary: return LeaveSummary(run, page);
    default: return TRUE;
    }
}

// Last check before the tournament is made. It shows one message for the first rule broken, and
// the caller leaves the dialog open so that the user can correct the entries.
bool CheckParticipants(const WizardRun* run, HWND page, int n) {
    const Tournament& t = run->record;
    int refusal = 0;
    if (t.kind == kTournamentDuplicate) {
        if (n < kMinParticipants) refusal = kTextDuplicateTooFew;
        else if (n > kMaxParticipants) refusal = kTextTooManyPlayers;
        else if (t.rounds % 2 == 0) refusal = kTextDuplicateOddRounds;
    } else if (t.swiss) {
        // Every kind holds at most 21 participants.
        if (n < kMinParticipants) refusal = kTextSwissTooFew;
        else if (n > kMaxParticipants) refusal = kTextTooManyPlayers;
    } else {
        if (n < kMinParticipants) refusal = kTextRoundRobinTooFew;
        else if (n > kMaxParticipants) refusal = kTextTooManyPlayers;
    }
    if (refusal) ShowMessageBoxOver(LoadText2(refusal), MB_OK, page);
    return refusal == 0;
}

// Builds the participants from the chosen entries and hands the tournament to the room. The three
// early returns come before anything is written to the room, so a refusal leaves its tournament as
// it was and the dialog open.
void FinishWizard(HWND page, int, void* data) {
    auto* run = static_cast<WizardRun*>(data);
    std::vector<TournamentPlayer> participants;
    for (const ParticipantEntry& entry : run->entries) {
        if (!entry.chosen) continue;
        // Ids start at 1 and follow the order of entries, so the user, being first, gets 1.
        const int id = static_cast<int>(participants.size()) + 1;
        const bool computer = entry.kind == kParticipantComputer;
        TournamentPlayer p = MakeTournamentPlayer(entry.name.c_str(), id, entry.kind,
                                                  computer ? entry.personality.storedRating : entry.rating);
        if (computer) p.personality = entry.personality;
        participants.push_back(p);
    }
    const int n = static_cast<int>(participants.size());
    if (!CheckParticipants(run, page, n)) return;
    Tournament* room = GetChampionshipTournament();
    if (!room) return;
    Tournament& t = run->record;
    const int64_t total = TournamentPairingsTotal(t.kind, t.swiss, t.rounds, n);
    if (total < 0) return;
    // The counters are reset in the record before it is copied to the room as a whole.
    t.participantCount = n;
    t.pairingsTotal = static_cast<int32_t>(total);
    t.currentRound = 0;
    t.swissRoundsPaired = 0;
    t.gamesPlayed = 0;
    *room = t;
    // The list is assigned after the record copy, which would otherwise overwrite it.
    // SizeTournamentArrays comes last, once the counts and participants are in place and the old
    // pairings and captions are gone.
    room->participants = participants;
    room->pairings.clear();
    room->captions.clear();
    SizeTournamentArrays(room);
    // IDOK is the one result on which CreateTournament goes on to pair and save.
    EndDialog(run->dialog, IDOK);
}

void CancelWizard(HWND, int, void* data) {
    EndDialog(static_cast<WizardRun*>(data)->dialog, IDCANCEL);
}

// One procedure serves all the pages and tells them apart by the wizard's current index. That
// index must already name the new page when its WM_INITDIALOG arrives, or the wrong Enter function
// would fill it.
INT_PTR CALLBACK TournamentPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    WizardRun* run = s_pRun;
    if (!run) return FALSE;
    const int id = PageId(GetWizardPage());
    switch (message) {
    case WM_INITDIALOG:
        switch (id) {
        case kPageDetails: EnterDetails(run, page); break;
        case kPageType: EnterType(run, page); break;
        case kPageOpponents: EnterOpponents(run, page); break;
        case kPageSummary: EnterSummary(run, page); break;
        default: break;
        }
        (void)lParam;
        return TRUE;
    case WM_COMMAND: {
        const int control = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (control == kHelpCommand) {
            SendMessageA(GetPaneWindow(PANE_MAIN_WINDOW), WM_COMMAND, kHelpCommand, 0);
            return TRUE;
        }
        if (id == kPageDetails && (control == kDetailsStandard || control == kDetailsDuplicate) && code == BN_CLICKED) {
            PlaySoundEffect(kSoundRadio, 0);
            SelectKind(run, page, control == kDetailsDuplicate);
            return TRUE;
        }
        if (id == kPageType && control == kTypeRated && code == BN_CLICKED) {
            PlaySoundEffect(Checked(page, kTypeRated) ? kSoundChecked : kSoundCleared, 0);
            return TRUE;
        }
        if (id == kPageOpponents) {
            if (control == kOpponentsAdd || (control == kOpponentsAvailable && code == LBN_DBLCLK)) {
                MoveOpponent(run, page, true);
                return TRUE;
            }
            if (control == kOpponentsRemove || (control == kOpponentsChosen && code == LBN_DBLCLK)) {
                MoveOpponent(run, page, false);
                return TRUE;
            }
            if (control == kOpponentsCard) {
                ShowOpponentCard(run, page);
                return TRUE;
            }
        }
        // The number of games follows each edit of the rounds field, before the value is limited
        // by LeaveSummary.
        if (id == kPageSummary && control == kSummaryRounds && code == EN_CHANGE) {
            ShowGames(run, page);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

INT_PTR CALLBACK TournamentWizardProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* run = reinterpret_cast<WizardRun*>(lParam);
        // Must be set before StartWizard, because the pages find their run only through this
        // pointer.
        s_pRun = run;
        run->dialog = dialog;
        SetWindowCursor(GetPaneWindow(PANE_MAIN_WINDOW), CURSOR_BUSY);
        for (DLGPROC& procedure : run->procedures) procedure = TournamentPageProc;
        WizardDescriptor& d = run->descriptor;
        d.instance = GetProgramInstance();
        d.pageParent = GetDlgItem(dialog, kWizardFrame);
        d.templates = run->pages;
        d.procedures = run->procedures;
        d.nextId = kWizardNext;
        d.backId = kWizardBack;
        d.finishId = kWizardFinish;
        d.cancelId = kWizardCancel;
        d.titleWindow = dialog;
        d.titleControl = kWizardTitle;
        d.pageCount = kPageCount;
        d.userData = run;
        d.validate = ValidatePage;
        d.finish = FinishWizard;
        d.cancel = CancelWizard;
        CenterWindow(dialog, GetPaneWindow(PANE_MAIN_WINDOW));
        // Reads the personality files under the busy cursor, and before the first page opens, so
        // that the entries are there for the later pages.
        BuildParticipantList(run);
        SetWindowCursor(GetPaneWindow(PANE_MAIN_WINDOW), CURSOR_ARROW);
        SetWizard(&d);
        StartWizard();
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kHelpCommand) SendMessageA(GetPaneWindow(PANE_MAIN_WINDOW), WM_COMMAND, kHelpCommand, 0);
        return FALSE;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the system command internally, so they are masked off
        // before comparing. Closing this way returns 0, which CreateTournament treats like a
        // cancel.
        if ((wParam & 0xFFF0) == SC_CLOSE || (wParam & 0xFFF0) == SC_DEFAULT) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // Detaches the wizard from the descriptor, which lives in the run on CreateTournament's
        // stack and disappears soon after the dialog.
        SetWizard(nullptr);
        s_pRun = nullptr;
        return FALSE;
    default: return FALSE;
    }
}

} // namespace

// Runs the wizard and completes the tournament it leaves in the room. Returns true only after a
// successful save. Every return after the class registration has to unregister it.
bool CreateTournament(HWND) {
    HINSTANCE instance = GetProgramInstance();
    RegisterWizardClass(instance);
    WizardRun run;
    const INT_PTR result = RunModalDialog(instance, kWizardTemplate, GetPaneWindow(PANE_MAIN_WINDOW),
                                          TournamentWizardProc, reinterpret_cast<LPARAM>(&run));
    Tournament* t = GetChampionshipTournament();
    if (result != IDOK || !t) {
        UnregisterWizardClass(instance);
        return false;
    }
    // Only standard tournaments are paired here: the first round for Swiss, the whole schedule
    // call for a round robin. This comes before the save, so the pairings already belong to the
    // tournament at that point.
    if (t->kind == kTournamentStandard) {
        if (t->swiss)
            PairSwissRound(t);
        else
            PairRoundRobin(t);
        UpdateTournamentMenu();
    }
    const UserRecord* user = GetCurrentUserRecord();
    // Any user language other than 1, or no user at all, gives 0.
    t->language = user && user->language == 1 ? 1 : 0;
    if (!SaveNewTournament(t->title)) {
        UnregisterWizardClass(instance);
        return false;
    }
    StopVoicePlayback();
    // Marked as loaded and requested to start only after the save has succeeded.
    t->loaded = 1;
    SetTournamentStartRequest();
    UnregisterWizardClass(instance);
    return true;
}
