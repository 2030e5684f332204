// The tournament record: its participants, pairings and captions, the result codes a pairing
// holds, and the tournament file (.LXT) with its adjourned copies (.ADT).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/windows.h"
#include "players/personality.h"
#include "shell/random.h" // SeedRandom and RandomBelow; the run-time rand is LxRand (0 to 32767)

class CGame;

// ---- Result codes of a game record and of a pairing

enum GameResultCode : int32_t {
    kResultNotPlayed = -2,
    kResultUnfinishedOld = -1, // read from a file: an unfinished game
    kResultNone = 0,           // not finished; in a pairing: the game in progress at a plain save
    kResultSecondWon = 1,
    kResultFirstWon = 2,
    kResultDraw = 3,
    kResultFirstResigned = 4,
    kResultSecondResigned = 5,
    kResultFirstLostOnTime = 6,
    kResultSecondLostOnTime = 7,
    kResultUnfinished = 8, // adjourned
    kResultInterrupted = 9,
    kResultDisconnected = 10,
    kResultDuplicateResigned = 11, // a human resigned a Duplicate tournament game
};
// Who won a finished game: 1 the first player, 2 the second, 0 a draw, -1 no winner (codes outside
// 1 to 7).
int ResultWinnerSide(int code);
// Whether a pairing's code is a booked result (anything but not played, unfinished and in progress).
bool PairingHasResult(int code);

// ---- The records

constexpr size_t kTournamentRecordSize = 384;
constexpr size_t kTournamentPlayerSize = 3336;
constexpr size_t kPairingSize = 8;
constexpr int kCaptionSize = 80;
constexpr int kTournamentTitleSize = 32;
constexpr int kTournamentDescriptionSize = 256;
constexpr int kParticipantNameSize = 32;
constexpr int kMinParticipants = 2;
constexpr int kMaxParticipants = 21;
constexpr int kTournamentPathSize = MAX_PATH;

// `ChampionshipRoomStep`: the championship room's step.
enum ChampionshipRoomStep : int32_t {
    kRoomStepIdle = 0,
    kRoomStepNextPairing = 1,
    kRoomStepStarting = 3,
    kRoomStepPlaying = 4,
    kRoomStepGameOver = 5,
};

constexpr int32_t kTournamentStandard = 0;  // classic games between two participants
constexpr int32_t kTournamentDuplicate = 1; // one game with every participant
constexpr int32_t kParticipantHuman = 0;
constexpr int32_t kParticipantComputer = 1;
constexpr int32_t kSideFirst = 1;
constexpr int32_t kSideSecond = 2;
constexpr int32_t kSideDueCompulsory = 0x100; // in a side due, beside its side in the low byte

// Tournament scores count tenths of a point.
constexpr int32_t kPointsWin = 10;
constexpr int32_t kPointsDraw = 5;
constexpr int32_t kPointsBye = 10;

// One participant (3336 bytes in the file, in this order).
struct TournamentPlayer {
    PersonalityRecord personality; // a human's holds no personality
    char name[kParticipantNameSize];
    int32_t id; // 1 to n, fixed for the tournament
    int32_t wins;
    int32_t losses;
    int32_t draws;
    int32_t games;
    int32_t score;          // tenths of a point
    int32_t duplicateTotal; // the sum of the Duplicate game scores
    int32_t rating;
    int32_t kind;     // kParticipantHuman or kParticipantComputer
    int32_t byeRound; // the 1-based Swiss round of the bye, 0 for none
    int32_t paired;   // Swiss pairing work fields: paired this round, the opponent, the side,
    int32_t opponent; // and the side due (GetSideDue)
    int32_t side;
    int32_t sideDue;
};
static_assert(sizeof(TournamentPlayer) == kTournamentPlayerSize);

// One game between two participants: the first plays first (player 1). A free slot has ids 0.
struct Pairing {
    uint8_t first;
    uint8_t second;
    uint8_t reserved[2];
    int32_t result; // GameResultCode; kResultNotPlayed until played
};
static_assert(sizeof(Pairing) == kPairingSize);

