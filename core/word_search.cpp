// The word search: every placement of rack letters on the board, walked through the word graph
// one line at a time from the anchors, with cross-checks per square; recording, scoring, board
// words and the dictionary tool's searches.
#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/player.h"
#include "shell/message_box.h"

const char kUnknownBoardWordText[] = "Un mot inconnu se trouve sur le plateau";

// The board (rows of the search board) on which unknown words were last shown, so that one
// position shows its message once however often it is set up.
static uint8_t s_ReportedBoard[kSearchSide * kSearchSide];
static bool s_bReportedBoardKnown = false;

// The candidate last added by any engine.
MoveRecord* g_pLastAddedCandidate = nullptr;

// The search's own compact copy of the word graph: per node one 32-bit word (letter code,
// last-sibling and end-of-word bits, level, first child + 1) and the letters (bits by code) of
// the rest of its sibling list from it on, which at a list's first node are the letters of the
// whole list. The search walks this copy, which is a third of the graph's size, and tests a
// list against the letters it may place before walking it. Rebuilt whenever the word graph is
// no longer the one it was built from (its array, node count and a sample of its nodes).
struct SearchNode {
    uint32_t node;
    uint32_t listLetters;
};
constexpr uint32_t kSearchLetterMask = 0x1F;
constexpr uint32_t kSearchLastSibling = 0x20;
constexpr uint32_t kSearchEndOfWord = 0x40;
constexpr int kSearchLevelShift = 7;
constexpr int kSearchChildShift = 11;
static SearchNode s_SearchNodes[kMaxWordNodes];
static const WordNode* s_pSearchNodesSource = nullptr;
static int s_nSearchNodesCount = -1;
static uint64_t s_nSearchNodesPrint = 0;
constexpr int kGraphSamples = 512;

static inline int SearchLetter(uint32_t node) {
    return static_cast<int>(node & kSearchLetterMask);
}
static inline int SearchChildren(uint32_t node) {
    return static_cast<int>(node >> kSearchChildShift) - 1;
}
static inline int SearchLevel(uint32_t node) {
    return static_cast<int>(node >> kSearchLevelShift & 0xF);
}

// Follows length letters from the sibling list at start; the node of the last letter, or -1 when
// they are no path.
static int SearchWalk(int start, const char* text, int length) {
    int at = -1;
    for (int i = 0; i < length; ++i) {
        if (start < 0) return -1;
        uint32_t code = static_cast<uint32_t>(text[i] & 0x1F);
        if (!(s_SearchNodes[start].listLetters >> code & 1u)) return -1;
        for (int n = start;; ++n) {
            uint32_t node = s_SearchNodes[n].node;
            if (static_cast<uint32_t>(SearchLetter(node)) == code) {
                at = n;
                break;
            }
        }
        start = SearchChildren(s_SearchNodes[at].node);
    }
    return at;
}

static uint64_t GraphFingerprint() {
    uint64_t hash = 1469598103934665603ull;
    int count = WordGraph::m_nNodes;
    for (int i = 0; i < kGraphSamples && count > 0; ++i) {
        const WordNode& node = WordGraph::m_pNodes[static_cast<int64_t>(i) * count / kGraphSamples];
        hash = (hash ^ static_cast<uint32_t>(node.firstChild)) * 1099511628211ull;
        hash = (hash ^ node.flags) * 1099511628211ull;
    }
    return hash;
}

static void EnsureSearchNodes() {
    int count = WordGraph::m_nNodes;
    uint64_t print = GraphFingerprint();
    if (s_pSearchNodesSource == WordGraph::m_pNodes && s_nSearchNodesCount == count &&
        s_nSearchNodesPrint == print)
        return;
    const WordNode* nodes = WordGraph::m_pNodes;
    for (int i = count - 1; i >= 0; --i) {
        const WordNode& n = nodes[i];
        uint32_t packed = static_cast<uint32_t>(NodeLetterCode(n)) | static_cast<uint32_t>(NodeLevel(n))
                                                                         << kSearchLevelShift;
        if (NodeIsLastSibling(n)) packed |= kSearchLastSibling;
        if (NodeEndsWord(n)) packed |= kSearchEndOfWord;
        packed |= static_cast<uint32_t>(n.firstChild < 0 ? 0 : n.firstChild + 1) << kSearchChildShift;
        uint32_t letter = 1u << NodeLetterCode(n);
        s_SearchNodes[i].node = packed;
        s_SearchNodes[i].listLetters =
            NodeIsLastSibling(n) || i + 1 >= count ? letter : letter | s_SearchNodes[i + 1].listLetters;
    }
    s_pSearchNodesSource = nodes;
    s_nSearchNodesCount = count;
    s_nSearchNodesPrint = print;
}

