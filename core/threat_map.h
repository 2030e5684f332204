// The threat map and openness of a board: how much a position exposes premium squares to the
// opponent, tuned by the text file InitParams.ini, and how open its anchors leave it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/board_analyser.h"

// Distances 0 to 14 along a line; only 0 to 5 can be tuned, the rest weigh 0.
constexpr int kThreatDistances = 15;
constexpr int kTunedDistances = 6;
// Two entries (vertical, horizontal) per square of the 15 x 15 board.
constexpr int kMaxThreatEntries = 2 * 15 * 15;
// A pair of premium squares boosts the weight only when closer than this gap.
constexpr int kThreatGapLimit = 8;

// One entry of the threat list: the square's column and row and the direction of the line
// scanned (1 vertical, 0 horizontal).
struct ThreatEntry {
    float m_fThreat;
    uint8_t m_nColumn;
    uint8_t m_nRow;
    uint8_t m_nDirection;
};

// The tuning of InitParams.ini. The coefficients go back to their defaults at every read of
// the file; the distance weights keep the values last read.
struct ThreatParams {
    int32_t coeftw = 24;
    int32_t coefdw = 12;
    int32_t coeftl = 6;
    int32_t coefdl = 2;
    int32_t CoefTW0 = 7;
    int32_t CoefDW0 = 7;
    int32_t dist[kThreatDistances] = {64, 32, 16, 8, 4, 1};
};

// Applies the entries of an InitParams.ini text to params (coefficients reset first). Returns
// true when the EndOfFile entry was met; without it the whole text is read and the values
// found are kept.
bool ParseThreatParams(const char* text, size_t size, ThreatParams& params);

// The tuning in force: InitParams.ini of the data folder, parsed once and reused until the
// file's modification time or size changes (a missing file gives the defaults).
const ThreatParams& GetThreatParams();
// Where GetThreatParams reads the file from (a Windows path); none: the data folder's file.
void SetThreatParamsPath(const char* path);
// Forgets the cached result and the distance weights read so far.
void ResetThreatParams();

// The threat list of the analyser's board, two entries per anchor, highest threat first.
// list holds kMaxThreatEntries; returns the number written.
int ComputeThreatMap(const CBoardAnalyser& analyser, ThreatEntry* list);
// The mean threat of the analyser's board, divided by ten; 0 without anchors.
float AverageThreat(const CBoardAnalyser& analyser);

// The exposure of one square (0 for a square that is not an anchor).
int SquareExposure(const CBoardAnalyser& analyser, int row, int column);
// The sum of every square's exposure with the anchors as they stand.
int OpennessSum(const CBoardAnalyser& analyser);
// Recomputes the anchors, then stores the sum of every square's exposure in the openness sum
// and returns it.
int ComputeOpenness(CBoardAnalyser& analyser);
