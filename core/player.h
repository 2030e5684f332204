// A player of a game: the record of one seat (its operations come with the players module).
#pragma once

#include <cstdint>

#include "core/move_record.h"

class quickBot2usingDawg;

constexpr int kPlayerNameSize = 64;
constexpr int kRackBufferSize = 21;
constexpr int kAnagramWordSize = 22;

// Kinds of player.
constexpr int kPlayerHuman = 0;
constexpr int kPlayerComputer = 1;
constexpr int kPlayerRemote = 3;

// Results of a player's turn.
constexpr int kMoveResultNone = 0;
constexpr int kMoveResultPass = 1; // an exchange is reported as a pass
constexpr int kMoveResultWord = 2;
constexpr int kMoveResultTimeOver = 3;
constexpr int kMoveResultTurnLost = -1;
constexpr int kMoveResultInvalidWord = -2;

class CPlayer {
public:
    virtual ~CPlayer();

    MoveRecord m_CurrentMove;
    MoveRecord m_BestMove;
    char m_szName[kPlayerNameSize];
    int32_t m_nIndex; // slot number, from 1
    int32_t m_nTotal;
    int32_t m_nClock; // ms left for the game or the turn; -1 untimed
    int32_t m_nMoveScore;
    int32_t m_nTiles;
    uint8_t m_bTimeOver;
    uint8_t m_bForfeitPending;
    int32_t m_nMoveResult;
    int32_t m_nElapsed; // thinking time; while on turn, the total minus the tick the turn began
    int32_t m_nKind;
    int32_t m_nRating;
    char m_Rack[kRackBufferSize]; // '_' empty, 'a'-'z' a tile, '`' a blank
    char m_RackAtTurnStart[kRackBufferSize];
    char m_szDefaultName[kPlayerNameSize]; // "Player %d"
    char m_szAnagramWord[kAnagramWordSize];
    quickBot2usingDawg* m_pEngine; // owned
    AIProfile* m_pProfile;         // owned
    uint8_t m_bJokerAvailable;
    uint8_t m_bClockExpired;
};