static inline char LowerLetter(int code) {
    return static_cast<char>('a' + code - 1);
}
static inline char UpperLetter(int code) {
    return static_cast<char>('A' + code - 1);
}
static inline bool IsUpper(char letter) {
    return letter >= 'A' && letter <= 'Z';
}

// ---------------------------------------------------------------------------------------------
// Set-up of the search board

bool CBotEngine::SetSearchBoard(const uint8_t* board, const char* /*rack*/) {
    int size = m_nBoardSize;
    m_nPremiumLine = -1;
    std::memcpy(m_SearchRack, m_Analyser.m_RackCounts, sizeof m_SearchRack);
    std::memset(m_SearchBoard, 0, sizeof m_SearchBoard);
    for (int r = 0; r < size && r < kSearchSide; ++r) {
        for (int c = 0; c < size && c < kSearchSide; ++c) {
            m_SearchBoard[r][c] = board[r * (size + 1) + c];
        }
    }
    m_bTransposed = false;
    return m_nSearchMode == kSearchBoardMoves ? ValidateBoardWords() : true;
}

bool CBotEngine::SetSearchBoard16(const uint8_t* board, const char* /*rack*/) {
    int size = m_nBoardSize;
    m_nPremiumLine = -1;
    std::memcpy(m_SearchRack, m_Analyser.m_RackCounts, sizeof m_SearchRack);
    std::memset(m_SearchBoard, 0, sizeof m_SearchBoard);
    for (int r = 0; r < size && r < kSearchSide; ++r) {
        for (int c = 0; c < size && c < kSearchSide; ++c) {
            m_SearchBoard[r][c] = board[r * kAnalyserSide + c];
        }
    }
    m_bTransposed = false;
    return m_nSearchMode == kSearchBoardMoves ? ValidateBoardWords() : true;
}

void CBotEngine::TransposeSearchBoard() {
    for (int r = 0; r < kSearchSide; ++r) {
        for (int c = r + 1; c < kSearchSide; ++c) {
            uint8_t kept = m_SearchBoard[r][c];
            m_SearchBoard[r][c] = m_SearchBoard[c][r];
            m_SearchBoard[c][r] = kept;
        }
    }
    m_bTransposed = !m_bTransposed;
}

// ---------------------------------------------------------------------------------------------
// Small operations

bool CBotEngine::TakeFromRack(int letter, int& code) {
    int wanted = letter & 0x1F;
    if (m_SearchRack[wanted] > 0) {
        code = wanted;
        return true;
    }
    if (m_SearchRack[0] > 0) {
        code = 0;
        return true;
    }
    return false;
}

// The letters the search rack can still give, as bits by letter code: every letter while a
// blank is left.
uint32_t CBotEngine::RackLetters() const {
    return m_SearchRack[0] > 0 ? 0x7FFFFFEu : m_nRackMask;
}

void CBotEngine::ComputeRackMask() {
    m_nRackMask = 0;
    for (int code = 1; code <= 26; ++code) {
        if (m_SearchRack[code] > 0) m_nRackMask |= 1u << code;
    }
}

// Takes a tile of the code from the search rack for a placement, and puts it back.
inline void CBotEngine::PlaceTile(int code) {
    if (--m_SearchRack[code] == 0 && code) m_nRackMask &= ~(1u << code);
    ++m_nTilesPlaced;
}
inline void CBotEngine::LiftTile(int code) {
    if (m_SearchRack[code]++ == 0 && code) m_nRackMask |= 1u << code;
    --m_nTilesPlaced;
}

bool CBotEngine::IsFreeSquare(int column) const {
    return column >= m_nBoardSize || m_Analyser.m_LineLetters[column + 1] == 0;
}

// Whether the square at column of the line was empty before the move (the analyser's board).
bool CBotEngine::WasEmpty(int line, int column) const {
    int at = m_nDirection == kAcross ? line * kAnalyserSide + column : column * kAnalyserSide + line;
    return m_Analyser.m_Board[at] == 0;
}

bool CBotEngine::SearchStopped() const {
    return m_pGame && (m_pGame->m_bPendingMoveFound ||
                       (m_pGame->m_nSubMode == kSubModeAnagram && m_pGame->m_bAnagramFound));
}

// ---------------------------------------------------------------------------------------------
// Cross-checks: per empty square of the line, the letters that make a word with the tiles above
// and below it, and the score of those tiles.

