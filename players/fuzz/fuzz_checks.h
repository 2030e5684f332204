// The checks the players' fuzz targets run on one input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "players/personality.h"
#include "players/tournament.h"
#include "players/tournament_pairing.h"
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

// A tournament file is refused, or read into a record whose arrays match its counts, that writes
// back to an image of the read part's size reading back to the same image; its standings order
// every participant once, and a Swiss round pairs everybody (one bye at most) in slots that name
// real participants.
inline bool CheckTournament(const uint8_t* data, size_t size) {
    Tournament t;
    TournamentImageInfo info;
    if (ParseTournamentImage(data, size, &t, &info) != 0) return true;
    const int n = t.participantCount, total = t.pairingsTotal;
    if (n < kMinParticipants || n > kMaxParticipants || t.participants.size() != static_cast<size_t>(n))
        return false;
    if (t.captions.size() != static_cast<size_t>(total)) return false;
    if (t.pairings.size() != (t.kind == kTournamentStandard ? static_cast<size_t>(total) : 0u)) return false;
    if (info.pairingIndex < 0 || info.pairingIndex >= total || info.gameOffset + info.gameSize != size)
        return false;
    std::vector<uint8_t> image;
    BuildTournamentImage(t, info.pairingIndex, info.homeField.c_str(), &image);
    if (image.size() != info.gameOffset) return false;
    Tournament again;
    TournamentImageInfo second;
    if (ParseTournamentImage(image.data(), image.size(), &again, &second) != 0) return false;
    std::vector<uint8_t> rebuilt;
    BuildTournamentImage(again, second.pairingIndex, second.homeField.c_str(), &rebuilt);
    if (rebuilt != image) return false;

    RecomputeStandings(&t, 1);
    std::vector<bool> placed(n, false);
    for (int place = 0; place < n; ++place) {
        const int index = t.kind == kTournamentStandard && t.swiss ? place : GetStandingsIndex(place);
        if (index < 0 || index >= n || placed[index]) return false;
        placed[index] = true;
        AverageOpponentRating(&t, &t.participants[index]);
    }
    if (t.kind == kTournamentStandard && t.swiss && PairSwissRound(&t) != kSwissNothingToPair) {
        int byes = 0;
        for (const TournamentPlayer& p : t.participants) {
            if (!p.paired) return false;
            if (p.byeRound == t.currentRound + 1) ++byes;
        }
        if (byes > n % 2) return false;
        const int half = n / 2;
        for (int i = t.currentRound * half; i < total && i < (t.currentRound + 1) * half; ++i) {
            const Pairing& p = t.pairings[i];
            if ((p.first || p.second) &&
                (!FindParticipant(&t, p.first, nullptr) || !FindParticipant(&t, p.second, nullptr)))
                return false;
        }
    }
    return true;
}
