// The connected user's record: the profile fields as the game keeps them in memory.
#pragma once

#include <cstdint>

constexpr int kUserNameSize = 32;
constexpr int kUserDisplayNameSize = 128;
constexpr int kUserAboutSize = 512;
constexpr int kUserFilePathSize = 260;
constexpr int kPlayRecordDateSize = 64;
constexpr int kPlayRecordWordSize = 32;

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

struct OpponentRecord;

// One person's profile; the file form is read and written field by field by the profile store.
struct UserRecord {
    char name[kUserNameSize];
    char displayName[kUserDisplayNameSize];
    char about[kUserAboutSize];
    int32_t language; // 0 English, 1 French
    int32_t playerKind;
    int32_t reservedPairs[100][2];
    int32_t reservedCounters[4];
    int32_t age;
    int32_t sex;
    int32_t level;
    int32_t reservedTable[600];
    PlayRecord playRecords[6];
    int32_t opponentCount;
    OpponentRecord* opponents;
    PlayRecord laterPlayRecords[3]; // slots 6 to 8
    uint32_t spareListWord;
    void* spareList;
    char filePath[kUserFilePathSize];
};

// The language of the connected user's profile (0 English, 1 French); 0 without a user.
int GetCurrentUserLanguage();