void CBotEngine::ComputeCrossChecks() {
    int size = m_nBoardSize;
    const int32_t* values = m_pRules->m_LetterValues;
    for (int i = 0; i < kAnalyserSide; ++i) {
        m_CrossCount[i] = 0;
        m_CrossMask[i] = 0;
        m_CrossScore[i] = 0;
        m_CrossWord[i] = 0;
    }
    if (m_nSearchMode != kSearchBoardMoves) return;
    int line = m_nLine;
    for (int i = 0; i < size; ++i) {
        if (m_SearchBoard[line][i]) continue;
        char above[kWordBufferSize];
        char below[kWordBufferSize];
        int nAbove = 0;
        int nBelow = 0;
        int top = line;
        while (top > 0 && m_SearchBoard[top - 1][i]) --top;
        for (int r = top; r < line && nAbove < kMaxWordLetters; ++r) {
            uint8_t letter = m_SearchBoard[r][i];
            if (!IsUpper(static_cast<char>(letter))) m_CrossScore[i] += values[letter & 0x1F];
            above[nAbove++] = static_cast<char>(letter | 0x20);
        }
        for (int r = line + 1; r < size && m_SearchBoard[r][i] && nBelow < kMaxWordLetters; ++r) {
            uint8_t letter = m_SearchBoard[r][i];
            if (!IsUpper(static_cast<char>(letter))) m_CrossScore[i] += values[letter & 0x1F];
            below[nBelow++] = static_cast<char>(letter | 0x20);
        }
        above[nAbove] = 0;
        below[nBelow] = 0;
        if (nAbove == 0 && nBelow == 0) {
            m_CrossCount[i] = kCrossAny;
            continue;
        }
        m_CrossWord[i] = 1;
        int candidates = 0; // the root list when nothing lies above
        if (nAbove > 0) {
            const int kNoPath = -2;
            candidates = kNoPath;
            WordGraph::FindPrefixChildren(candidates, 0, above);
            if (candidates < 0) continue; // no path, or a path without children: nothing fits
        }
        int count = 0;
        uint32_t mask = 0;
        const SearchNode* nodes = s_SearchNodes;
        for (int n = candidates;; ++n) {
            uint32_t node = nodes[n].node;
            bool retained;
            if (nBelow > 0) {
                int end = SearchWalk(SearchChildren(node), below, nBelow);
                retained = end >= 0 && (nodes[end].node & kSearchEndOfWord) &&
                           LevelAllows(SearchLevel(nodes[end].node), m_nDictionaryLevel);
            } else {
                retained = (node & kSearchEndOfWord) && LevelAllows(SearchLevel(node), m_nDictionaryLevel);
            }
            if (retained) {
                ++count;
                mask |= 1u << SearchLetter(node);
            }
            if (node & kSearchLastSibling) break;
        }
        m_CrossCount[i] = count;
        m_CrossMask[i] = mask;
    }
}

// ---------------------------------------------------------------------------------------------
// Generation

// The candidate list reads the game taken for the generation, and the current game again after.
struct GameForGeneration {
    GameForGeneration(CandidateList& list, const CGame* game) : m_List(list) { list.UseGame(game); }
    ~GameForGeneration() { m_List.UseCurrentGame(); }
    CandidateList& m_List;
};

// Searches the analyser's current line: cross-checks, then every anchor from the first to the
// last, each with the left parts it allows.
void CBotEngine::SearchLine() {
    m_Analyser.LoadLine();
    TakeLinePremiums(m_nLine);
    ComputeCrossChecks();
    ++m_nRowsScanned;
    if (m_Analyser.m_nFirstAnchor == kNoAnchor) return;
    const uint8_t* letters = m_Analyser.m_LineLetters;
    int previous = -1;
    for (int k = m_Analyser.m_nFirstAnchor; k <= m_Analyser.m_nLastAnchor; ++k) {
        if (!m_Analyser.m_LineAnchors[k + 1]) continue;
        // No word covers an anchor that no letter can fill.
        if (m_CrossCount[k] == 0) {
            previous = k;
            continue;
        }
        m_nAnchorColumn = k;
        m_nTilesPlaced = 0;
        if (letters[k] != 0) {
            // The run of tiles that ends just before the anchor is the fixed left part.
            int start = k - 1;
            while (start > 0 && letters[start] != 0) --start;
            int length = 0;
            for (int c = start; c < k; ++c) {
                m_Word[length++] = static_cast<char>(letters[c + 1]);
            }
            m_Word[length] = 0;
            const int kNoPath = -2;
            int children = kNoPath;
            WordGraph::FindPrefixChildren(children, 0, m_Word);
            if (children >= 0) LeftPart(length, -1, children, 0);
        } else {
            LeftPart(0, -1, 0, k - previous - 1);
        }
        if (SearchStopped()) return;
        previous = k;
    }
}

