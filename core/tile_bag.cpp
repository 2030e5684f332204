// The tile bag: filling and shuffling, draws with a vowel or consonant wish, returns and takes,
// and the rack counting helpers.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/game.h"
#include "core/game_rules.h"
#include "core/tile_codes.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "shell/message_box.h"
#include "shell/window_helpers.h"

// Keeps the bag in two linked forms: a tile count per letter code, and a shuffled order of codes
// whose first slots hold the remaining tiles without gaps. Filling copies the counts from the
// rules, then shuffling builds the order from them; returns and takes of several letters change
// the counts and shuffle again, while single draws and takes close the gap in the order
// themselves. A separate tile total bounds the random draws, so it has to change together with
// both forms. Joker games keep blanks out of the bag and count them in a shared counter.
int32_t g_nJokerCounter = 0;
// Goes back to 2 at every fill of the bag, so a value set during one game does not carry over to
// the next.
int32_t g_nDuplicateMinimum = 2;

// Draws of a wish give up the random search after this many tries and take the first tile
// that fits instead, so an inconsistent bag can never hang a draw.
constexpr int kDrawTries = 4096;

// ---- Letters

bool IsRackVowel(char c) {
    // The test for zero is needed because strchr also finds the terminator, which would make an
    // empty character a vowel. Only lower-case letters match, so neither form of a blank counts,
    // and y is a vowel.
    return c && std::strchr("aeiouy", c) != nullptr;
}

namespace {

bool IsVowelCode(int code) {
    return code >= 1 && code <= 26 && IsRackVowel(static_cast<char>(code + 96));
}

// In these games draws and single takes leave the tile in the bag, so the same tile can come up
// again. A null game counts as an ordinary one and the bag shrinks.
bool SkipsBagChanges(const CGame* game) {
    return game && game->IsAnagramOrConundrum();
}
bool IsJoker(const CGame* game) {
    return game && game->m_nSubMode == kSubModeJoker;
}

} // namespace

int CountRackVowels(const char* rack) {
    int n = 0;
    for (int i = 0; i < RackPlaces() && rack[i]; ++i) n += IsRackVowel(rack[i]);
    return n;
}

int CountRackBlanks(const char* rack) {
    int n = 0;
    for (int i = 0; i < RackPlaces() && rack[i]; ++i) n += rack[i] == kBlankTile;
    return n;
}

int CountRackLetters(const char* rack) {
    int n = 0;
    for (int i = 0; i < RackPlaces() && rack[i]; ++i) n += rack[i] >= 'a' && rack[i] <= 'z';
    return n;
}

// Letters come out in code order, blanks first: one blank and two a's give "`aa", cut to "`a" when
// size is 3, as one place is held for the terminator.
void LettersFromCounts(const int32_t* counts, char* text, int size) {
    int n = 0;
    for (int code = 0; code < kLetterCodes; ++code)
        for (int k = 0; k < counts[code] && n < size - 1; ++k) text[n++] = static_cast<char>(code + 96);
    if (size > 0) text[n] = 0;
}

// ---- The bag

void TileBag::Clear() {
    std::memset(m_Counts, 0, sizeof m_Counts);
    for (int32_t& slot : m_Order) slot = -1;
    m_nTilesLeft = 0;
    // 255 lies outside the letter codes and marks a bag without tiles; 0 would mean that a blank
    // is left.
    m_nLowestCode = 255;
}

void TileBag::UpdateLowestCode() {
    m_nLowestCode = 255;
    for (int code = 0; code < kLetterCodes; ++code) {
        if (m_Counts[code] > 0) {
            m_nLowestCode = static_cast<uint8_t>(code);
            return;
        }
    }
}

// Works from the counts alone and drops the previous order, so callers may edit the counts freely
// beforehand. It leaves m_nTilesLeft alone: keeping that in step is the caller's task.
void TileBag::Shuffle() {
    int total = 0;
    for (int code = 0; code < kLetterCodes; ++code) {
        if (m_Counts[code] < 0) m_Counts[code] = 0;
        total += m_Counts[code];
    }
    if (total > kBagOrderSlots) total = kBagOrderSlots;
    for (int32_t& slot : m_Order) slot = -1;
    int placed = 0;
    for (int code = 0; code < kLetterCodes && placed < total; ++code) {
        for (int k = 0; k < m_Counts[code] && placed < total; ++k, ++placed) {
            int slot;
            // Ends because fewer than total tiles are placed at this point, so at least one of the
            // first total slots is still -1.
            do {
                slot = LxRand() % total;
            } while (m_Order[slot] != -1);
            m_Order[slot] = code;
        }
    }
    UpdateLowestCode();
}

