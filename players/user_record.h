// The user record: one person's profile as the game keeps it in memory, its file form
// "<Users>\<name>\<name>.usr" read and written field by field, and the head-to-head records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kUserNameSize = 32;
constexpr int kUserDisplayNameSize = 128;
constexpr int kUserAboutSize = 512;
// The about text as typed: one byte of the field stays for its terminator.
constexpr int kUserAboutLength = kUserAboutSize - 1;
constexpr int kUserFilePathSize = 260;
constexpr int kPlayRecordDateSize = 64;
constexpr int kPlayRecordWordSize = 32;
constexpr int kUserReservedPairs = 100;
constexpr int kUserReservedCounters = 4;
constexpr int kUserReservedTable = 600;
constexpr int kOpponentNameSize = 32;

// The nine result slots of a profile.
constexpr int kPlayRecordSlots = 9;
constexpr int kSlotPlayClassic = 0;
constexpr int kSlotPlayDuplicate = 1;
constexpr int kSlotRatedClassic = 3;
constexpr int kSlotRatedDuplicate = 4;
constexpr int kSlotRatedType7 = 5;
constexpr int kSlotNetworkClassic = 6;
constexpr int kSlotNetworkDuplicate = 7;

// The rating of slots 3 and 4 of a profile whose file is missing.
constexpr int kMissingProfileRating = 1500;

// Ratings, bests and results of one kind of game (264 bytes in the profile file).
struct PlayRecord {
    int32_t rating;
    int32_t bestRating;
    char bestRatingDate[kPlayRecordDateSize];
    int32_t bestScore;
    char bestScoreDate[kPlayRecordDateSize];
    char bestWord[kPlayRecordWordSize];
    int32_t bestWordScore;
    char bestWordDate[kPlayRecordDateSize];
    int32_t wins;
    int32_t losses;
    int32_t draws;
    int32_t games;
    int32_t ratedGames;
    int32_t reserved;
};
static_assert(sizeof(PlayRecord) == 264);

// The user's results against one opponent met in rated play (44 bytes in the file).
struct OpponentRecord {
    char name[kOpponentNameSize];
    int32_t wins;
    int32_t losses;
    int32_t draws;
};
static_assert(sizeof(OpponentRecord) == 44);

// One person's profile. Copies are whole: each holds its own opponents.
struct UserRecord {
    char name[kUserNameSize] = {};
    char displayName[kUserDisplayNameSize] = {};
    char about[kUserAboutSize] = {};
    int32_t language = 0;   // 0 English, 1 French
    int32_t playerKind = 0; // 0 human
    int32_t reservedPairs[kUserReservedPairs][2] = {};
    int32_t reservedCounters[kUserReservedCounters] = {};
    int32_t age = 0;
    int32_t sex = 0;   // 0 man, 1 woman
    int32_t level = 0; // 0 novice to 3 club member
    int32_t reservedTable[kUserReservedTable] = {};
    PlayRecord playRecords[6] = {};
    std::vector<OpponentRecord> opponents;
    PlayRecord laterPlayRecords[3] = {}; // slots 6 to 8
    char filePath[kUserFilePathSize] = {};
};

// Slot 0 to 8 of the record (slots 6 to 8 are the later block).
PlayRecord& PlayRecordSlot(UserRecord& record, int slot);
const PlayRecord& PlayRecordSlot(const UserRecord& record, int slot);

// ---- The profile file

// The file's fixed part, and each opponent after it.
constexpr size_t kUserFileFixedSize = 6288;
constexpr size_t kUserFileOpponentSize = 44;
// A profile meets at most this many opponents; a file claiming more is damaged.
constexpr int kMaxOpponentRecords = 10000;

// The file image of the record, in file order.
void BuildUserRecordImage(const UserRecord& record, std::vector<uint8_t>* image);
// Reads an image into record. False, leaving record as it was, when the image is not a whole
// profile: its length is not 6288 + 44 x n for the count n it holds, n is negative or above
// kMaxOpponentRecords, or the name is not a terminated text. A text field without its
// terminator gets one in its last byte; the bytes after a terminator are kept.
bool ParseUserRecordImage(const uint8_t* data, size_t size, UserRecord* record);
// Reads the image of the profile file of profile `name` (the name of its folder and file): as
// ParseUserRecordImage, and false too when the record's own name is not `name`, so a damaged name
// never makes the record another profile's.
bool ReadUserRecordImage(const uint8_t* data, size_t size, const char* name, UserRecord* record);

// Texts of the name rules.
constexpr int kTextNameMissing = 2430;
constexpr int kTextNameForbiddenCharacter = 2432;
constexpr int kTextNameTrailingDot = 2433;
constexpr int kTextNameReserved = 2167;
constexpr int kTextNameBad = 2436;

// 0 when name is acceptable, else the text of its fault, in this order: a character of
// \ / : * ? " < > | (2432), a leading full stop (2436), a trailing full stop (2433), a device
// name with or without extension (2167).
int ValidateUserName(const char* name);
// Whether name can name a profile's folder and files: 1 to 31 characters and no fault above.
bool IsSafeProfileName(const char* name);
// "<users>\<name>\<name>.usr" into path (kUserFilePathSize bytes); false, path empty, when the
// name is not safe or the path does not fit.
bool FormatUserRecordPath(const char* users, const char* name, char* path);
// The same in the Users folder; false too without an application state.
bool GetUserRecordPath(const char* name, char* path);

// Writes the record's profile file through a temporary file renamed over the old one, so a failed
// write keeps the previous file whole. False when the name is not safe, when the record was read
// from another file than its name's (filePath), or when any write fails.
bool WriteUserRecord(const UserRecord* record);

// Results of ReadUserRecord.
constexpr int kUserRecordConnected = 1;   // the connected user's own record was copied
constexpr int kUserRecordRead = 0;        // read from the profile file
constexpr int kUserRecordMissing = -1;    // no profile file
constexpr int kUserRecordUnreadable = -2; // the file exists but cannot be read, or is damaged

// Fills record with the profile of that name: a copy of the connected user's record when name
// is the connected user's (byte-wise), else the profile file, whose record must carry that name
// (ReadUserRecordImage); the record then keeps the file's path in filePath, the only file it is
// written to. On a negative result the record is left as it was.
int ReadUserRecord(const char* name, UserRecord* record);

// Outcomes of a rated game from the user's side.
constexpr int kOutcomeLoss = 0;
constexpr int kOutcomeWin = 1;
constexpr int kOutcomeDraw = 2;

// Counts the outcome against the opponent (an entry is added at the end for a new name, the name
// cut to 31 characters) and writes the profile file; false when the write failed.
bool RecordOpponentResult(UserRecord* record, const char* opponent, int outcome);

// ---- The connected user

// Copies record into the application's current record; none only empties its name. Nothing
// without an application state or a current record.
void SetCurrentUserRecord(const UserRecord* record);
// The language of the connected user's profile (0 English, 1 French); 0 without a user.
int GetCurrentUserLanguage();