void CBotEngine::GenerateAllMoves() {
    m_pGame = GetCurrentGame();
    m_nWordsFound = 0;
    if (!WordGraph::m_pNodes || WordGraph::m_nNodes <= 0 || !m_pRules) return;
    if (WordGraph::m_nNodes > kMaxWordNodes) return;
    EnsureSearchNodes();
    if (m_bTransposed) TransposeSearchBoard();
    ComputeRackMask();
    GameForGeneration guard(m_Candidates, m_pGame);
    for (int direction = kAcross; direction <= kDown; ++direction) {
        if (direction == kDown) TransposeSearchBoard();
        m_nDirection = direction;
        m_Analyser.m_nLineDirection = direction;
        const uint8_t* flags = direction == kAcross ? m_Analyser.m_RowFlags : m_Analyser.m_ColumnFlags;
        for (int j = 0; j < m_nBoardSize; ++j) {
            if (!flags[j]) continue;
            m_Analyser.m_nLineIndex = j;
            m_nLine = j;
            SearchLine();
            if (SearchStopped()) return;
        }
    }
}

void CBotEngine::GenerateMovesInLine(uint32_t position) {
    m_pGame = GetCurrentGame();
    if (!WordGraph::m_pNodes || WordGraph::m_nNodes <= 0 || !m_pRules) return;
    int column = position & 0xFF;
    int row = position >> 8 & 0xFF;
    int direction = position >> 16 & 0xFF ? kDown : kAcross;
    int line = direction == kAcross ? row : column;
    if (line < 0 || line >= m_nBoardSize) return;
    // The search board is upright for an across line and transposed for a down line.
    if (m_bTransposed != (direction == kDown)) TransposeSearchBoard();
    const uint8_t* flags = direction == kAcross ? m_Analyser.m_RowFlags : m_Analyser.m_ColumnFlags;
    if (!flags[line] || WordGraph::m_nNodes > kMaxWordNodes) return;
    EnsureSearchNodes();
    ComputeRackMask();
    GameForGeneration guard(m_Candidates, m_pGame);
    m_nDirection = direction;
    m_Analyser.m_nLineDirection = direction;
    m_Analyser.m_nLineIndex = line;
    m_nLine = line;
    SearchLine();
}

void CBotEngine::LeftPart(int length, int node, int children, int limit) {
    (void)node;
    if (m_nSearchMode == kSearchBoardMoves && children >= 0)
        ExtendRight(length, -1, children, m_nAnchorColumn);
    // A left part that took every tile leaves none for the anchor, so it is never begun.
    if (children < 0 || limit < 1 || m_nTilesPlaced >= m_nRackSize - 1) return;
    const SearchNode* nodes = s_SearchNodes;
    uint32_t held = RackLetters();
    if (!(nodes[children].listLetters & held)) return;
    // What a longer left part could still do: go on at the anchor, or grow further left. A child
    // whose own list has none of those letters is not worth placing.
    uint32_t atAnchor = held;
    if (m_CrossCount[m_nAnchorColumn] != kCrossAny) atAnchor &= m_CrossMask[m_nAnchorColumn];
    uint32_t useful = atAnchor | (limit > 1 && m_nTilesPlaced + 1 < m_nRackSize - 1 ? held : 0);
    for (int n = children;; ++n) {
        uint32_t child = nodes[n].node;
        int letter = SearchLetter(child);
        int grandchildren = SearchChildren(child);
        int code;
        if ((held >> letter & 1u) && grandchildren >= 0 && (nodes[grandchildren].listLetters & useful) &&
            TakeFromRack(letter, code)) {
            m_Word[length] = code ? LowerLetter(letter) : UpperLetter(letter);
            PlaceTile(code);
            if (SearchStopped()) return;
            LeftPart(length + 1, n, grandchildren, limit - 1);
            LiftTile(code);
        }
        if (child & kSearchLastSibling) break;
    }
}

