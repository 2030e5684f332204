// The threat map and openness of a board, with the InitParams.ini tuning read once per change.
#include "core/threat_map.h"
#include "core/tile_codes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/word_graph.h"
#include "platform/win32/path_map.h"

// ---------------------------------------------------------------------------------------------
// The tuning file

static constexpr int kParamNameSize = 32;
static constexpr int32_t kParamValueLimit = 1000000000;
static const char kThreatParamsName[] = "lexadoreData\\InitParams.ini";

static ThreatParams s_Params;    // the result of the last read
static std::string s_ParamsPath; // set by tests; empty: the data folder's file
static bool s_bParamsRead = false;
static bool s_bParamsFileSeen = false;
static struct timespec s_ParamsTime;
static off_t s_nParamsSize = 0;

static bool IsLetter(char ch) {
    return IsBoardTile(ch);
}

static bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// Stores one entry's value under its name; unknown names change nothing.
static void ApplyParam(const char* name, int32_t value, ThreatParams& params) {
    static const struct {
        const char* name;
        int32_t ThreatParams::*field;
    } kFields[] = {{"coeftw", &ThreatParams::coeftw},   {"coefdw", &ThreatParams::coefdw},
                   {"coeftl", &ThreatParams::coeftl},   {"coefdl", &ThreatParams::coefdl},
                   {"CoefTW0", &ThreatParams::CoefTW0}, {"CoefDW0", &ThreatParams::CoefDW0}};
    for (const auto& f : kFields) {
        if (SameName(name, f.name)) {
            params.*f.field = value;
            return;
        }
    }
    static const char* const kDistances[kTunedDistances] = {"dist0", "dist1", "dist2",
                                                            "dist3", "dist4", "dist5"};
    for (int i = 0; i < kTunedDistances; ++i) {
        if (SameName(name, kDistances[i])) params.dist[i] = value;
    }
}

bool ParseThreatParams(const char* text, size_t size, ThreatParams& params) {
    const ThreatParams defaults;
    params.coeftw = defaults.coeftw;
    params.coefdw = defaults.coefdw;
    params.coeftl = defaults.coeftl;
    params.coefdl = defaults.coefdl;
    params.CoefTW0 = defaults.CoefTW0;
    params.CoefDW0 = defaults.CoefDW0;
    size_t at = 0;
    while (at < size) {
        char name[kParamNameSize];
        int nameLength = 0;
        int32_t value = 0;
        bool hasValue = false;
        bool afterName = false; // the previous character belongs to the name
        for (; at < size && text[at] != ';'; ++at) {
            char ch = text[at];
            bool digit = ch >= '0' && ch <= '9';
            if (IsLetter(ch) || ch == '#' || (digit && afterName)) {
                if (nameLength < kParamNameSize - 1) name[nameLength++] = ch;
                afterName = true;
            } else if (digit) {
                value = std::min<int32_t>(kParamValueLimit, value * 10 + (ch - '0'));
                hasValue = true;
                afterName = false;
            } else {
                afterName = false;
            }
        }
        if (at < size) ++at; // the ';'
        name[nameLength] = 0;
        if (nameLength == 0 || name[0] == '#') continue;
        if (SameName(name, "EndOfFile")) return true;
        if (hasValue) ApplyParam(name, value, params);
    }
    return false;
}

void SetThreatParamsPath(const char* path) {
    s_ParamsPath = path ? path : "";
    s_bParamsRead = false;
}

void ResetThreatParams() {
    s_Params = ThreatParams();
    s_bParamsRead = false;
    s_bParamsFileSeen = false;
}

static std::string s_HostPath;    // the file's operating-system path, mapped once per path
static std::string s_HostPathFor; // the Windows path it was mapped from

static std::string ThreatParamsWindowsPath() {
    if (!s_ParamsPath.empty()) return s_ParamsPath;
    std::string folder = GetDictionaryProgramFolder();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder + kThreatParamsName;
}

const ThreatParams& GetThreatParams() {
    std::string windowsPath = ThreatParamsWindowsPath();
    if (windowsPath != s_HostPathFor || s_HostPath.empty()) {
        s_HostPathFor = windowsPath;
        if (!MapPathToHost(windowsPath.c_str(), &s_HostPath)) s_HostPath.clear();
    }
    const std::string& host = s_HostPath;
    struct stat info;
    bool present = !host.empty() && stat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (s_bParamsRead && present == s_bParamsFileSeen &&
        (!present || (info.st_mtim.tv_sec == s_ParamsTime.tv_sec &&
                      info.st_mtim.tv_nsec == s_ParamsTime.tv_nsec && info.st_size == s_nParamsSize))) {
        return s_Params;
    }
    std::string text;
    if (present && ReadWholeFile(host, &text)) {
        ParseThreatParams(text.data(), text.size(), s_Params);
        s_ParamsTime = info.st_mtim;
        s_nParamsSize = info.st_size;
    } else {
        // No file: every coefficient at its default, the distance weights as last read.
        ParseThreatParams("", 0, s_Params);
        present = false;
    }
    s_bParamsFileSeen = present;
    s_bParamsRead = true;
    return s_Params;
}

