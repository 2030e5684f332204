// Rated games: the Elo calculation, the list of opponents offered, the remembered choice with its
// rating changes, the start of a rated game and the booking of its result.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/windows.h"
#include "players/personality.h"

class CGame;
struct UserRecord;

// The Elo rule: K and the scale of the expected score.
constexpr double kEloFactor = 15.0;
constexpr double kEloScale = 400.0;
constexpr int kLowestRating = 1;

// The new rating after a game: own + 15 x (S - E), S 1, 0 or 0.5 for outcome 1 (win), 0 (loss)
// and 2 (draw), E the logistic expectation; below 1 it is 1; truncated. 0 for another outcome.
// The two counts a caller passes do not enter the result.
int ComputeEloRating(int own, int opponent, int outcome, int ratedGames = 0, int otherCount = 0);

// ---- The rated-opponent list

struct RatedOpponentEntry {
    char displayName[260];
    int32_t kind;
    int32_t rating;
    char fileName[32];
};

constexpr int kMaxRatedOpponents = 100;
// Personalities offered are within this distance of the user's rating.
constexpr int kRatedOpponentRange = 400;
// The random opponent is drawn within this distance of the user's rating, limited to 500..2500.
constexpr int kRandomOpponentRange = 200;
constexpr int kRandomRatingLow = 500;
constexpr int kRandomRatingHigh = 2500;

// Adds the file's entry (every personality with all, else only those within 400 of the user's
// slot-3 rating); false when unreadable, out of range or the list is full.
bool ReadRatedOpponentEntry(const char* path, bool all);
// Rebuilds the list from "<Personalities folder>\*.ZVP", sorted by rating from highest, equal
// ratings by display name in byte order. Returns the count.
int LoadRatedOpponentList(bool all);
void FreeRatedOpponentList();
const std::vector<RatedOpponentEntry>& GetRatedOpponentList();
// The entry whose display name equals name ignoring case, blanks at both ends removed; -1.
int FindRatedOpponent(const char* name);
// A user's slot-3 (or with duplicate slot-4) rating, or a personality's rating read from its own
// file; kUnknownRating when there is no such profile or personality.
constexpr int kUnknownRating = -1;
int GetPlayerRating(const char* name, bool personality, bool duplicate);

// The dialog's line for an entry: the name alone for kind 129, else "name (rating)".
std::string RatedOpponentLine(const RatedOpponentEntry& entry);
// The name a line stands for: the text before " (".
std::string RatedOpponentNameOfLine(const char* line);

// ---- The remembered choice

struct RatedGameChoice {
    char opponent[32] = "";
    int opponentRating = 0;
    bool random = false;
    int changes[3] = {}; // by outcome: loss, win, draw
};
RatedGameChoice& GetRatedGameChoice();

// The three rating changes of the remembered choice for a game between own and opponent.
void PrecomputeRatingChanges(int own, int opponent);
// The random opponent: an entry of the list drawn among those strictly within 200 points of the
// user's rating (limited to 500..2500); selected (or -1) when none is there.
int DrawRandomOpponent(const std::vector<RatedOpponentEntry>& list, int userRating, int selected);
// Makes the entry the remembered opponent and works its rating changes out for own.
void ChooseRatedOpponent(const RatedOpponentEntry& entry, int own);

// ---- Starting and booking

// Texts of rated games.
constexpr int kTextRatedGameRules = 1949;
constexpr int kTextRatedDraw = 1952;
constexpr int kTextRatedWin = 1953;
constexpr int kTextRatedLoss = 1954;
constexpr int kTextRatingUp = 1955;
constexpr int kTextRatingDown = 1956;
constexpr int kTextRatingSame = 1957;
constexpr int kTextTournamentWin = 1972;
constexpr int kTextTournamentLoss = 1973;
constexpr int kTextTournamentDraw = 1974;
constexpr int kTextTournamentUp = 1975;
constexpr int kTextTournamentDown = 1976;
constexpr int kTextTournamentSame = 1977;
constexpr int kTextRatingUnknown = 21002;
constexpr int kTextNoPersonality = 21003;

// The flags of a rated game's template.
constexpr int32_t kRatedTemplateFlags = 0x30;

// Starts a rated classic game in the championship room against the remembered opponent, who
// plays with the computer settings of its own personality file. False without a user, when the
// user declines the rules, outside room 2, when the opponent's file cannot be read or no game
// starts.
bool StartRatedGame();

// The slot a rated game of that type is booked in (3, 4 or 5), or -1 for no booking.
int RatedSlotOfGameType(int gameType);
// The outcome from the rated player's side for a result code (1 to 7), the rated player being
// the first (or second) of the two; -1 for a code that books nothing.
int RatedOutcome(int resultCode, bool ratedIsFirst);

// Books the ended game: the profile's slot, bests, counters and head-to-head record, the result
// box. Tournament games (tournament set) compute the change from the opponent's refreshed rating
// and book the human given by ratedFirst; a rating that cannot be known books nothing but a box.
void ApplyRatedGameResult(CGame* game, bool tournament, bool ratedFirst);

// ---- The rated-game dialog

constexpr int kRatedGameDialog = 1566;
constexpr int kRatedUserRating = 394;
constexpr int kRatedOpponentBox = 422;
constexpr int kRatedPersonalityButton = 849;
constexpr int kRatedRandomBox = 355;
constexpr int kRatedOk = 870;
constexpr int kRatedCancel = 872;
constexpr int kTextRatedCaption = 2553;
constexpr int kTextCertificateOffer = 2233;
// The personality whose defeat earns a certificate.
constexpr char kCertificatePersonality[] = "Zelvanor";

// Runs the dialog over parent; with OK the championship room is asked to start the rated game
// (true). Without any personality OK stays disabled.
bool ShowRatedGameDialog(HWND parent);
// The rooms' form: over the main window; 1 with OK.
int ShowRatedGameDialog();
INT_PTR CALLBACK RatedGameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
