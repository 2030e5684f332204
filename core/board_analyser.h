// The board analyser: anchors, the lines that hold them, the game phase and the letters of the
// line the word search is working on.
#pragma once

#include <cstdint>

#include "core/game_rules.h"
#include "core/move_record.h"

constexpr int kAnalyserSide = 16;
constexpr int kAnalyserCells = kAnalyserSide * kAnalyserSide;
// A line: the square before column 0 (always empty), then one cell per square.
constexpr int kLineCells = kAnalyserSide + 1;
// First and last anchor of a line without anchors.
constexpr int kNoAnchor = 99;

// Neighbour bits of an empty square.
constexpr uint8_t kNeighbourAbove = 1;
constexpr uint8_t kNeighbourBelow = 2;
constexpr uint8_t kNeighbourLeft = 4;
constexpr uint8_t kNeighbourRight = 8;
constexpr uint8_t kNeighbourCentre = 16;

struct ThreatEntry;

class CBoardAnalyser {
public:
    CBoardAnalyser();

    // Position from a rack string (places other than '_' and 0 are counted by letter code) or
    // from a table of 32 rack counts; the board is in rows of 16.
    void SetUpPosition(const GameRules* rules, const uint8_t* board, const char* rack, int rackPlaces);
    void SetUpPositionFromCounts(const GameRules* rules, const uint8_t* board, const int32_t* counts);
    // The neighbour map, phase and line flags from the board.
    void ComputeAnchors();
    // Takes the line of the current index and direction: letters, anchors, first and last anchor
    // and the letters available to it.
    void LoadLine();

    // The threat map (list of kMaxThreatEntries, highest first; returns the count), its mean and
    // the openness sum (core/threat_map.h).
    int ComputeThreatMap(ThreatEntry* list) const;
    float AverageThreat() const;
    int ComputeOpenness();

    bool IsAnchor(int row, int column) const { return m_Neighbours[row * kAnalyserSide + column] != 0; }
    int BoardSize() const { return m_pRules ? m_pRules->m_nBoardSize : 15; }

    const GameRules* m_pRules;
    uint8_t m_Board[kAnalyserCells];
    uint8_t m_Neighbours[kAnalyserCells];
    int32_t m_RackCounts[kLetterCodes];
    int32_t m_Available[kLetterCodes];
    uint8_t m_RowFlags[kAnalyserSide];
    uint8_t m_ColumnFlags[kAnalyserSide];
    uint8_t m_LineLetters[kLineCells]; // [0] the square before column 0, [c + 1] column c
    uint8_t m_LineAnchors[kLineCells];
    int32_t m_nFirstAnchor; // columns of the line; kNoAnchor when none
    int32_t m_nLastAnchor;
    int32_t m_nAvailable;
    int32_t m_nLineIndex;
    int32_t m_nLineDirection; // 0 a row, 1 a column
    int32_t m_nPhase;
    int32_t m_nTiles;
    int32_t m_nOpenness;
    int32_t m_nExchangeCount; // the tiles left in the bag at set-up, compared with 80 by the decision
};