// ---------------------------------------------------------------------------------------------
// Premium scan and threat

namespace {
// What one direction's scan of an anchor's line met.
struct LineScan {
    int32_t tw = 0, dw = 0, tl = 0, dl = 0; // distance-weighted sums
    int32_t twCount = 0, dwCount = 0;
    int32_t twGap = 1, dwGap = 1;
};

// The empty premium squares of one row or column: place, premium and how many empty squares
// of the line come before it (which gives the gap between two of them).
struct LinePremiums {
    int32_t count = 0;
    int8_t place[15];
    int8_t emptyBefore[15];
    uint8_t premium[15];
};

// The premium squares of every row and column of a board, gathered once per computation so
// that each anchor visits only them.
struct BoardPremiums {
    LinePremiums rows[15];
    LinePremiums columns[15];
};
} // namespace

static int BoardSide(const CBoardAnalyser& analyser) {
    int size = analyser.BoardSize();
    return (size < 1 || size > 15) ? 15 : size;
}

static void GatherPremiums(const CBoardAnalyser& analyser, BoardPremiums& out) {
    int size = BoardSide(analyser);
    for (int line = 0; line < size; ++line) {
        for (int vertical = 0; vertical < 2; ++vertical) {
            LinePremiums& l = vertical ? out.columns[line] : out.rows[line];
            l.count = 0;
            int empty = 0;
            for (int place = 0; place < size; ++place) {
                int r = vertical ? place : line;
                int c = vertical ? line : place;
                if (analyser.m_Board[r * kAnalyserSide + c]) continue;
                uint8_t premium = analyser.m_pRules ? analyser.m_pRules->Premium(r, c) : 0;
                if (premium &
                    (kPremiumTripleWord | kPremiumDoubleWord | kPremiumTripleLetter | kPremiumDoubleLetter)) {
                    l.place[l.count] = static_cast<int8_t>(place);
                    l.emptyBefore[l.count] = static_cast<int8_t>(empty);
                    l.premium[l.count] = premium;
                    ++l.count;
                }
                ++empty;
            }
        }
    }
}

// Scans the empty squares of the anchor's line, tiles skipped. While exactly one triple-word
// (double-word) square has been met, every further empty square raises its gap, the second
// such square included.
static LineScan ScanLine(const LinePremiums& line, const ThreatParams& params, int anchorPlace) {
    LineScan scan;
    int twFirst = 0, dwFirst = 0;
    for (int i = 0; i < line.count; ++i) {
        int place = line.place[i];
        int distance = place > anchorPlace ? place - anchorPlace : anchorPlace - place;
        int weight = distance < kThreatDistances ? params.dist[distance] : 0;
        uint8_t premium = line.premium[i];
        if (premium & kPremiumTripleWord) {
            scan.tw += weight;
            if (++scan.twCount == 1) twFirst = line.emptyBefore[i];
            if (scan.twCount == 2) scan.twGap = 1 + line.emptyBefore[i] - twFirst;
        } else if (premium & kPremiumDoubleWord) {
            scan.dw += weight;
            if (++scan.dwCount == 1) dwFirst = line.emptyBefore[i];
            if (scan.dwCount == 2) scan.dwGap = 1 + line.emptyBefore[i] - dwFirst;
        } else if (premium & kPremiumTripleLetter) {
            scan.tl += weight;
        } else {
            scan.dl += weight;
        }
    }
    return scan;
}

// The two threats of one anchor. The horizontal step starts from the weights the vertical one
// left, and boosts with the fixed 24 and 12.
static void AnchorThreats(const BoardPremiums& premiums, const ThreatParams& params, int row, int column,
                          float* vertical, float* horizontal) {
    int32_t twWeight = params.coeftw;
    int32_t dwWeight = params.coefdw;
    LineScan v = ScanLine(premiums.columns[column], params, row);
    if (v.twCount == 2 && v.twGap < kThreatGapLimit) twWeight = params.coeftw * 2 * params.CoefTW0 / v.twGap;
    if (v.dwCount == 2 && v.dwGap < kThreatGapLimit) dwWeight = params.coefdw * params.CoefDW0 / v.dwGap;
    *vertical =
        static_cast<float>(v.tw * twWeight + v.dw * dwWeight + v.tl * params.coeftl + v.dl * params.coefdl);
    LineScan h = ScanLine(premiums.rows[row], params, column);
    if (h.twCount == 2 && h.twGap < kThreatGapLimit) twWeight = params.CoefTW0 * 24 / h.twGap;
    if (h.dwCount == 2 && h.dwGap < kThreatGapLimit) dwWeight = params.CoefDW0 * 12 / h.dwGap;
    *horizontal =
        static_cast<float>(h.tw * twWeight + h.dw * dwWeight + h.tl * params.coeftl + h.dl * params.coefdl);
}

