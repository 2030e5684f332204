// The online game's start: the pre-game records the players exchange over the peer link (the
// client's hello, the host's reply and the roster it sends), read within the received block;
// the game's settings from the service, checked as the local network checks them; a member's
// data kept as a fixed copy; the best-word packing of the submitted results and the text of the
// final results.
#pragma once

#include <cstddef>
#include <cstdint>

#include "netplay/game_msg.h"
#include "play/game_settings.h"

class CGame;

// A name in a pre-game record: at most 15 characters and its NUL.
constexpr int kPreGameNameChars = 15;
constexpr int kPreGameNameBytes = kPreGameNameChars + 1;
// Where the record's area begins, and where the hello's name lies in it.
constexpr int kPreGameAreaOffset = kGameMsgHeaderSize;
constexpr int kHelloNameOffset = kPreGameAreaOffset + 21;
constexpr int kCreateGameNamesOffset = kPreGameAreaOffset + 2;

// The roster an nm_CreateGame carries.
struct PreGameRoster {
    int count = 0;  // 2 to kMaxNetPlayers
    int index = 0;  // the receiver's, 1 to count - 1
    char names[kMaxNetPlayers][kPreGameNameBytes] = {};
};

// The records, kPreGamePacketSize bytes each, zero-filled; names cut to kPreGameNameChars.
void WritePlayerHello(int32_t sender, const char* name, uint8_t* bytes);
void WritePlayerHelloReply(int32_t sender, int index, uint8_t* bytes);
// names holds count names in index order.
void WriteCreateGame(int32_t sender, int count, int index, const char* const* names, uint8_t* bytes);

// The received record's fields, read only within its length (a block may be shorter than the
// record: what was not received is not there). False, name or roster untouched, for a record of
// another kind, a name that is empty, longer than kPreGameNameChars or not ended within the
// block, a count outside 2 to kMaxNetPlayers, an index that is not a client's of that count, or
// fewer names than the count.
bool ReadPlayerHello(const uint8_t* record, int length, char name[kPreGameNameBytes]);
bool ReadCreateGame(const uint8_t* record, int length, PreGameRoster& roster);

// The online game's 32 settings bytes from the service: false, settings untouched, when fewer
// than kGameSettingsSize bytes came or a field is one the local network's check refuses.
bool ReadOnlineGameSettings(const uint8_t* config, size_t length, GameSettings& settings);

// A member's data as the service gives it: a text of at most 31 characters in 32 bytes, then
// the overall, standard and Duplicate ratings.
constexpr int kPlayerInfoBytes = 44;
constexpr int kPlayerInfoTextBytes = 32;
// A fixed copy of at most kPlayerInfoBytes bytes of the data, zero-padded, its text terminated.
void CopyPlayerInfoBytes(const void* data, size_t length, uint8_t out[kPlayerInfoBytes]);
// The rating of a copy: 0 overall, 1 standard, 2 Duplicate.
int32_t PlayerInfoRating(const uint8_t info[kPlayerInfoBytes], int which);

// Letters 6(n - 1) + 1 to 6n of the word, "a" 1 to "z" 26 (either case), 5 bits each, the
// first in the lowest bits; a character outside the letters counts as 0. 0 when the word is
// shorter.
int32_t PackBestWord(int n, const char* word);

// The final results box of a rated game: one line per player of the game record, best score
// first, then the failed submission's line or the user's rating change in the game's mode.
void FormatMatchResults(CGame* game, bool accepted, const char* userName, int mode, int32_t change, char* text,
                        size_t size);