void CBotEngine::ExtendRight(int length, int node, int children, int column) {
    const SearchNode* nodes = s_SearchNodes;
    if (IsFreeSquare(column)) {
        if (node >= 0 && (nodes[node].node & kSearchEndOfWord) &&
            LevelAllows(SearchLevel(nodes[node].node), m_nDictionaryLevel)) {
            m_Word[length] = 0;
            RecordWord(m_Word, m_nLine, column - length);
        }
        if (children < 0 || column >= m_nBoardSize || m_CrossCount[column] == 0 ||
            m_nTilesPlaced >= m_nRackSize)
            return;
        if (length >= kMaxWordLetters) return;
        // Only letters the rack can give and the square's cross-check lets through.
        uint32_t wanted = RackLetters();
        if (m_CrossCount[column] != kCrossAny) wanted &= m_CrossMask[column];
        if (!(nodes[children].listLetters & wanted)) return;
        // What the next square lets a longer word do: end there (a free square or the edge), or
        // go on with the letters it could take. A child that can do neither is not placed.
        int next = column + 1;
        bool nextFree = IsFreeSquare(next);
        uint32_t nextLetters = 0;
        if (next < m_nBoardSize) {
            if (!nextFree) {
                nextLetters = 1u << (m_Analyser.m_LineLetters[next + 1] & 0x1F);
            } else if (m_CrossCount[next] != 0 && m_nTilesPlaced + 1 < m_nRackSize) {
                nextLetters = RackLetters();
                if (m_CrossCount[next] != kCrossAny) nextLetters &= m_CrossMask[next];
            }
        }
        for (int n = children;; ++n) {
            uint32_t child = nodes[n].node;
            int letter = SearchLetter(child);
            int grandchildren = SearchChildren(child);
            int code;
            if (!(wanted >> letter & 1u)) {
                if (child & kSearchLastSibling) break;
                continue;
            }
            bool ends =
                nextFree && (child & kSearchEndOfWord) && LevelAllows(SearchLevel(child), m_nDictionaryLevel);
            bool goesOn = grandchildren >= 0 && (nodes[grandchildren].listLetters & nextLetters);
            if ((ends || goesOn) && TakeFromRack(letter, code)) {
                m_Word[length] = code ? LowerLetter(letter) : UpperLetter(letter);
                if (!goesOn) {
                    // The word can only end on the next square: recorded here, as the next
                    // step would record it.
                    if (SearchStopped()) return;
                    m_Word[length + 1] = 0;
                    RecordWord(m_Word, m_nLine, next - (length + 1));
                    if (child & kSearchLastSibling) break;
                    continue;
                }
                PlaceTile(code);
                if (SearchStopped()) return;
                ExtendRight(length + 1, n, grandchildren, column + 1);
                LiftTile(code);
            }
            if (child & kSearchLastSibling) break;
        }
        return;
    }
    if (children < 0 || column >= m_nBoardSize || length >= kMaxWordLetters) return;
    uint8_t tile = m_Analyser.m_LineLetters[column + 1];
    int code = tile & 0x1F;
    if (!(nodes[children].listLetters >> code & 1u)) return;
    for (int n = children;; ++n) {
        uint32_t child = nodes[n].node;
        if (SearchLetter(child) == code) {
            m_Word[length] = static_cast<char>(tile);
            ExtendRight(length + 1, n, SearchChildren(child), column + 1);
            return;
        }
        if (child & kSearchLastSibling) break;
    }
}

// ---------------------------------------------------------------------------------------------
// Recording and scoring

void CBotEngine::RecordWord(const char* word, int line, int column) {
    OnWordFound(word, line, column);
    if (SearchStopped()) return;
    int length = static_cast<int>(strnlen(word, kMaxWordLetters));
    int variants = 0;
    for (int i = 0; i < length; ++i) {
        if (!IsUpper(word[i]) || !WasEmpty(line, column + i)) continue;
        char lower = static_cast<char>(word[i] | 0x20);
        for (int j = 0; j < length; ++j) {
            if (j == i || word[j] != lower || !WasEmpty(line, column + j)) continue;
            if (variants >= kMaxBlankVariants) return;
            char variant[kWordBufferSize];
            std::memcpy(variant, word, length);
            variant[length] = 0;
            variant[i] = lower;
            variant[j] = static_cast<char>(lower & ~0x20);
            ++variants;
            OnWordFound(variant, line, column);
            if (SearchStopped()) return;
        }
    }
}

