// The board analyser: anchors, line flags, phase and the word search's current line.
#include "core/board_analyser.h"
#include "core/tile_codes.h"

#include <cstring>

// Turns a board and a rack into what a word search needs: the empty squares that are anchors, the
// rows and columns holding one, the game phase and the contents of one line. Both set-up calls
// copy their input and run ComputeAnchors on the copy, so later changes to the caller's board stay
// unseen until the next set-up. LoadLine works from that stored state, so it must follow a set-up
// and the setting of m_nLineIndex and m_nLineDirection.
CBoardAnalyser::CBoardAnalyser()
    : m_pRules(nullptr), m_Board(), m_Neighbours(), m_RackCounts(), m_Available(), m_RowFlags(),
      m_ColumnFlags(), m_LineLetters(), m_LineAnchors(), m_nFirstAnchor(kNoAnchor), m_nLastAnchor(kNoAnchor),
      m_nAvailable(0), m_nLineIndex(0), m_nLineDirection(0), m_nPhase(0), m_nTiles(0), m_nOpenness(0),
      m_nExchangeCount(0) {}

void CBoardAnalyser::SetUpPosition(const GameRules* rules, const uint8_t* board, const char* rack,
                                   int rackPlaces) {
    m_pRules = rules;
    std::memcpy(m_Board, board, sizeof m_Board);
    std::memset(m_RackCounts, 0, sizeof m_RackCounts);
    std::memset(m_Available, 0, sizeof m_Available);
    ComputeAnchors();
    // A NUL ends the rack: it is neither a tile nor a blank.
    for (int i = 0; i < rackPlaces && rack[i]; ++i) {
        if (rack[i] != kRackEmptyPlace) ++m_RackCounts[LetterCode(rack[i])];
    }
}

void CBoardAnalyser::SetUpPositionFromCounts(const GameRules* rules, const uint8_t* board,
                                             const int32_t* counts) {
    m_pRules = rules;
    std::memcpy(m_Board, board, sizeof m_Board);
    std::memset(m_Available, 0, sizeof m_Available);
    ComputeAnchors();
    // The copy overwrites the whole table, so nothing is cleared first; ComputeAnchors can run
    // before it because it never reads the rack.
    std::memcpy(m_RackCounts, counts, sizeof m_RackCounts);
}

void CBoardAnalyser::ComputeAnchors() {
    int size = BoardSize();
    std::memset(m_Neighbours, 0, sizeof m_Neighbours);
    std::memset(m_RowFlags, 0, sizeof m_RowFlags);
    std::memset(m_ColumnFlags, 0, sizeof m_ColumnFlags);
    int centre = m_pRules ? m_pRules->m_nCentre : 7;
    if (centre >= 0 && centre < size) m_Neighbours[centre * kAnalyserSide + centre] = kNeighbourCentre;
    int tiles = 0;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            if (!m_Board[r * kAnalyserSide + c]) continue;
            ++tiles;
            // Each bit says where the tile lies as seen from the neighbour: a tile in row 0 marks
            // row 1 with kNeighbourAbove.
            if (r + 1 < size) m_Neighbours[(r + 1) * kAnalyserSide + c] |= kNeighbourAbove;
            if (r > 0) m_Neighbours[(r - 1) * kAnalyserSide + c] |= kNeighbourBelow;
            if (c + 1 < size) m_Neighbours[r * kAnalyserSide + c + 1] |= kNeighbourLeft;
            if (c > 0) m_Neighbours[r * kAnalyserSide + c - 1] |= kNeighbourRight;
        }
    }
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            int at = r * kAnalyserSide + c;
            // Adjacent tiles have marked each other's squares, so occupied squares are cleared
            // once all marking is done and before the line flags are drawn from what remains. This
            // also drops the centre bit under a tile.
            if (m_Board[at]) m_Neighbours[at] = 0;
            if (m_Neighbours[at]) {
                m_RowFlags[r] = 1;
                m_ColumnFlags[c] = 1;
            }
        }
    }
    m_nTiles = tiles;
    // With a total of 100, 19 tiles give phase 1, 20 to 74 phase 2, 75 to 85 phase 3 and 86 phase
    // 4.
    int total = m_pRules ? m_pRules->m_nTileTotal : 100;
    if (tiles == 0)
        m_nPhase = 0;
    else if (tiles < 20)
        m_nPhase = 1;
    else if (tiles < total - 25)
        m_nPhase = 2;
    else if (tiles < total - 14)
        m_nPhase = 3;
    else
        m_nPhase = 4;
}

void CBoardAnalyser::LoadLine() {
    int size = BoardSize();
    std::memset(m_LineLetters, 0, sizeof m_LineLetters);
    std::memset(m_LineAnchors, 0, sizeof m_LineAnchors);
    std::memcpy(m_Available, m_RackCounts, sizeof m_Available);
    m_nFirstAnchor = kNoAnchor;
    m_nLastAnchor = kNoAnchor;
    int available = 0;
    for (int code = 0; code < kLetterCodes; ++code) {
        available += m_RackCounts[code];
    }
    int at = m_nLineDirection == kAcross ? m_nLineIndex * kAnalyserSide : m_nLineIndex;
    int step = m_nLineDirection == kAcross ? 1 : kAnalyserSide;
    for (int i = 0; i < size; ++i, at += step) {
        uint8_t letter = m_Board[at];
        uint8_t neighbours = m_Neighbours[at];
        // Cells are shifted by one so that cell 0 stays empty, while the first and last anchor
        // below hold the plain column i.
        m_LineLetters[i + 1] = letter;
        m_LineAnchors[i + 1] = neighbours;
        if (letter) {
            // Tiles already on the line count as available beside the rack's: rack "e" and "at" on
            // the row give 3.
            ++m_Available[LetterCode(letter)];
            ++available;
        }
        if (neighbours) {
            if (m_nFirstAnchor == kNoAnchor) m_nFirstAnchor = i;
            m_nLastAnchor = i;
        }
    }
    m_nAvailable = available < size ? available : size;
}
