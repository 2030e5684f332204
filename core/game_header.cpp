// The game header: its stored form, initialisation, copies and the text setters.
#include "core/game_header.h"

#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "shell/mem_helpers.h"

// Converts the header between memory and its 788 stored bytes, and fills, copies and releases it.
// The leading 768 bytes can move as one block because they are all byte-sized fields, while the
// five pointers behind them mean nothing outside the process and come back null. Setters ignore a
// null game and share one copy helper, except the name setter, which filters characters. Each
// header owns its strings, so a copy needs its own FreeGameHeaderStrings call.
const char kGameTitleText[] = "LEXADORE";

namespace {

constexpr size_t kHeaderTextBytes = 768;

// Clearing the whole field first leaves no remains of a longer old text and supplies the
// terminator: a 20-byte field takes at most 19 characters. A null text empties the field. The text
// must not lie inside the field, which is wiped before the copy.
void CopyText(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    if (text) std::memcpy(field, text, strnlen(text, size - 1));
}

} // namespace

void WriteGameHeader(const GameHeader& header, uint8_t* bytes) {
    // The first 768 bytes are text fields and single bytes, stored as they stand.
    std::memcpy(bytes, &header, kHeaderTextBytes);
    // 788 - 768 = 20 bytes, written as zero whatever the pointer size of the build.
    std::memset(bytes + kHeaderTextBytes, 0, kGameHeaderSize - kHeaderTextBytes);
}

void ReadGameHeader(const uint8_t* bytes, GameHeader& header) {
    std::memcpy(&header, bytes, kHeaderTextBytes);
    // The old pointers are dropped unfreed, so a header that owns strings must be released before
    // it is read into.
    for (char*& p : header.m_pStrings) p = nullptr;
    // Every text of a read header ends inside its field.
    header.m_szTitle[sizeof header.m_szTitle - 1] = 0;
    header.m_szShort[sizeof header.m_szShort - 1] = 0;
    header.m_szName[sizeof header.m_szName - 1] = 0;
    header.m_szText[sizeof header.m_szText - 1] = 0;
    header.m_szTournament[sizeof header.m_szTournament - 1] = 0;
    header.m_szText2[sizeof header.m_szText2 - 1] = 0;
    header.m_szDate[sizeof header.m_szDate - 1] = 0;
    header.m_szRemark[sizeof header.m_szRemark - 1] = 0;
    header.m_szText3[sizeof header.m_szText3 - 1] = 0;
    for (int i = 0; i < 2; ++i) {
        header.m_szPlayerShort[i][4] = 0;
        header.m_szPlayerText[i][63] = 0;
        header.m_szPlayerText2[i][63] = 0;
    }
}

void InitGameHeader(CGame* game) {
    if (!game) return;
    GameHeader& h = game->m_Header;
    std::memset(static_cast<void*>(&h), 0, sizeof h);
    CopyText(h.m_szTitle, sizeof h.m_szTitle, kGameTitleText);
    h.m_Marker = 0x1A;
    h.m_Tab = '\t';
    game->m_nResultCode = 0;
    char date[SHORT_DATE_SIZE];
    // When no date can be formatted the field stays empty from the memset above.
    if (FormatShortDate(date, sizeof date)) CopyText(h.m_szDate, sizeof h.m_szDate, date);
}

bool CopyGameHeader(GameHeader* destination, const GameHeader* source) {
    if (!destination || !source) return false;
    // This also copies the source's pointers; the loop must replace every one, or both headers
    // would free the same string. Strings the destination held before are not freed here.
    std::memcpy(static_cast<void*>(destination), source, sizeof *destination);
    bool ok = true;
    for (int i = 0; i < kGameHeaderStrings; ++i) {
        destination->m_pStrings[i] = nullptr;
        if (!source->m_pStrings[i]) continue;
        destination->m_pStrings[i] = memStrdup_rel(source->m_pStrings[i], PROGRAM_HEAP_TAG);
        // A failed duplicate leaves null in its slot and the loop goes on, so the other slots can
        // hold strings the destination owns even when the result is false.
        ok = ok && destination->m_pStrings[i];
    }
    return ok;
}

void FreeGameHeaderStrings(GameHeader* header) {
    if (!header) return;
    for (char*& p : header->m_pStrings) {
        memFree_rel(p);
        p = nullptr;
    }
}

GameHeader* GetGameHeader(CGame* game) {
    return game ? &game->m_Header : nullptr;
}

void SetGameHeaderName(CGame* game, const char* name) {
    if (!game) return;
    char* field = game->m_Header.m_szName;
    std::memset(field, 0, sizeof game->m_Header.m_szName);
    if (!name) return;
    static const unsigned char kKept[] = {0x8A, 0x9A, 0x9C, 0x9F, 0xA1, 0xB6};
    for (size_t i = 0; name[i] && i < sizeof game->m_Header.m_szName - 1; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool unfit = c < 0x20 || std::strchr("\\:*?\"<>|", c) != nullptr || c > 0x7F;
        // Overrides the test above: codes from 0xBF up and the listed ones stay, other codes above
        // 0x7F become '-'. Replacement is one for one, so "a:b" gives "a-b".
        if (c >= 0xBF || std::memchr(kKept, c, sizeof kKept)) unfit = false;
        field[i] = unfit ? '-' : static_cast<char>(c);
    }
}

void SetGameHeaderText(CGame* game, const char* text) {
    if (game) CopyText(game->m_Header.m_szText, sizeof game->m_Header.m_szText, text);
}
void SetGameHeaderTournament(CGame* game, const char* text) {
    if (game) CopyText(game->m_Header.m_szTournament, sizeof game->m_Header.m_szTournament, text);
}
void SetGameHeaderDate(CGame* game, const char* text) {
    if (game) CopyText(game->m_Header.m_szDate, sizeof game->m_Header.m_szDate, text);
}
void SetGameHeaderRemark(CGame* game, const char* text) {
    if (game) CopyText(game->m_Header.m_szRemark, sizeof game->m_Header.m_szRemark, text);
}

void SetGameResult(CGame* game, int result) {
    if (game) game->m_nResultCode = result;
}
int GetGameResult(CGame* game) {
    // 0 is also what InitGameHeader sets, so it does not tell a missing game from a fresh one.
    return game ? game->m_nResultCode : 0;
}
