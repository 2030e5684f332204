// The word search: every placement of rack letters on the board, walked through the word graph
// one line at a time from the anchors, with cross-checks per square; recording, scoring, board
// words and the dictionary tool's searches.
#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/player.h"
#include "core/score_rules.h"
#include "core/search_graph.h"
#include "core/tile_codes.h"
#include "shell/message_box.h"
#include "shell/window_helpers.h"

// The board (rows of the search board) on which unknown words were last shown, so that one
// position shows its message once however often it is set up.
static uint8_t s_ReportedBoard[kFullBoardSide * kFullBoardSide];
static bool s_bReportedBoardKnown = false;

// The candidate last added by any engine.
MoveRecord* g_pLastAddedCandidate = nullptr;

// ---------------------------------------------------------------------------------------------
// Set-up of the search board

bool CBotEngine::SetSearchBoard(const uint8_t* board, const char* /*rack*/) {
    int size = m_nBoardSize;
    m_nPremiumLine = -1;
    std::memcpy(m_SearchRack, m_Analyser.m_RackCounts, sizeof m_SearchRack);
    std::memset(m_SearchBoard, 0, sizeof m_SearchBoard);
    for (int r = 0; r < size && r < kFullBoardSide; ++r) {
        for (int c = 0; c < size && c < kFullBoardSide; ++c) {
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
    for (int r = 0; r < size && r < kFullBoardSide; ++r) {
        for (int c = 0; c < size && c < kFullBoardSide; ++c) {
            m_SearchBoard[r][c] = board[r * kAnalyserSide + c];
        }
    }
    m_bTransposed = false;
    return m_nSearchMode == kSearchBoardMoves ? ValidateBoardWords() : true;
}

void CBotEngine::TransposeSearchBoard() {
    for (int r = 0; r < kFullBoardSide; ++r) {
        for (int c = r + 1; c < kFullBoardSide; ++c) {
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
    int wanted = LetterCode(letter);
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

void CBotEngine::ComputeRackMask() {
    m_nRackMask = 0;
    for (int code = 1; code <= 26; ++code) {
        if (m_SearchRack[code] > 0) m_nRackMask |= 1u << code;
    }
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
// Generation

// The candidate list reads the game taken for the generation, and the current game again after.
struct GameForGeneration {
    GameForGeneration(CandidateList& list, const CGame* game) : m_List(list) { list.UseGame(game); }
    ~GameForGeneration() { m_List.UseCurrentGame(); }
    CandidateList& m_List;
};

// The anchor search, built for any processor and, on x86, once more for those that count bits
// in one instruction (chosen when the program runs).
namespace search_portable {
#define LEXADORE_COUNT_INSTRUCTION false
#include "core/anchor_search.inc"
#undef LEXADORE_COUNT_INSTRUCTION
} // namespace search_portable

#if (defined(__x86_64__) || defined(__i386__)) && !defined(__POPCNT__)
#define LEXADORE_POPCOUNT_SEARCH 1
#pragma GCC push_options
#pragma GCC target("popcnt")
namespace search_popcount {
#define LEXADORE_COUNT_INSTRUCTION true
#include "core/anchor_search.inc"
#undef LEXADORE_COUNT_INSTRUCTION
} // namespace search_popcount
#pragma GCC pop_options

static bool ProcessorCountsBits() {
    static const bool s_bCountsBits = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("popcnt");
    }();
    return s_bCountsBits;
}
#endif

// Cross-checks: per empty square of the line, the letters that make a word with the tiles above
// and below it, and the score of those tiles (the anchor search's build for the processor).
void CBotEngine::ComputeCrossChecks() {
#ifdef LEXADORE_POPCOUNT_SEARCH
    if (ProcessorCountsBits()) {
        search_popcount::ComputeCrossChecks(*this);
        return;
    }
#endif
    search_portable::ComputeCrossChecks(*this);
}


// Whether the search looks for the human's pending move: found words are then matched against it
// and none goes to the candidate list.
static bool SeeksHumanMove(const CGame* game) {
    return game && !game->m_bPendingMoveFound && game->m_pPendingMove && game->IsHumanToMove();
}

// Whether the candidate list alone takes the found words: no human move is being looked for (or
// was found) and no sub-mode filters or stops the search.
static bool CandidatesAlone(const CGame* game) {
    if (!game) return true;
    int subMode = game->m_nSubMode;
    if (subMode == kSubModeAnagram || subMode == kSubModeConundrum || subMode == kSubModeSevenOfEight)
        return false;
    return !game->m_bPendingMoveFound && !SeeksHumanMove(game);
}

// Searches the analyser's current line: its premiums and cross-checks, then every anchor from the
// first to the last, each with the left parts it allows.
void CBotEngine::SearchLine() {
    m_Analyser.LoadLine();
    ++m_nRowsScanned;
    bool fast = CandidatesAlone(m_pGame);
#ifdef LEXADORE_POPCOUNT_SEARCH
    if (ProcessorCountsBits()) {
        search_popcount::SearchLine(*this, fast);
        return;
    }
#endif
    search_portable::SearchLine(*this, fast);
}

void CBotEngine::GenerateAllMoves() {
    m_pGame = GetCurrentGame();
    m_nWordsFound = 0;
    m_nTilesPlaced = 0;
    if (!WordGraph::m_pNodes || WordGraph::m_nNodes <= 0 || !m_pRules) return;
    if (WordGraph::m_nNodes > kMaxWordNodes) return;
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
    m_nTilesPlaced = 0;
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
    ComputeRackMask();
    GameForGeneration guard(m_Candidates, m_pGame);
    m_nDirection = direction;
    m_Analyser.m_nLineDirection = direction;
    m_Analyser.m_nLineIndex = line;
    m_nLine = line;
    SearchLine();
}

// ---------------------------------------------------------------------------------------------
// Recording and scoring

void CBotEngine::RecordWord(const char* word, int line, int column) {
    OnWordFound(word, line, column);
    if (SearchStopped()) return;
    int length = static_cast<int>(strnlen(word, kMaxWordLetters));
    int variants = 0;
    for (int i = 0; i < length; ++i) {
        if (!IsBlankTile(word[i]) || !WasEmpty(line, column + i)) continue;
        char lower = LetterOf(word[i]);
        for (int j = 0; j < length; ++j) {
            if (j == i || word[j] != lower || !WasEmpty(line, column + j)) continue;
            if (variants >= kMaxBlankVariants) return;
            char variant[kWordBufferSize];
            std::memcpy(variant, word, length);
            variant[length] = 0;
            variant[i] = lower;
            variant[j] = BlankFor(lower);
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
        m_LineLetterFactor[square] = static_cast<uint8_t>(LetterFactorOf(premium));
        m_LineWordFactor[square] = static_cast<uint8_t>(WordFactorOf(premium));
    }
    m_nPremiumLine = line;
    m_nPremiumDirection = m_nDirection;
}

// The move record of a found word, all but its score: the word, its place, the tiles it takes
// from the rack (by square and by letter) and the rack's leave. The line's premiums are taken.
void CBotEngine::FillMoveRecord(const char* word, int length, int line, int column) {
    MoveRecord& move = m_Move;
    std::memcpy(move.m_Leave, m_Analyser.m_RackCounts, sizeof move.m_Leave);
    std::memset(move.m_Used, 0, sizeof move.m_Used);
    std::memset(move.m_Placed, 0, sizeof move.m_Placed);
    std::memcpy(move.m_szWord, word, length);
    move.m_szWord[length] = 0;
    if (m_nPremiumLine != line || m_nPremiumDirection != m_nDirection) TakeLinePremiums(line);
    for (int i = 0; i < length; ++i) {
        if (!m_LineWasEmpty[column + i]) continue;
        char letter = word[i];
        int code = IsBlankTile(letter) ? 0 : LetterCode(letter);
        --move.m_Leave[code];
        ++move.m_Used[code];
        move.m_Placed[i] = RackTileFor(letter);
    }
    move.m_fDrawProbability = 0.0f;
    move.m_nDirection = static_cast<uint8_t>(m_nDirection);
    move.m_nColumn = static_cast<uint8_t>(m_nDirection == kAcross ? column : line);
    move.m_nRow = static_cast<uint8_t>(m_nDirection == kAcross ? line : column);
    move.m_nLength = static_cast<uint8_t>(length);
}

void CBotEngine::ScoreWord(const char* word, int line, int column) {
    const auto& values = m_pRules->m_LetterValues;
    int length = static_cast<int>(strnlen(word, kMaxWordLetters));
    FillMoveRecord(word, length, line, column);
    // Tiles placed by this move: a count of its own, apart from the search's stop counter.
    int placed = 0;
    int wordSum = 0;
    int wordMultiplier = 1;
    int crossWords = 0;
    for (int i = 0; i < length; ++i) {
        int square = column + i;
        char letter = word[i];
        int value = TileValue(values, letter);
        if (!m_LineWasEmpty[square]) {
            wordSum += value;
            continue;
        }
        ++placed;
        int letterScore = PlacedTileScore(value, m_LineLetterFactor[square]);
        int squareMultiplier = m_LineWordFactor[square];
        wordSum += letterScore;
        wordMultiplier *= squareMultiplier;
        if (square < kAnalyserSide && m_CrossWord[square])
            crossWords += CrossWordScore(m_CrossScore[square], letterScore, squareMultiplier);
    }
    // In "7 sur 8" seven tiles of the eight earn the bonus and all eight score nothing.
    bool sevenOfEight = m_pGame && m_pGame->m_nSubMode == kSubModeSevenOfEight;
    int bonus = WholeRackBonus(placed, m_nRackSize);
    if (sevenOfEight && placed == kSevenOfEightTiles) bonus = kBingoBonus;
    int score = MoveScore(wordSum, wordMultiplier, crossWords, bonus);
    if (sevenOfEight && placed == kSevenOfEightTiles + 1) score = 0;
    m_Move.m_nScore = score;
}

// Whether a word matches the pending move: the same letters without regard to case.
static bool SameWordIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = LetterOf(*a);
        char y = LetterOf(*b);
        if (*a == 0 || *b == 0) return *a == *b;
        if (x != y) return false;
    }
}

// The search takes a shorter road to the candidate list whenever CandidatesAlone says this
// would do nothing but add the move: a new case here must be named there too.
void CBotEngine::OnWordFound(const char* word, int line, int column) {
    if (m_nSearchMode != kSearchBoardMoves) return;
    ++m_nWordsFound;
    CGame* game = m_pGame;
    // The anagram's stop at the first word of the round's length serves the rack routine; a
    // player's word is looked for among all of them.
    bool seeking = SeeksHumanMove(game);
    bool anagram = game && game->m_nSubMode == kSubModeAnagram && !seeking;
    if (anagram && game->m_bAnagramFound) return;
    ScoreWord(word, line, column);
    if (anagram && m_Move.m_nLength == game->m_nAnagramLength) game->m_bAnagramFound = 1;
    if (seeking) {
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
        if (used > kSevenOfEightTiles) return;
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
        uint8_t board[kFullBoardSide * kFullBoardSide];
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
                        char text[kLoadedTextSize + kWordBufferSize + 2];
                        std::snprintf(text, sizeof text, "%s %s", CLoadedText(kTextUnknownBoardWord).Get(),
                                      run);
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
                    if (length < kMaxWordLetters) run[length++] = LetterOf(m_Analyser.m_Board[square]);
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
            if (ch == kBlankTile) {
                ++m_SearchRack[0];
                ++letters;
            } else if (IsBoardTile(ch)) {
                ++m_SearchRack[LetterCode(ch)];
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
        } else if (letter == LetterCode(next)) {
            m_Word[length] = LowerLetter(letter);
            PatternSearch(length + 1, pattern + 1, n, child.firstChild, budget, false);
            return;
        }
        if (NodeIsLastSibling(child)) break;
    }
}