// For each square of the line: whether it was empty before the move, and the factors its
// premium gives a letter placed there and the word through it.
void CBotEngine::TakeLinePremiums(int line) {
    for (int square = 0; square < kAnalyserSide; ++square) {
        int row = m_nDirection == kAcross ? line : square;
        int col = m_nDirection == kAcross ? square : line;
        bool inside = square < m_nBoardSize;
        uint8_t premium = inside ? m_pRules->Premium(row, col) : 0;
        m_LineWasEmpty[square] = inside && WasEmpty(line, square);
        m_LineLetterFactor[square] = static_cast<uint8_t>((premium & kPremiumDoubleLetter ? 2 : 1) *
                                                          (premium & kPremiumTripleLetter ? 3 : 1));
        m_LineWordFactor[square] = static_cast<uint8_t>((premium & kPremiumDoubleWord ? 2 : 1) *
                                                        (premium & kPremiumTripleWord ? 3 : 1));
    }
    m_nPremiumLine = line;
    m_nPremiumDirection = m_nDirection;
}

void CBotEngine::ScoreWord(const char* word, int line, int column) {
    MoveRecord& move = m_Move;
    const int32_t* values = m_pRules->m_LetterValues;
    std::memcpy(move.m_Leave, m_Analyser.m_RackCounts, sizeof move.m_Leave);
    std::memset(move.m_Used, 0, sizeof move.m_Used);
    std::memset(move.m_Placed, 0, sizeof move.m_Placed);
    int length = static_cast<int>(strnlen(word, kMaxWordLetters));
    std::memcpy(move.m_szWord, word, length);
    move.m_szWord[length] = 0;
    // Tiles placed by this move: a count of its own, apart from the search's stop counter.
    int placed = 0;
    int wordSum = 0;
    int wordMultiplier = 1;
    int crossWords = 0;
    // The line's premiums, taken once per line (the line of a found word is the current one).
    if (m_nPremiumLine != line || m_nPremiumDirection != m_nDirection) TakeLinePremiums(line);
    for (int i = 0; i < length; ++i) {
        int square = column + i;
        char letter = word[i];
        int value = IsUpper(letter) ? 0 : values[letter & 0x1F];
        if (!m_LineWasEmpty[square]) {
            wordSum += value;
            continue;
        }
        ++placed;
        int code = IsUpper(letter) ? 0 : letter & 0x1F;
        --move.m_Leave[code];
        ++move.m_Used[code];
        move.m_Placed[i] = code ? letter : '`';
        int letterScore = value * m_LineLetterFactor[square];
        int squareMultiplier = m_LineWordFactor[square];
        wordSum += letterScore;
        wordMultiplier *= squareMultiplier;
        if (square < kAnalyserSide && m_CrossWord[square])
            crossWords += (m_CrossScore[square] + letterScore) * squareMultiplier;
    }
    int score = wordSum * wordMultiplier + crossWords;
    bool sevenOfEight = m_pGame && m_pGame->m_nSubMode == kSubModeSevenOfEight;
    if (placed == m_nRackSize || (sevenOfEight && placed == 7)) score += 50;
    if (sevenOfEight && placed == 8) score = 0;
    move.m_nScore = score;
    move.m_fDrawProbability = 0.0f;
    move.m_nDirection = static_cast<uint8_t>(m_nDirection);
    move.m_nColumn = static_cast<uint8_t>(m_nDirection == kAcross ? column : line);
    move.m_nRow = static_cast<uint8_t>(m_nDirection == kAcross ? line : column);
    move.m_nLength = static_cast<uint8_t>(length);
}

// Whether a word matches the pending move: the same letters without regard to case.
static bool SameWordIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = static_cast<char>(*a | 0x20);
        char y = static_cast<char>(*b | 0x20);
        if (*a == 0 || *b == 0) return *a == *b;
        if (x != y) return false;
    }
}

void CBotEngine::OnWordFound(const char* word, int line, int column) {
    if (m_nSearchMode != kSearchBoardMoves) return;
    ++m_nWordsFound;
    CGame* game = m_pGame;
    bool anagram = game && game->m_nSubMode == kSubModeAnagram;
    if (anagram && game->m_bAnagramFound) return;
    ScoreWord(word, line, column);
    if (anagram && m_Move.m_nLength == game->m_nAnagramLength) game->m_bAnagramFound = 1;
    if (game && !game->m_bPendingMoveFound && game->m_pPendingMove && game->m_nPlayerToMove >= 1 &&
        game->m_nPlayerToMove <= kMaxPlayerSlots && game->m_pPlayers[game->m_nPlayerToMove] &&
        game->m_pPlayers[game->m_nPlayerToMove]->m_nKind == kPlayerHuman) {
        MoveRecord* pending = game->m_pPendingMove;
        if (SameWordIgnoringCase(word, pending->m_szWord) && pending->m_nColumn == m_Move.m_nColumn &&
            pending->m_nRow == m_Move.m_nRow && pending->m_nDirection == m_Move.m_nDirection) {
            game->m_bPendingMoveFound = 1;
            char own[kWordBufferSize];
            size_t length = strnlen(pending->m_szWord, kMaxWordLetters);
            std::memcpy(own, pending->m_szWord, length);
            own[length] = 0;
            ScoreWord(own, line, column);
            *pending = m_Move;
        }
        return;
    }
    if (game && game->m_nSubMode == kSubModeSevenOfEight) {
        int used = 0;
        for (int code = 0; code < kLetterCodes; ++code) {
            used += m_Move.m_Used[code];
        }
        if (used == 8) return;
    }
    AddCandidate(m_Move);
}

