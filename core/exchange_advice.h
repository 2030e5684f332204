// The mentor's exchange adviser: which letters of a rack to throw back, from the statistics of
// kept letter groups in CLCFile_uk.bin (English) and CLCFile_fr.bin (French).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/game_rules.h"

// One record of the statistics file: 16 bytes, two little-endian ints then the group.
constexpr int kExchangeRecordSize = 16;
constexpr int kExchangeGroupSize = 8; // 2 to 7 letters, zero-terminated, zero-padded
constexpr int kAdviceKeptPerSize = 35;
constexpr int kAdviceListSize = 10;
// Weights at or below this give no advice.
constexpr int kAdviceWeightFloor = -99;
// The longest rack the adviser takes (the one-row puzzles' twelve letters).
constexpr int kAdviceMaxRack = 12;
constexpr int kAdviceBufferSize = 24;

struct ExchangeRecord {
    int32_t first; // ranks the records found for a rack, highest first
    int32_t second;
    char group[kExchangeGroupSize + 1];
    int32_t weight;
};

void WriteExchangeRecord(const ExchangeRecord& record, uint8_t* bytes);
// False when the group is not 2 to 7 lower-case letters in ascending order, zero-terminated.
bool ReadExchangeRecord(const uint8_t* bytes, ExchangeRecord& record);

// The distinct groups of size letters (2 to 4: non-decreasing; 5 to 7: strictly increasing) of
// the sorted rack letters, ascending, each zero-terminated in 8 bytes. Returns the count (at most
// capacity), or -1 for another size.
int RackGroups(const char* sortedLetters, int size, char (*groups)[kExchangeGroupSize], int capacity);

// The file name of a language's statistics ("lexadoreData\CLCFile_uk.bin"), none for another.
const char* ExchangeTableName(int language);

// The letters to throw back from rack ('_' places ignored), or none; the text lies in one shared
// buffer valid until the next call. With more than 12 tiles in the bag a blank, an s and a
// letter worth more than 7 points stay on the rack ('_' in the advice). path: the statistics
// file (a Windows path); none for the data folder's file of the rules' language.
const char* AdviseExchange(const GameRules& rules, const char* rack, int tilesInBag,
                           const char* path = nullptr);