namespace {

// Reads the CrossAgrams bag from "lexadoreData\Crossagrams.ini": levels of players 1 and 2, the
// rack size, then at most 32 tile counts (blank first), ended by '#'. False, changing
// nothing, when the file is missing, incomplete or holds more tiles than the bag.
bool ReadCrossAgramsSettings(CGame* game) {
    const char* folder = GetProgramFolder();
    if (!folder) return false;
    std::string windowsPath = std::string(folder) + "\\lexadoreData\\Crossagrams.ini";
    std::string host, text;
    if (!MapPathToHost(windowsPath.c_str(), &host) || !ReadWholeFile(host, &text)) return false;
    int32_t values[3 + kLetterCodes] = {};
    int count = 0;
    bool ended = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '#') {
            ended = true;
            break;
        }
        if (c != '=') continue;
        int64_t value = 0;
        size_t j = i + 1;
        // Only digits count, so spaces and signs are skipped: "= 1 2;" reads as 12. The limit
        // stops a value at six digits, which keeps the later sum within an int.
        for (; j < text.size() && text[j] != ';' && text[j] != '#'; ++j)
            if (text[j] >= '0' && text[j] <= '9' && value < 100000) value = value * 10 + (text[j] - '0');
        if (count < 3 + kLetterCodes) values[count++] = static_cast<int32_t>(value);
        // Steps back one so that the loop's increment lands on the delimiter; otherwise a '#'
        // right after a value would be missed and the file taken as incomplete.
        i = j - 1;
    }
    if (!ended || count < 3) return false;
    int total = 0;
    for (int code = 0; code < kLetterCodes; ++code) total += values[3 + code];
    // All checks come before the first write to the profiles and rules, so a rejected file leaves
    // them untouched. Tile counts absent from the file stay 0, and a file without any tile is
    // refused here.
    if (total <= 0 || total > kBagOrderSlots || values[2] < 1 || values[2] > kRackBufferSize - 1)
        return false;
    if (game->m_pPlayers[1] && game->m_pPlayers[1]->m_pProfile)
        game->m_pPlayers[1]->m_pProfile->m_nDictionaryLevel = values[0];
    if (game->m_pPlayers[2] && game->m_pPlayers[2]->m_pProfile)
        game->m_pPlayers[2]->m_pProfile->m_nDictionaryLevel = values[1];
    g_GameRules.m_nRackSize = values[2];
    for (int code = 0; code < kLetterCodes; ++code) g_GameRules.m_TileCounts[code] = values[3 + code];
    g_GameRules.m_nTileTotal = total;
    return true;
}

} // namespace

void TileBag::FillAndShuffle(CGame* game) {
    if (game && game->m_nGameType == kGameCrossAgrams) {
        // Set before the file is read, so 10 stays in force when the settings are rejected.
        g_GameRules.m_nRackSize = 10;
        ReadCrossAgramsSettings(game);
    }
    int total = 0;
    for (int code = 0; code < kLetterCodes; ++code) {
        m_Counts[code] = g_GameRules.m_TileCounts[code] > 0 ? g_GameRules.m_TileCounts[code] : 0;
        total += m_Counts[code];
    }
    if (IsJoker(game)) {
        // Each player brings one joker to the counter, and the blanks leave both the total and the
        // counts so that none can be drawn.
        g_nJokerCounter = game->m_nPlayerCount;
        total -= m_Counts[0];
        m_Counts[0] = 0;
    }
    // The letter sets stay below the bag's size; a larger set keeps what the bag holds.
    for (int code = kLetterCodes - 1; code >= 0 && total > kBagOrderSlots; --code) {
        // Cuts from the highest code down: with 5 tiles too many and counts of 2 for z, 2 for y
        // and 3 for x, both z's, both y's and one x go.
        int cut = total - kBagOrderSlots < m_Counts[code] ? total - kBagOrderSlots : m_Counts[code];
        m_Counts[code] -= cut;
        total -= cut;
    }
    m_nTilesLeft = total;
    Shuffle();
    g_nDuplicateMinimum = 2;
}

bool TileBag::HasVowel() const {
    for (int code = 1; code <= 26; ++code)
        if (m_Counts[code] > 0 && IsVowelCode(code)) return true;
    return false;
}

// Code 0 is not a vowel, so a bag holding only blanks passes as having a consonant.
bool TileBag::HasConsonant() const {
    for (int code = 0; code < kLetterCodes; ++code)
        if (m_Counts[code] > 0 && !IsVowelCode(code)) return true;
    return false;
}

namespace {

// A blank fits either wish; values other than 0 and 1 accept whatever tile comes.
bool FitsWish(int code, int wish) {
    if (wish == 0) return IsVowelCode(code) || code == 0;
    if (wish == 1) return !IsVowelCode(code);
    return true;
}

} // namespace

