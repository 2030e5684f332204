// The online game's start: the pre-game records the players send over the peer link (the
// client's hello, the host's reply and the roster it sends; the peer link reads them) and the
// text of the final results.
#pragma once

#include <cstddef>
#include <cstdint>

#include "netplay/game_msg.h"
#include "netplay/online_peer_link.h"

class CGame;

// Where the record's area begins.
constexpr int kPreGameAreaOffset = kGameMsgHeaderSize;

// The records, kPreGamePacketSize bytes each, zero-filled; names cut to kPreGameNameLength.
void WritePlayerHello(int32_t sender, const char* name, uint8_t* bytes);
void WritePlayerHelloReply(int32_t sender, int index, uint8_t* bytes);
// names holds count names in index order.
void WriteCreateGame(int32_t sender, int count, int index, const char* const* names, uint8_t* bytes);

// The final results box of a rated game: one line per player of the game record, best score
// first, then the failed submission's line or the user's rating change in the game's mode.
void FormatMatchResults(CGame* game, bool accepted, const char* userName, int mode, int32_t change, char* text,
                        size_t size);
