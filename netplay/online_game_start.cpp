// The online game's start: the pre-game records, the service's game settings, a member's data,
// the best-word packing and the final results text.
#include "netplay/online_game_start.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/player.h"
#include "netplay/network_session.h"
#include "shell/window_helpers.h"

// String-table texts of the results box.
constexpr int kTextPlayerScored = 2038;    // "%s a fait %d\n"
constexpr int kTextRatingRose = 3109;      // "..., votre classement %s a augmenté de %d point(s)"
constexpr int kTextRatingFell = 3110;      // "..., votre classement %s a baissé de %d point(s)"
constexpr int kTextSubmissionFailed = 3122;

// ---- Writing the records

static void PutInt32(uint8_t* at, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

static int32_t GetInt32(const uint8_t* at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

static void StartRecord(int32_t id, int32_t sender, uint8_t* bytes) {
    std::memset(bytes, 0, kPreGamePacketSize);
    PutInt32(bytes, id);
    PutInt32(bytes + 4, sender);
}

// Copies the name cut to kPreGameNameChars, with its NUL; the bytes it took.
static int PutName(const char* name, uint8_t* at) {
    size_t n = name ? strnlen(name, kPreGameNameChars) : 0;
    std::memcpy(at, name, n);
    at[n] = 0;
    return static_cast<int>(n) + 1;
}

void WritePlayerHello(int32_t sender, const char* name, uint8_t* bytes) {
    StartRecord(nm_PlayerHello, sender, bytes);
    PutName(name, bytes + kHelloNameOffset);
}

void WritePlayerHelloReply(int32_t sender, int index, uint8_t* bytes) {
    StartRecord(nm_PlayerHelloReply, sender, bytes);
    bytes[kPreGameAreaOffset] = static_cast<uint8_t>(index);
    bytes[kPreGameAreaOffset + 1] = static_cast<uint8_t>(index);
}

void WriteCreateGame(int32_t sender, int count, int index, const char* const* names, uint8_t* bytes) {
    StartRecord(nm_CreateGame, sender, bytes);
    count = std::clamp(count, 0, kMaxNetPlayers);
    bytes[kPreGameAreaOffset] = static_cast<uint8_t>(count);
    bytes[kPreGameAreaOffset + 1] = static_cast<uint8_t>(index);
    // Sixteen names of at most 16 bytes always fit in the sent part of the record.
    int at = kCreateGameNamesOffset;
    for (int i = 0; i < count; ++i) at += PutName(names[i], bytes + at);
}

// ---- Reading them within the block

// The name at offset of a block of length bytes: 1 to kPreGameNameChars characters ended by a
// NUL inside the block. Its length, or -1.
static int NameAt(const uint8_t* record, int length, int offset) {
    if (offset >= length) return -1;
    int room = std::min(length - offset, kPreGameNameBytes);
    const void* end = std::memchr(record + offset, 0, static_cast<size_t>(room));
    if (!end) return -1;
    int n = static_cast<int>(static_cast<const uint8_t*>(end) - (record + offset));
    return n > 0 ? n : -1;
}

bool ReadPlayerHello(const uint8_t* record, int length, char name[kPreGameNameBytes]) {
    if (!record || length < kGameMsgHeaderSize || GameMsgId(record) != nm_PlayerHello) return false;
    int n = NameAt(record, length, kHelloNameOffset);
    if (n < 0) return false;
    std::memcpy(name, record + kHelloNameOffset, static_cast<size_t>(n) + 1);
    return true;
}

bool ReadCreateGame(const uint8_t* record, int length, PreGameRoster& roster) {
    if (!record || length < kCreateGameNamesOffset || GameMsgId(record) != nm_CreateGame) return false;
    int count = record[kPreGameAreaOffset];
    int index = record[kPreGameAreaOffset + 1];
    if (count < 2 || count > kMaxNetPlayers || index < 1 || index >= count) return false;
    PreGameRoster read;
    read.count = count;
    read.index = index;
    int at = kCreateGameNamesOffset;
    for (int i = 0; i < count; ++i) {
        int n = NameAt(record, length, at);
        if (n < 0) return false;
        std::memcpy(read.names[i], record + at, static_cast<size_t>(n) + 1);
        at += n + 1;
    }
    roster = read;
    return true;
}

// ---- The service's settings and member data

bool ReadOnlineGameSettings(const uint8_t* config, size_t length, GameSettings& settings) {
    if (!config || length < static_cast<size_t>(kGameSettingsSize)) return false;
    GameSettings read;
    ReadGameSettingsBytes(config, read);
    if (!ValidNetGameSettings(read)) return false;
    settings = read;
    return true;
}

void CopyPlayerInfoBytes(const void* data, size_t length, uint8_t out[kPlayerInfoBytes]) {
    std::memset(out, 0, kPlayerInfoBytes);
    if (data) std::memcpy(out, data, std::min(length, static_cast<size_t>(kPlayerInfoBytes)));
    out[kPlayerInfoTextBytes - 1] = 0;
}

int32_t PlayerInfoRating(const uint8_t info[kPlayerInfoBytes], int which) {
    if (which < 0 || which > 2) return 0;
    return GetInt32(info + kPlayerInfoTextBytes + 4 * which);
}

// ---- Results

int32_t PackBestWord(int n, const char* word) {
    constexpr int kLettersPerWord = 6;
    if (!word || n < 1) return 0;
    size_t first = static_cast<size_t>(kLettersPerWord * (n - 1));
    size_t length = std::strlen(word);
    if (length <= first) return 0;
    uint32_t packed = 0;
    for (size_t i = 0; i < kLettersPerWord && first + i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(word[first + i]);
        unsigned code = 0;
        if (c >= 'a' && c <= 'z') code = c - 'a' + 1u;
        if (c >= 'A' && c <= 'Z') code = c - 'A' + 1u;
        packed |= code << (5 * i);
    }
    return static_cast<int32_t>(packed);
}

// Appends the line when it fits whole.
static void AppendLine(char* text, size_t size, size_t& used, const char* line) {
    size_t n = std::strlen(line);
    if (used + n >= size) return;
    std::memcpy(text + used, line, n + 1);
    used += n;
}

void FormatMatchResults(CGame* game, bool accepted, const char* userName, int mode, int32_t change, char* text,
                        size_t size) {
    if (size == 0) return;
    text[0] = 0;
    size_t used = 0;
    char line[kLoadedTextSize + 64];
    if (game) {
        CLoadedText scored(kTextPlayerScored);
        CPlayer* sorted[kMaxPlayerSlots];
        int n = game->SortPlayers(sorted, &CPlayer::m_nTotal);
        for (int i = 0; i < n; ++i) {
            std::snprintf(line, sizeof line, scored, sorted[i]->ShownName(), sorted[i]->m_nTotal);
            AppendLine(text, size, used, line);
        }
    }
    if (!accepted) {
        AppendLine(text, size, used, CLoadedText(kTextSubmissionFailed));
        return;
    }
    // "%s, votre classement %s a ... de %d point(s)": the user's name, the mode, the change.
    const char* modeName = mode == kModeDuplicate ? "duplicate" : "standard";
    long long points = change >= 0 ? static_cast<long long>(change) : -static_cast<long long>(change);
    std::snprintf(line, sizeof line, CLoadedText(change >= 0 ? kTextRatingRose : kTextRatingFell),
                  userName ? userName : "", modeName, static_cast<int>(std::min(points, 2147483647LL)));
    AppendLine(text, size, used, line);
}
