// Computer personalities: the .ZVP record and file, the displayed rating, the personality list
// with its filters and order, and the chooser's check boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/move_record.h"
#include "platform/win32/windows.h"

class CPlayer;

// Kinds of personality.
constexpr int kPersonalityByName = 129; // the rated list shows its name alone; not in the chooser
constexpr int kPersonalityEngine = 132; // not in the chooser
constexpr int kPersonalityFixed = 178;  // its rating is never corrected; not in the chooser
constexpr int kPersonalityListed = 179; // the personalities of the chooser
// A rating measured against the speed base, corrected for the machine at run time.
constexpr int kRatingModeBenchmarked = 99;
constexpr int kPersonalityFormatNumber = 9;
// A listed rating above this drops the file.
constexpr int kMaxPersonalityRating = 10000;
// The full rating correction applies from this stored rating on.
constexpr double kFullCorrectionRating = 2500.0;
// Points per doubling of the machine's speed.
constexpr double kPointsPerSpeedDoubling = 50.0;

// The younger players' age bands.
constexpr int kAgeBand6To8 = 8;
constexpr int kAgeBand9To11 = 16;
constexpr int kAgeBand12To14 = 32;
constexpr int kAgeBand15To18 = 64;

constexpr int kPersonalityFileNameSize = 30;
constexpr int kPersonalityShortSize = 100;
constexpr int kPersonalityLongSize = 1000;
constexpr int kPersonalityDisplayNameSize = 30;
constexpr size_t kPersonalityFileSize = 3248;

// One personality, its file laid out field by field (3248 bytes).
struct PersonalityRecord {
    // Everything zero but the computer player's settings, which take their defaults.
    PersonalityRecord();

    uint8_t reserved0[36];
    int32_t formatNumber;
    int32_t kind;
    uint8_t reserved44[12];
    int32_t storedRating;
    int32_t speedBase; // the benchmark the rating was measured against
    uint8_t reserved64[16];
    int32_t ratingMode;
    uint8_t reserved84[100];
    int32_t gender; // 0 woman, 1 man
    int32_t ageBands;
    int32_t age;
    uint8_t reserved196[260];
    char fileName[kPersonalityFileNameSize]; // the picture's name; the file is it with "ZVP"
    char shortDescription[kPersonalityShortSize];
    char longDescription[kPersonalityLongSize];
    char ratingText[kPersonalityLongSize];
    uint8_t reserved2586[520];
    char displayName[kPersonalityDisplayNameSize];
    char nickname[kPersonalityDisplayNameSize];
    uint8_t padding[2];
    AIProfile aiProfile;
};
static_assert(sizeof(PersonalityRecord) == kPersonalityFileSize);

// The file image of a record.
void BuildPersonalityImage(const PersonalityRecord& record, std::vector<uint8_t>* image);
// Reads a whole file image (exactly 3248 bytes) into record; false, record unchanged, for any
// other size. A text without terminator gets one in its last byte.
bool ParsePersonalityImage(const uint8_t* data, size_t size, PersonalityRecord* record);

// Reads the personality file at path (a Windows path) into record; false, record unchanged,
// when it is missing or damaged.
bool ReadPersonalityPath(const char* path, PersonalityRecord* record);
// The personality file of a picture name: its extension (after the first full stop) becomes
// "ZVP"; false for a name that is not one plain file name (no folder, no leading full stop).
bool PersonalityFileName(const char* name, char* fileName, size_t size);
// Reads "<Personalities folder>\<name with ZVP>" into record; the dynamic rack-leave setting
// brings the rack leave with it. False, record as the caller prepared it, when the file is
// missing, damaged or the name is not a plain file name.
bool ReadPersonality(const char* name, PersonalityRecord* record);

// The rating corrected for this machine: kind 178 keeps its stored rating; a benchmarked rating
// moves by 50 points per doubling of the machine's speed over the speed base, scaled by the
// stored rating up to 2500; a speed base of 0 or less gives 0, a benchmark of 0 no correction.
// -1 without a record.
int PersonalityRating(const PersonalityRecord* record);
// The rating every list shows: the stored one for kind 178, for the "Rafe - " files and for the
// " - Age " family (by file name or display name); else PersonalityRating, the stored rating when
// that gives 0 or less.
int ListedPersonalityRating(const PersonalityRecord& record, const char* fileName);

// ---- The personality list

// One entry of the list.
struct PersonalityEntry {
    char displayName[260];
    int32_t kind;
    int32_t rating;
    int32_t gender;
    int32_t ageGroup; // 1 below 19, 2 below 25, 3 below 41, 4 older
    char fileName[kPersonalityFileNameSize];
    char shortDescription[kPersonalityShortSize];
    char longDescription[kPersonalityLongSize];
    char ratingText[1006];
};

constexpr int kMaxPersonalities = 100;

// The list's switches (all off unless a caller sets them).
struct PersonalityListFilter {
    bool engines = false;        // drops kinds 132 and 178
    bool youngerPlayers = false; // keeps kind 179 with an age band only
    bool fixedRating = false;    // keeps kind 178 only
};

int AgeGroupOfAge(int age);
PersonalityListFilter& GetPersonalityListFilter();
// Appends the file's entry when it passes the switches (only the count grows with countOnly);
// false when the file is unreadable, dropped, or the list is full.
bool ReadPersonalityEntry(const char* path, bool countOnly);
// Rebuilds the list from "<Personalities folder>\*.ZVP" (at most 100 accepted), sorted by
// rating from highest, equal ratings by display name in byte order. Returns the count.
int LoadPersonalityList(bool countOnly);
void FreePersonalityList();
int GetPersonalityCount();
const std::vector<PersonalityEntry>& GetPersonalityList();
// The index of the entry whose whole display name, blanks at both ends removed, equals name's
// ignoring case; -1 when none has it.
int FindPersonalityEntry(const char* name);
// The stored rating of a computer player's personality, found by the player's name in the list
// (the player keeps the file name of the last one found, and a name not in the list keeps it).
int PlayerPersonalityRating(CPlayer* player);

// ---- The chooser's check boxes

constexpr int kRatingBands = 5;
constexpr int kAgeGroups = 4;
struct ChooserFilter {
    bool male = true;
    bool female = true;
    bool ratingBands[kRatingBands] = {true, true, true, true, true}; // 0-500 ... over 2000
    bool ageGroups[kAgeGroups] = {true, true, true, true};           // 6-18 ... over 40
};
// The band of a rating: 0 for 500 and below, 1 to 501-1000 ... 4 over 2000.
int RatingBandOfRating(int rating);
// Whether the chooser keeps an entry under the check boxes (never kinds 129, 132 and 178).
bool ChooserKeeps(const PersonalityEntry& entry, const ChooserFilter& filter);
// The list indexes the chooser keeps, in list order.
std::vector<int> ChooserKeptEntries(const std::vector<PersonalityEntry>& list, const ChooserFilter& filter);

// ---- The chooser

// Runs the chooser "SELECT_PERSONALITY" modally over parent for the new-game dialog's row of that
// player number (from 1): on OK the row takes the chosen display name (AcceptChosenPersonality
// of the new-game dialog, which may refuse it and keep the chooser open) and result the chosen
// personality's file name. False when cancelled or when the chooser cannot be set up.
bool SelectPersonality(HWND parent, int playerNumber, char* result, size_t size);
