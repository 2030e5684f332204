// The game header: the 788-byte descriptive block that a game record carries and saved games store.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kGameHeaderSize = 788;
constexpr int kGameHeaderStrings = 5;

// The stored layout is written field by field; the five string pointers (offsets 768-787) are
// written as zero and ignored on reading.
struct GameHeader {
    char m_szTitle[32];                   // 0
    uint8_t m_Marker;                     // 32: 0x1A
    uint8_t m_Tab;                        // 33: tab
    char m_szShort[4];                    // 34: at most 3 characters
    char m_szName[128];                   // 38
    char m_szText[128];                   // 166
    char m_szTournament[64];              // 294
    char m_szText2[12];                   // 358
    char m_szDate[20];                    // 370: "%d-%d-%4d" month, day, year
    char m_szRemark[79];                  // 390
    char m_szText3[32];                   // 469
    char m_szPlayerShort[2][5];           // 501, 506
    char m_szPlayerText[2][64];           // 511, 575
    char m_szPlayerText2[2][64];          // 639, 703
    uint8_t m_Zero;                       // 767
    char* m_pStrings[kGameHeaderStrings]; // heap strings, none unless set
};
static_assert(offsetof(GameHeader, m_Zero) == 767 && offsetof(GameHeader, m_szDate) == 370);

class CGame;

// The header's stored 788 bytes (strings as zero) and back (no strings).
void WriteGameHeader(const GameHeader& header, uint8_t* bytes);
void ReadGameHeader(const uint8_t* bytes, GameHeader& header);

// The product title the header carries (text 1929).
constexpr int kTextGameTitle = 1929;
extern const char kGameTitleText[];

void InitGameHeader(CGame* game);
// Copies the header with its own copies of the five strings; false when a copy cannot be had
// (the destination then has no strings).
bool CopyGameHeader(GameHeader* destination, const GameHeader* source);
void FreeGameHeaderStrings(GameHeader* header);
GameHeader* GetGameHeader(CGame* game);
// The name, with characters unfit for file names replaced by '-' (at most 127 characters).
void SetGameHeaderName(CGame* game, const char* name);
void SetGameHeaderText(CGame* game, const char* text);
void SetGameHeaderTournament(CGame* game, const char* text);
void SetGameHeaderDate(CGame* game, const char* text);
void SetGameHeaderRemark(CGame* game, const char* text);
void SetGameResult(CGame* game, int result);
int GetGameResult(CGame* game);