// "<first>\t <contre> <second>", one per pairing slot.
struct TournamentCaption {
    char text[kCaptionSize];
};

// The tournament (384 bytes in the file: these fields in order, then three pointer slots written
// as zero). In memory the arrays are owned vectors: participants.size() is participantCount,
// captions.size() is pairingsTotal, and pairings.size() is pairingsTotal in a Standard
// tournament and 0 in a Duplicate one.
struct Tournament {
    int32_t step = kRoomStepIdle; // ChampionshipRoomStep
    int32_t kind = kTournamentStandard;
    char title[kTournamentTitleSize] = {};
    char description[kTournamentDescriptionSize] = {};
    int32_t language = 0; // 0 English, 1 French
    int32_t participantCount = 0;
    int32_t pairingsTotal = 0;
    int32_t gamesPlayed = 0;
    int32_t rounds = 0;       // Swiss rounds, round-robin cycles or Duplicate games
    int32_t currentRound = 0; // rounds completed; Duplicate: games finished
    int32_t swissRoundsPaired = 0;
    int32_t swiss = 0;
    int32_t rated = 0;
    int32_t hiddenOpponents = 0;
    int32_t autoPlay = 0;
    int32_t loaded = 0;
    int32_t running = 0;
    int32_t adjourned = 0;
    int32_t starting = 0;
    int32_t restoredGame = 0;
    int32_t timingMode = 1;
    int32_t gameTime = 1500000;
    int32_t turnTime = 180000;

    std::vector<TournamentPlayer> participants;
    std::vector<Pairing> pairings;
    std::vector<TournamentCaption> captions;
};

// A participant all zero but its name, id, kind and rating (the personality as constructed).
TournamentPlayer MakeTournamentPlayer(const char* name, int id, int kind, int rating);
// The pairings total of a tournament: rounds x n / 2 (Swiss), rounds x n (n - 1) / 2 (round
// robin) or rounds (Duplicate); -1 when it does not fit a 32-bit count.
int64_t TournamentPairingsTotal(int kind, int swiss, int rounds, int participants);
// Gives the record its arrays for its count and total: participants kept, new pairings free with
// result kResultNotPlayed (Standard only), new captions empty.
void SizeTournamentArrays(Tournament* tournament);

// `FindParticipant`: with a name, the first participant whose name equals it (case-sensitive);
// else the participant whose id field is id; none for no match or an id outside 1 to n.
TournamentPlayer* FindParticipant(Tournament* tournament, int id, const char* name);
const TournamentPlayer* FindParticipant(const Tournament* tournament, int id, const char* name);
// The participant that round-robin and Duplicate code reaches by position id - 1, Swiss code by
// id (the Swiss standings move the records); none when out of range.
TournamentPlayer* PairingParticipant(Tournament* tournament, int id);

// The championship room's tournament (its room state), or none before the room's first entry.
Tournament* GetChampionshipTournament();

// `CurrentTournamentPath`: the tournament's own .LXT file, empty when there is none.
// `CurrentPairingIndex`: the pairing being played.
extern char CurrentTournamentPath[kTournamentPathSize];
extern int32_t CurrentPairingIndex;

// ---- The tournament file

constexpr size_t kTournamentPathField = 128; // the home path's first 128 bytes
constexpr size_t kTournamentMarkerOffset = 128;
constexpr size_t kTournamentTabOffset = 129;
constexpr size_t kTournamentIndexOffset = 130;
constexpr size_t kTournamentRecordOffset = 134;
constexpr size_t kTournamentPlayersOffset = 518;
constexpr uint8_t kTournamentMarker = 0x1A;
constexpr uint8_t kTournamentTab = 0x09;
constexpr char kTournamentExtension[] = ".LXT";
constexpr char kAdjournedTournamentExtension[] = "ADT";

constexpr int kTextCannotOpenFile = 2123;
constexpr int kTextCannotCreateTournament = 2124;
constexpr int kTextInvalidFileFormat = 2127;
constexpr int kTextTournamentDamaged = 2128;
constexpr int kTextLoadOutOfMemory = 2131;
constexpr int kTextOtherUsersTournament = 3069;
constexpr int kTextOtherLanguageTournament = 3042;