MoveRecord* CBotEngine::AddCandidate(const MoveRecord& move) {
    MoveRecord* added =
        m_Candidates.Add(move.m_szWord, move.m_nScore, GetPackedPosition(move), move.m_Used, move.m_Leave);
    if (!added) return nullptr;
    std::memcpy(added->m_Placed, move.m_Placed, sizeof added->m_Placed);
    added->m_fDrawProbability = move.m_fDrawProbability;
    g_pLastAddedCandidate = added;
    EvaluateCandidate(added, move.m_Leave);
    return added;
}

// ---------------------------------------------------------------------------------------------
// Board words: every run of two tiles or more in the lines that hold anchors.

// Walks the runs; mode 0 validates (shows unknown words once per position), mode 1 only tells
// whether all are words. Returns true when every run is a word.
bool CBotEngine::BoardRunWords(int mode) {
    if (m_pGame && m_pGame->m_nGameType == kGameCrossAgrams) return true;
    bool known = true;
    int size = m_nBoardSize;
    bool show = mode == 0;
    if (show && s_bReportedBoardKnown) {
        uint8_t board[kSearchSide * kSearchSide];
        std::memcpy(board, m_SearchBoard, sizeof board);
        if (std::memcmp(board, s_ReportedBoard, sizeof board) == 0) show = false;
    }
    bool reported = false;
    for (int direction = kAcross; direction <= kDown; ++direction) {
        const uint8_t* flags = direction == kAcross ? m_Analyser.m_RowFlags : m_Analyser.m_ColumnFlags;
        for (int line = 0; line < size; ++line) {
            if (!flags[line]) continue;
            for (int start = 0; start < size;) {
                int at = direction == kAcross ? line * kAnalyserSide + start : start * kAnalyserSide + line;
                if (!m_Analyser.m_Board[at]) {
                    ++start;
                    continue;
                }
                char run[kWordBufferSize];
                int length = 0;
                int c = start;
                for (; c < size; ++c) {
                    int square = direction == kAcross ? line * kAnalyserSide + c : c * kAnalyserSide + line;
                    if (!m_Analyser.m_Board[square]) break;
                    if (length < kMaxWordLetters)
                        run[length++] = static_cast<char>(m_Analyser.m_Board[square]);
                }
                run[length] = 0;
                if (length > 1 && !WordGraph::IsWord(run)) {
                    known = false;
                    if (show) {
                        char text[sizeof kUnknownBoardWordText + kWordBufferSize + 2];
                        std::snprintf(text, sizeof text, "%s %s", kUnknownBoardWordText, run);
                        ShowMessageBox(text, MB_OK);
                        reported = true;
                    }
                }
                start = c;
            }
        }
    }
    if (reported) {
        std::memcpy(s_ReportedBoard, m_SearchBoard, sizeof s_ReportedBoard);
        s_bReportedBoardKnown = true;
    }
    return known;
}

bool CBotEngine::ValidateBoardWords() {
    return BoardRunWords(0);
}

