// The checks the players' fuzz targets run on one input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "players/personality.h"
#include "players/user_record.h"

// A profile file is refused or read whole; one that is read writes back to an image of its size
// that reads back to the same image.
inline bool CheckUserRecord(const uint8_t* data, size_t size) {
    UserRecord record;
    if (!ParseUserRecordImage(data, size, &record)) return true;
    std::vector<uint8_t> image;
    BuildUserRecordImage(record, &image);
    if (image.size() != size ||
        image.size() != kUserFileFixedSize + kUserFileOpponentSize * record.opponents.size())
        return false;
    UserRecord again;
    if (!ParseUserRecordImage(image.data(), image.size(), &again)) return false;
    std::vector<uint8_t> second;
    BuildUserRecordImage(again, &second);
    return second == image;
}

// The profile whose folder and file the fuzzed profile file is read from (the seeds' name), in a
// Users folder of its own.
inline constexpr char kFuzzProfileName[] = "Alice";
inline constexpr char kFuzzUsersFolder[] = "C:\\Lexadore\\Data\\Users";

// A profile file read as its profile's is refused, or connects a user who can be saved back to
// that profile's file, and to no other.
inline bool CheckProfileRead(const uint8_t* data, size_t size) {
    UserRecord record;
    if (!ReadUserRecordImage(data, size, kFuzzProfileName, &record)) return true;
    char readFrom[kUserFilePathSize], savedTo[kUserFilePathSize];
    if (!FormatUserRecordPath(kFuzzUsersFolder, kFuzzProfileName, readFrom)) return false;
    if (!FormatUserRecordPath(kFuzzUsersFolder, record.name, savedTo)) return false;
    return std::string_view(readFrom) == savedTo;
}

// A personality file likewise, and its rating is computed without fault.
inline bool CheckPersonality(const uint8_t* data, size_t size) {
    PersonalityRecord record;
    if (!ParsePersonalityImage(data, size, &record)) return true;
    std::vector<uint8_t> image;
    BuildPersonalityImage(record, &image);
    if (image.size() != kPersonalityFileSize) return false;
    PersonalityRecord again;
    if (!ParsePersonalityImage(image.data(), image.size(), &again)) return false;
    std::vector<uint8_t> second;
    BuildPersonalityImage(again, &second);
    ListedPersonalityRating(record, record.fileName);
    return second == image;
}