char TileBag::Draw(int wish, const CGame* game) {
    int left = m_nTilesLeft < kBagOrderSlots ? m_nTilesLeft : kBagOrderSlots;
    if (left <= 0) return kRackEmptyPlace;
    if (wish == 0 && !HasVowel()) return kRackEmptyPlace;
    if (wish == 1 && !HasConsonant()) return kRackEmptyPlace;
    int slot = -1;
    // Retrying over all remaining slots gives every fitting tile the same chance, so a letter is
    // drawn in proportion to its copies.
    for (int tries = 0; tries < kDrawTries && slot < 0; ++tries) {
        int s = LxRand() % left;
        int code = m_Order[s];
        if (code < 0 || code >= kLetterCodes || m_Counts[code] <= 0) continue;
        if (FitsWish(code, wish)) slot = s;
    }
    for (int s = 0; s < left && slot < 0; ++s) {
        int code = m_Order[s];
        if (code >= 0 && code < kLetterCodes && m_Counts[code] > 0 && FitsWish(code, wish)) slot = s;
    }
    if (slot < 0) return kRackEmptyPlace;
    int code = m_Order[slot];
    if (!SkipsBagChanges(game)) {
        --m_Counts[code];
        --m_nTilesLeft;
        // Closes the gap so that the remaining tiles still fill the first m_nTilesLeft slots, the
        // range the next draw picks from.
        std::memmove(&m_Order[slot], &m_Order[slot + 1], sizeof(int32_t) * (kBagOrderSlots - slot - 1));
        m_Order[kBagOrderSlots - 1] = -1;
    }
    UpdateLowestCode();
    return static_cast<char>(code + 96);
}

int TileBag::ReturnTiles(const char* letters, int count, const CGame* game) {
    int returned = 0;
    for (int i = 0; i < count && letters[i]; ++i) {
        char c = letters[i];
        if (c == kRackEmptyPlace) continue;
        int code = LetterCode(c);
        if (c == kBlankTile || IsBlankTile(c)) {
            if (IsJoker(game)) continue;
            code = 0;
        }
        // A letter never exceeds its number in the rules: if the set has one z and it is out,
        // returning "zz" puts back one and the result is 1.
        if (m_Counts[code] >= g_GameRules.m_TileCounts[code]) continue;
        if (m_nTilesLeft >= kBagOrderSlots) break;
        ++m_Counts[code];
        ++m_nTilesLeft;
        ++returned;
    }
    // The loop touches only counts and total; this puts the returned tiles into the order.
    Shuffle();
    return returned;
}

bool TileBag::TakeOne(char letter, const CGame* game) {
    int code = LetterCode(letter);
    if (m_Counts[code] <= 0) return false;
    if (!SkipsBagChanges(game)) {
        --m_Counts[code];
        --m_nTilesLeft;
        // Copies of a letter are interchangeable, so removing the first one found is enough.
        for (int s = 0; s < kBagOrderSlots; ++s) {
            if (m_Order[s] == code) {
                std::memmove(&m_Order[s], &m_Order[s + 1], sizeof(int32_t) * (kBagOrderSlots - s - 1));
                m_Order[kBagOrderSlots - 1] = -1;
                break;
            }
        }
    }
    UpdateLowestCode();
    return true;
}

bool TileBag::TakeTiles(const char* letters, int count, const CGame* game) {
    int32_t counts[kLetterCodes];
    // Takes are tried on copies, so the whole request succeeds or nothing changes: with one e
    // left, "ee" fails at the second letter and the bag keeps its e.
    std::memcpy(counts, m_Counts, sizeof counts);
    int jokers = g_nJokerCounter;
    int taken = 0;
    for (int i = 0; i < count && letters[i]; ++i) {
        char c = letters[i];
        if (c >= 'a' && c <= 'z') {
            if (counts[LetterCode(c)] <= 0) {
                char text[64];
                std::snprintf(text, sizeof text, CLoadedText(kTextNoLetterLeft), c);
                ShowMessageBox(text, MB_OK);
                return false;
            }
            --counts[LetterCode(c)];
            ++taken;
        } else if (c == kBlankTile || IsBlankTile(c)) {
            if (IsJoker(game)) {
                if (c == kBlankTile) continue; // the joker itself never comes from the bag
                if (jokers <= 0) {
                    ShowMessageBox(CLoadedText(kTextNoBlankLeft), MB_OK);
                    return false;
                }
                // An upper-case letter is a joker already given a meaning, and each one uses up a
                // unit of the counter instead of a tile.
                --jokers;
                continue;
            }
            if (counts[0] <= 0) {
                ShowMessageBox(CLoadedText(kTextNoBlankLeft), MB_OK);
                return false;
            }
            --counts[0];
            ++taken;
        }
    }
    std::memcpy(m_Counts, counts, sizeof counts);
    g_nJokerCounter = jokers;
    if (!SkipsBagChanges(game)) m_nTilesLeft -= taken;
    Shuffle();
    return true;
}
