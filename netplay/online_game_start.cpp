// The online game's start: the pre-game records sent and the final results text.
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

static void StartRecord(int32_t id, int32_t sender, uint8_t* bytes) {
    std::memset(bytes, 0, kPreGamePacketSize);
    PutInt32(bytes, id);
    PutInt32(bytes + 4, sender);
}

// Copies the name cut to kPreGameNameLength, with its NUL; the bytes it took.
static int PutName(const char* name, uint8_t* at) {
    size_t n = name ? strnlen(name, kPreGameNameLength) : 0;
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

// ---- Results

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