int ComputeThreatMap(const CBoardAnalyser& analyser, ThreatEntry* list) {
    const ThreatParams& params = GetThreatParams();
    BoardPremiums premiums;
    GatherPremiums(analyser, premiums);
    int size = BoardSide(analyser);
    int n = 0;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            if (!analyser.IsAnchor(r, c) || n + 2 > kMaxThreatEntries) continue;
            float vertical, horizontal;
            AnchorThreats(premiums, params, r, c, &vertical, &horizontal);
            list[n++] = {vertical, static_cast<uint8_t>(c), static_cast<uint8_t>(r), 1};
            list[n++] = {horizontal, static_cast<uint8_t>(c), static_cast<uint8_t>(r), 0};
        }
    }
    // Highest first, equal threats in the order made (as a bubble sort that swaps only on a
    // strictly greater later value).
    std::stable_sort(list, list + n,
                     [](const ThreatEntry& a, const ThreatEntry& b) { return a.m_fThreat > b.m_fThreat; });
    return n;
}

// The sum needs no sorted list, so the evaluation's per-candidate call skips the sort.
float AverageThreat(const CBoardAnalyser& analyser) {
    const ThreatParams& params = GetThreatParams();
    BoardPremiums premiums;
    GatherPremiums(analyser, premiums);
    int size = BoardSide(analyser);
    float sum = 0.0f;
    int n = 0;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            if (!analyser.IsAnchor(r, c)) continue;
            float vertical, horizontal;
            AnchorThreats(premiums, params, r, c, &vertical, &horizontal);
            sum += vertical;
            sum += horizontal;
            n += 2;
        }
    }
    return n ? sum / static_cast<float>(10 * n) : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Openness

static bool Occupied(const CBoardAnalyser& analyser, int row, int column) {
    return row >= 0 && row < kAnalyserSide && column >= 0 && column < kAnalyserSide &&
           analyser.m_Board[row * kAnalyserSide + column] != 0;
}

static bool EmptyInside(const CBoardAnalyser& analyser, int row, int column) {
    return row >= 0 && row < kAnalyserSide && column >= 0 && column < kAnalyserSide &&
           analyser.m_Board[row * kAnalyserSide + column] == 0;
}

int SquareExposure(const CBoardAnalyser& analyser, int row, int column) {
    if (row < 0 || row >= kAnalyserSide || column < 0 || column >= kAnalyserSide) return 0;
    if (!analyser.m_Neighbours[row * kAnalyserSide + column]) return 0;
    int b = 0, tileRow = -1, tileColumn = -1;
    auto neighbour = [&](bool allowed, int r, int c) {
        if (allowed && Occupied(analyser, r, c)) {
            ++b;
            tileRow = r;
            tileColumn = c;
        }
    };
    neighbour(row > 0, row - 1, column);
    neighbour(true, row + 1, column);
    neighbour(column > 0, row, column - 1);
    neighbour(true, row, column + 1);
    static const int kByNeighbours[5] = {0, -1, 4, 1, 0};
    if (b != 1) return kByNeighbours[b];
    // One neighbouring tile: how many empty squares surround it (the square itself included).
    int empty = 0;
    if (tileRow > 0 && EmptyInside(analyser, tileRow - 1, tileColumn)) ++empty;
    if (EmptyInside(analyser, tileRow + 1, tileColumn)) ++empty;
    if (column > 0 && EmptyInside(analyser, tileRow, tileColumn - 1)) ++empty;
    if (EmptyInside(analyser, tileRow, tileColumn + 1)) ++empty;
    static const int kByEmpty[5] = {0, 4, 8, 16, 0};
    return kByEmpty[empty];
}

int OpennessSum(const CBoardAnalyser& analyser) {
    int size = BoardSide(analyser);
    int sum = 0;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) sum += SquareExposure(analyser, r, c);
    }
    return sum;
}

int ComputeOpenness(CBoardAnalyser& analyser) {
    analyser.ComputeAnchors();
    analyser.m_nOpenness = OpennessSum(analyser);
    return analyser.m_nOpenness;
}

// ---------------------------------------------------------------------------------------------
// The analyser's own operations

int CBoardAnalyser::ComputeThreatMap(ThreatEntry* list) const {
    return ::ComputeThreatMap(*this, list);
}

float CBoardAnalyser::AverageThreat() const {
    return ::AverageThreat(*this);
}

int CBoardAnalyser::ComputeOpenness() {
    return ::ComputeOpenness(*this);
}