// The file image of a tournament without its game: the home path's first 128 bytes, 0x1A, a tab,
// the pairing index (0 when it names no pairing slot), the record, the participants, the
// pairings (Standard only) and the captions.
void BuildTournamentImage(const Tournament& tournament, int32_t pairingIndex, const char* homePath,
                          std::vector<uint8_t>* image);

// What the reader found beside the record: the pairing index, the embedded home path (as stored,
// cut at its terminator; full when it was longer than the field), where the game image starts.
struct TournamentImageInfo {
    int32_t pairingIndex = 0;
    std::string homeField;
    bool homeFieldFull = false; // 128 bytes without terminator: the home path was longer
    size_t gameOffset = 0;
    size_t gameSize = 0; // 0: no game in progress
};
// Reads an image into out and info: 0, or the text of the refusal (2127 for a second marker byte
// other than a tab, 2128 for a damaged file: a count, total, index, id, result, terminator or flag
// out of its range, or a file shorter than its record announces). Out is changed only on 0.
int ParseTournamentImage(const uint8_t* data, size_t size, Tournament* out, TournamentImageInfo* info);
// Whether the tournament may be loaded by this user: 0, 3069 when a human participant's name is
// not userName (ignoring case), 3042 when its language is not language.
int CheckTournamentOwner(const Tournament& tournament, const char* userName, int language);

// `SaveTournamentFile`: writes the championship room's tournament (and, when adjourning or a game
// is running, the room's game) to CurrentTournamentPath, or adjourning to a free adjourned copy
// beside it; 1 when written, 0 on failure (text 2124 shown). The file is written whole through a
// temporary file.
int SaveTournamentFile(int adjourn);
// The same for a given record and game (game may be none for a plain save without a running game);
// the path written goes to writtenPath when given.
int WriteTournamentFile(Tournament* tournament, CGame* game, int adjourn, std::string* writtenPath = nullptr);

// `LoadTournamentFile` (path or none, target record or none, target game or none): 1 when loaded.
// No path: the open dialog asks (file type 5). No target: the room's tournament once the file has
// passed its checks and room 2 is current (0 when the room has no record). No target game:
// a game found in the file is built, registered for room 2 and made current. Every refusal shows
// its text and changes nothing; CurrentTournamentPath becomes the path loaded, or for an adjourned
// copy the tournament file it belongs to (its embedded path, once checked); an adjourned copy
// whose pairing already has a result in its tournament file is refused.
int LoadTournamentFile(const char* path, Tournament* target, CGame* targetGame);

// Adjourned copies: "<name>.LXT" gives "<name>.ADT", then "<name> (2).ADT", ... beside it (the first
// ".LXT" of the file name, exact case, is replaced; a name without it gets the extension appended).
// The first free name.
std::string AdjournedTournamentPath(const char* homePath);
// Copy number of adjournedName as an adjourned copy of homeName (both file names without folder):
// 1 for the plain copy, n for " (n)", 0 when it is not one.
int AdjournedCopyNumber(const std::string& homeName, const std::string& adjournedName);
// The tournament file an adjourned copy at adtPath belongs to, from its embedded home field: in
// the copy's folder, a tournament file whose copies are named like adtPath. False when the field
// does not name one.
bool AdjournedCopyHome(const char* adtPath, const TournamentImageInfo& info, std::string* homePath);
// The existing adjourned copies of a tournament file, newest first (by modification time, then
// copy number).
std::vector<std::string> ListAdjournedCopies(const char* homePath);
// Loads the newest adjourned copy of the tournament file as LoadTournamentFile does; on success
// every copy of it is deleted. 1 when loaded.
int LoadNewestAdjournedTournament(const char* homePath, Tournament* target, CGame* targetGame);
// Deletes the tournament file of a completed tournament and its adjourned copies, and forgets
// CurrentTournamentPath.
void DeleteTournamentFile();