int CBotEngine::CollectBoardWords(MoveRecord* list, int capacity) {
    int count = 0;
    int size = m_nBoardSize;
    for (int direction = kAcross; direction <= kDown; ++direction) {
        const uint8_t* flags = direction == kAcross ? m_Analyser.m_RowFlags : m_Analyser.m_ColumnFlags;
        for (int line = 0; line < size; ++line) {
            if (!flags[line]) continue;
            for (int start = 0; start < size;) {
                int c = start;
                int length = 0;
                char run[kWordBufferSize];
                for (; c < size; ++c) {
                    int square = direction == kAcross ? line * kAnalyserSide + c : c * kAnalyserSide + line;
                    if (!m_Analyser.m_Board[square]) break;
                    if (length < kMaxWordLetters)
                        run[length++] = static_cast<char>(m_Analyser.m_Board[square] | 0x20);
                }
                if (length > 1) {
                    if (count >= capacity) return count;
                    MoveRecord& move = list[count++];
                    std::memset(&move, 0, sizeof move);
                    std::memcpy(move.m_szWord, run, length);
                    move.m_nColumn = static_cast<uint8_t>(direction == kAcross ? start : line);
                    move.m_nRow = static_cast<uint8_t>(direction == kAcross ? line : start);
                    move.m_nDirection = static_cast<uint8_t>(direction);
                    move.m_nLength = static_cast<uint8_t>(length);
                }
                start = c == start ? c + 1 : c;
            }
        }
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Dictionary searches for the dictionary tool

void CBotEngine::FindWords(const char* text, int mode) {
    if (!m_pFoundWords || mode < 0 || mode > kFindCountOnly) return;
    m_pFoundWords->m_nMode = static_cast<int16_t>(mode);
    if (!WordGraph::m_pNodes || WordGraph::m_nNodes <= 0) return;
    if (mode == kFindAnagram || mode == kFindSubAnagram) {
        std::memset(m_SearchRack, 0, sizeof m_SearchRack);
        int letters = 0;
        for (const char* p = text; *p && letters < kMaxWordLetters; ++p) {
            char ch = *p;
            if (ch == '`') {
                ++m_SearchRack[0];
                ++letters;
            } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
                ++m_SearchRack[ch & 0x1F];
                ++letters;
            }
        }
        AnagramSearch(0, -1, 0, letters, mode == kFindAnagram);
        return;
    }
    int fixed = 0;
    int length = 0;
    for (const char* p = text; *p; ++p, ++length) {
        if (*p != '*') ++fixed;
    }
    if (length > kMaxWordLetters * 2) return; // no word matches a pattern that long
    PatternSearch(0, text, -1, 0, m_nBoardSize - fixed, false);
}

void CBotEngine::AnagramSearch(int length, int node, int children, int left, bool all) {
    const WordNode* nodes = WordGraph::m_pNodes;
    if (node >= 0 && NodeEndsWord(nodes[node]) && (!all || left == 0)) {
        m_Word[length] = 0;
        m_pFoundWords->Add(m_Word, &nodes[node]);
    }
    if (children < 0 || left == 0 || length >= kMaxWordLetters) return;
    for (int n = children;; ++n) {
        const WordNode& child = nodes[n];
        int letter = NodeLetterCode(child);
        int code;
        if (TakeFromRack(letter, code)) {
            m_Word[length] = code ? LowerLetter(letter) : UpperLetter(letter);
            --m_SearchRack[code];
            AnagramSearch(length + 1, n, child.firstChild, left - 1, all);
            ++m_SearchRack[code];
        }
        if (NodeIsLastSibling(child)) break;
    }
}

void CBotEngine::PatternSearch(int length, const char* pattern, int node, int children, int budget,
                               bool afterStar) {
    const WordNode* nodes = WordGraph::m_pNodes;
    if (node >= 0 && NodeEndsWord(nodes[node]) && *pattern == 0) {
        m_Word[length] = 0;
        m_pFoundWords->Add(m_Word, &nodes[node]);
    }
    char next = *pattern;
    if (next == 0 || length >= kMaxWordLetters) return;
    if (next == '*') {
        if (!afterStar) PatternSearch(length, pattern + 1, node, children, budget, true);
        if (children < 0 || budget < 1) return;
        for (int n = children;; ++n) {
            const WordNode& child = nodes[n];
            m_Word[length] = UpperLetter(NodeLetterCode(child));
            PatternSearch(length + 1, pattern + 1, n, child.firstChild, budget - 1, false);
            PatternSearch(length + 1, pattern, n, child.firstChild, budget - 1, true);
            if (NodeIsLastSibling(child)) break;
        }
        return;
    }
    if (children < 0) return;
    for (int n = children;; ++n) {
        const WordNode& child = nodes[n];
        int letter = NodeLetterCode(child);
        if (next == '?') {
            m_Word[length] = UpperLetter(letter);
            PatternSearch(length + 1, pattern + 1, n, child.firstChild, budget, false);
        } else if (letter == (next & 0x1F)) {
            m_Word[length] = LowerLetter(letter);
            PatternSearch(length + 1, pattern + 1, n, child.firstChild, budget, false);
            return;
        }
        if (NodeIsLastSibling(child)) break;
    }
}
