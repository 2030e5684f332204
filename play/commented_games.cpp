// The commented games and the library: game files, their list lines and their reader.
#include "play/commented_games.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/text_data_parser.h"
#include "core/word_graph.h"
#include "players/user_record.h"
#include "shell/message_box.h"
#include "shell/window_helpers.h"
#include "view/rooms.h"

// ---- Sections

static bool IsKeyword(const TextSection& section, const char* keyword) {
    return section.m_pKeyword && strcasecmp(section.m_pKeyword, keyword) == 0;
}

// The body up to its "}" (or the end of the text), lower-cased, within size bytes.
static void LowerBody(const TextSection& section, char* text, size_t size) {
    size_t n = 0;
    for (const char* p = section.m_pBody; p && *p && *p != '}' && n + 1 < size; ++p)
        text[n++] = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
    text[n] = 0;
}

bool CopySectionBody(const char* body, char* destination, int limit) {
    int n = 0;
    for (const char* p = body; *p && *p != '}'; ++p) {
        if (n == limit) {
            char text[96];
            snprintf(text, sizeof text, "la taille de la section courante est plus grande que %d octets",
                     limit);
            MessageBoxA(nullptr, text, "erreur", MB_OK);
            destination[n] = 0;
            return false;
        }
        destination[n++] = *p;
    }
    destination[n] = 0;
    return true;
}

// ---- List lines

bool ReadGameListLine(char* text, char* line) {
    static const char* const kListed[] = {"NAME", "DATE", "MODE"};
    TextSection sections[kMaxGameSections] = {};
    int found = SplitSections(text, sections, kMaxGameSections);
    line[0] = 0;
    size_t length = 0;
    for (int i = 0; i < found; ++i) {
        const char* keyword = nullptr;
        for (const char* k : kListed)
            if (IsKeyword(sections[i], k)) keyword = k;
        if (!keyword) continue;
        char body[kSectionBodyLimit + 1];
        if (!CopySectionBody(sections[i].m_pBody, body, kSectionBodyLimit)) {
            char message[64];
            snprintf(message, sizeof message, "la section %s contient une erreur", keyword);
            MessageBoxA(nullptr, message, "erreur", MB_OK);
            return false;
        }
        // The body's line end, when it has one, gives way to the two blanks between fields.
        size_t n = strlen(body);
        while (n > 0 && (body[n - 1] == '\n' || body[n - 1] == '\r')) --n;
        body[n] = 0;
        length += static_cast<size_t>(snprintf(line + length, kGameListLineSize - length, "%s  ", body));
        if (length >= kGameListLineSize - 1) {
            length = kGameListLineSize - 1;
            break;
        }
    }
    return true;
}

// ---- The reader

// Moves the language of the file into the game; false (after text 3094) when it is not the
// profile's. A file that names no language is not checked.
static bool TakeLanguage(CGame* game, const TextSection* sections, int found) {
    for (int i = 0; i < found; ++i) {
        if (!IsKeyword(sections[i], "LANGUAGE")) continue;
        char body[64];
        LowerBody(sections[i], body, sizeof body);
        int language = strstr(body, "en") ? kLanguageEnglish : strstr(body, "fr") ? kLanguageFrench : -1;
        if (language < 0) continue;
        if (language != GetCurrentUserLanguage()) {
            ShowMessageBox(LoadText2(kTextOtherLanguage), MB_OK);
            return false;
        }
        game->m_nLanguage = language;
        return true;
    }
    return true;
}

// The first MODE section makes the game classic or Duplicate; false (after text 3003) when it
// names neither or there is none.
static bool TakeMode(CGame* game, const TextSection* sections, int found) {
    for (int i = 0; i < found; ++i) {
        if (!IsKeyword(sections[i], "MODE")) continue;
        char body[64];
        LowerBody(sections[i], body, sizeof body);
        if (strstr(body, "standard")) {
            game->m_nGameType = kGameClassic;
            return true;
        }
        if (strstr(body, "duplicate")) {
            game->m_nGameType = kGameDuplicate;
            game->m_nPlayerCount = 1;
            return true;
        }
        break;
    }
    ShowMessageBox(LoadText2(kTextUnknownMode), MB_OK);
    return false;
}

// A PLAYER section's player: the next seat, made when the game has none there, named from the
// body's first line after its leading non-letters. False (after text 3100) past the seats a
// classic game shows.
static bool TakePlayer(CGame* game, const TextSection& section) {
    int slot = game->m_nPlayerCount + 1;
    if (slot > kMaxGamePlayers) {
        ShowMessageBox(LoadText2(kTextTooManyPlayers), MB_OK);
        return false;
    }
    CPlayer*& player = game->m_pPlayers[slot];
    if (!player) player = new CPlayer(slot);
    player->ResetForNewGame();
    const char* p = section.m_pBody;
    while (*p && *p != '}' && !isalpha(static_cast<unsigned char>(*p)) &&
           static_cast<unsigned char>(*p) < 0xC0)
        ++p;
    size_t n = 0;
    while (p[n] && p[n] != '}' && p[n] != '\r' && p[n] != '\n' && n < sizeof player->m_szName - 1) ++n;
    memcpy(player->m_szName, p, n);
    player->m_szName[n] = 0;
    game->m_nPlayerCount = slot;
    return true;
}

bool ReadCommentedGame(char* text, HistoryRecord* records, int capacity, int* count) {
    *count = 0;
    CGame* game = GetGameOfRoom(kRoomClass);
    if (!game || !text) return false;
    TextSection sections[kMaxGameSections] = {};
    int found = SplitSections(text, sections, kMaxGameSections);
    if (!TakeLanguage(game, sections, found) || !TakeMode(game, sections, found)) return false;
    bool classic = game->m_nGameType == kGameClassic;
    if (classic) game->m_nPlayerCount = 0;
    for (int i = 0; i < found; ++i) {
        if (IsKeyword(sections[i], "MOVES")) {
            for (int r = 0; r < capacity; ++r) ClearHistoryRecord(records[r]);
            int last = -1;
            int result = ParseMovesSection(&sections[i], game, records, capacity, &last, true, "");
            if (result != 0) {
                char message[256];
                snprintf(message, sizeof message, "can't load moves.\n%s", MoveParserErrorText(result));
                ShowMessageBox(message, MB_OK);
                *count = 0;
                return false;
            }
            *count = last + 1;
        } else if (classic && IsKeyword(sections[i], "PLAYER")) {
            if (!TakePlayer(game, sections[i])) return false;
        }
    }
    return true;
}
