// What the championship room shows of a tournament: the wizard that creates one and its first
// save, the pairing list, the announcement, the results, crosstable and games dialogs, the same
// tables as clipboard text, and the printed report.
#pragma once

#include <string>

#include "platform/win32/windows.h"

struct Tournament;

// Dialog templates and their controls.
constexpr char kWizardTemplate[] = "IDD_TOURN_WIZARD";
constexpr int kWizardFrame = 295;
constexpr int kWizardNext = 296;
constexpr int kWizardBack = 297;
constexpr int kWizardFinish = 298;
constexpr int kWizardCancel = 299;
constexpr int kWizardTitle = 300;
constexpr int kPageDetails = 1569;
constexpr int kPageType = 1538;
constexpr int kPageOpponents = 1540;
constexpr int kPageSummary = 1544;
// Details.
constexpr int kDetailsTitle = 1593;
constexpr int kDetailsDescription = 1592;
constexpr int kDetailsStandard = 1081;
constexpr int kDetailsDuplicate = 1082;
constexpr int kDetailsPerGame = 1086;
constexpr int kDetailsPerMove = 1087;
constexpr int kDetailsGameMinutes = 1068;
constexpr int kDetailsGameSeconds = 1057;
constexpr int kDetailsTurnMinutes = 1064;
constexpr int kDetailsTurnSeconds = 1051;
// Type.
constexpr int kTypeRoundRobin = 303;
constexpr int kTypeSwiss = 304;
constexpr int kTypeRated = 306;
constexpr int kTypeHidden = 356;
// Opponents.
constexpr int kOpponentsChosen = 210;
constexpr int kOpponentsAvailable = 212;
constexpr int kOpponentsAdd = 1358;
constexpr int kOpponentsRemove = 1361;
constexpr int kOpponentsCard = 849;
// Summary.
constexpr int kSummaryKind = 438;
constexpr int kSummaryPlayers = 439;
constexpr int kSummaryTime = 443;
constexpr int kSummaryRounds = 305;
constexpr int kSummaryGames = 440;
// The pairing lists.
constexpr char kPairingListTemplate[] = "TournList";
constexpr char kDuplicateListTemplate[] = "TournListDupl";
constexpr int kPairingList = 207;
constexpr int kPairingAuto = 205;
constexpr int kPairingSelect = 294;
constexpr int kPairingCancel = 206;
constexpr int kPairingOk = 5796;
// Results, crosstable, games.
constexpr char kResultsTemplate[] = "IDD_TOURN_RESULTS";
constexpr char kCrosstableTemplate[] = "IDD_TOURN_CROSSTABLE";
constexpr char kGamesTemplate[] = "IDD_TOURN_GAMES";
constexpr int kResultsList = 347;
constexpr int kResultsCrosstable = 336;
constexpr int kResultsGames = 243;
constexpr int kResultsOk = 337;
constexpr int kCrosstableList = 357;
constexpr int kCrosstableCopy = 358;
constexpr int kGamesList = 292;
constexpr int kGamesOk = 293;

// Texts.
constexpr int kTextSwissNeedsEven = 3108;
constexpr int kTextTooManyPlayers = 2247;
constexpr int kTextSwissTooFew = 2249;
constexpr int kTextRoundRobinTooFew = 2254;
constexpr int kTextDuplicateTooFew = 3016;
constexpr int kTextDuplicateOddRounds = 3015;
constexpr int kTextGameTimeTooShort = 3037;
constexpr int kTextTurnTimeTooShort = 3038;
constexpr int kTextReplaceTournament = 2122;

// ---- The wizard

// Runs the wizard; when finished the room's tournament is the new one, paired, saved and asked to
// start. 1 when created and saved.
bool CreateTournament(HWND boardWindow);

// ---- The dialogs

// 1 when the new tournament was saved where the user chose.
int SaveNewTournament(const char* title);
// The name proposed for a new tournament's file, with today's date.
std::string ProposedTournamentName(const Tournament& tournament, int month, int day, int year);
// 0 when every pairing is played; else the pairing list's result (IDOK after a choice or Auto).
INT_PTR ShowPairingList();
void SelectUnplayedPairing(int k);
// The announcement of a game: -1 (the program has no such dialog), 1 for a Duplicate tournament.
int AnnounceGame(const char* first, const char* second, int resume);
void ShowTournamentResults();
void PrintTournamentReport();
// The standings, crosstable and games as text (Windows-1252, "\r\n" lines), and the clipboard
// command that copies it (1 when copied).
std::string BuildTournamentTablesText(Tournament* tournament);
int CopyTournamentTables(HWND owner);
// A participant's name as shown (text 2062 for a hidden computer opponent).
const char* ShownParticipantName(const Tournament* tournament, int participantIndex);
