// The word search: every placement of rack letters on the board, walked through the word graph
// one line at a time from the anchors, with cross-checks per square; recording, scoring, board
// words and the dictionary tool's searches.
#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/player.h"
#include "core/search_graph.h"
#include "shell/message_box.h"

const char kUnknownBoardWordText[] = "Un mot inconnu se trouve sur le plateau";

// The board (rows of the search board) on which unknown words were last shown, so that one
// position shows its message once however often it is set up.
static uint8_t s_ReportedBoard[kSearchSide * kSearchSide];
static bool s_bReportedBoardKnown = false;

// The candidate last added by any engine.
MoveRecord* g_pLastAddedCandidate = nullptr;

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
    const SearchState* states = CurrentSearchGraph();
    uint32_t allowed = AllowedLevels(m_nDictionaryLevel);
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
        if (nAbove == 0 && nBelow == 0) {
            m_CrossCount[i] = kCrossAny;
            continue;
        }
        m_CrossWord[i] = 1;
        // The state after the tiles above; each of its letters is kept when the tiles below
        // then end a word.
        int state = WalkStates(states, kRootState, above, nAbove);
        if (state < 0) continue;
        uint32_t mask = 0;
        for (uint32_t rest = states[state].bits & kStateLetters; rest; rest &= rest - 1) {
            int code = __builtin_ctz(rest);
            int end = WalkStates(states, ChildState(states, state, code), below, nBelow);
            if (end >= 0 && StateAccepts(states[end].bits, allowed)) mask |= 1u << code;
        }
        m_CrossCount[i] = CountBits(mask);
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

// The search of one line from its anchors, on copies of the line's squares, the rack and the
// scoring factors kept side by side. Left parts are laid on the free squares before an anchor,
// then each word is extended to the right through the anchor; the score is summed along the way
// (letters of the main word, its word factor, the cross words), so a found word is scored at
// once and turned into a move record only when the candidate list would take it.
struct AnchorSearch {
    AnchorSearch(CBotEngine& engine, bool fast);
    void SearchAnchor(int anchor, int limit);

    CBotEngine& m_Engine;
    const SearchState* m_pStates;
    uint32_t m_nAllowedLevels;
    int m_nSize;
    int m_nRackSize;
    int m_nLine;
    int m_nAnchor;
    int m_nPlaced; // tiles taken from the rack
    int m_nBlanks; // blanks on the rack at the start
    bool m_bFast;  // the candidate list alone takes the words (no human move, no special sub-mode)
    bool m_bStopped;
    uint32_t m_Cross[kAnalyserSide + 1];    // letters each empty square takes (0 at the edge)
    int32_t m_Tile[kAnalyserSide + 1];      // the board's tile on each square, 0 when empty
    int32_t m_TileValue[kAnalyserSide + 1]; // its value (0 for a blank)
    int32_t m_LetterFactor[kAnalyserSide + 1];
    int32_t m_WordFactor[kAnalyserSide + 1];
    int32_t m_CrossWord[kAnalyserSide + 1];  // a cross word passes through the square
    int32_t m_CrossScore[kAnalyserSide + 1]; // the value of its tiles already on the board
    int32_t m_Values[kLetterCodes];
    int32_t m_Rack[kLetterCodes];
    uint32_t m_nRackMask;          // letters held, blanks apart
    int32_t m_Used[kLetterCodes];  // the tiles the word under construction takes, by code
    int32_t m_Leave[kLetterCodes]; // the analyser's rack without them
    bool m_bPlainLeft;             // the squares before the anchor bear no premium or cross word
    int m_nNextTile;               // the letter code of the tile just after the anchor, or 0
    uint64_t m_nNextBigram;        // the bigram bit of the two tiles after the anchor, or 0
    bool m_bAnchorChecked;         // the anchor's cross-check leaves out some letters
    uint32_t m_nBlankAt;           // the places of the word under construction that hold a blank
    const uint32_t* m_pReachLetters[kReachDepths];
    const uint32_t* m_pReachPairs[kReachDepths];
    const uint64_t* m_pReachBigrams[kReachDepths];
    // The word under construction; kept in 16-bit units so that writing it does not make the
    // compiler reload the rest of the search's state.
    uint16_t m_Word[kWordBufferSize];

    uint32_t Held() const { return m_Rack[0] > 0 ? kStateLetters : m_nRackMask; }
    // The rack mask follows the counts without branches (a blank's bit 0 is never set).
    void Take(int code) {
        m_nRackMask &= ~(static_cast<uint32_t>(--m_Rack[code] == 0) << code);
        ++m_Used[code];
        --m_Leave[code];
        ++m_nPlaced;
    }
    void Lift(int code) {
        m_nRackMask |= static_cast<uint32_t>(m_Rack[code]++ == 0) << code & kStateLetters;
        --m_Used[code];
        ++m_Leave[code];
        --m_nPlaced;
    }
    void LoadLine();
    void LeftPart(int length, int state, int limit, int values);
    [[gnu::always_inline]] inline void Extend(int length, int state, int column, int sum, int factor,
                                              int cross);
    void ExtendFree(int length, int state, int column, int sum, int factor, int cross);
    void Record(int length, int start, int sum, int factor, int cross, int placed);
    void Offer(int length, int start, int score, int blank, int twin);
};

AnchorSearch::AnchorSearch(CBotEngine& engine, bool fast)
    : m_Engine(engine), m_pStates(CurrentSearchGraph()),
      m_nAllowedLevels(AllowedLevels(engine.m_nDictionaryLevel)),
      m_nSize(engine.m_nBoardSize < kSearchSide ? engine.m_nBoardSize : kSearchSide),
      m_nRackSize(engine.m_nRackSize), m_nLine(engine.m_nLine), m_nAnchor(0), m_nPlaced(0), m_nBlanks(0),
      m_bFast(fast), m_bStopped(false) {
    const int32_t* values = engine.m_pRules->m_LetterValues;
    for (int code = 0; code < kLetterCodes; ++code) {
        m_Values[code] = code < kLetterSetSize ? values[code] : 0;
        m_Rack[code] = engine.m_SearchRack[code];
        m_Used[code] = 0;
        m_Leave[code] = engine.m_Analyser.m_RackCounts[code];
    }
    m_Values[0] = 0;
    m_nBlanks = m_Rack[0];
    m_nBlankAt = 0;
    for (int depth = 0; depth < kReachDepths; ++depth) {
        m_pReachLetters[depth] = ReachLetters(depth);
        m_pReachPairs[depth] = ReachPairs(depth);
        m_pReachBigrams[depth] = ReachBigrams(depth);
    }
    m_nRackMask = 0;
    for (int code = 1; code <= 26; ++code) {
        if (m_Rack[code] > 0) m_nRackMask |= 1u << code;
    }
    LoadLine();
}

// The line's squares as the engine has set them up (tiles, cross-checks, premiums).
void AnchorSearch::LoadLine() {
    const CBotEngine& e = m_Engine;
    for (int i = 0; i <= kAnalyserSide; ++i) {
        bool inside = i < m_nSize;
        uint8_t tile = inside ? e.m_Analyser.m_LineLetters[i + 1] : 0;
        m_Tile[i] = tile;
        m_TileValue[i] = tile && !IsUpper(static_cast<char>(tile)) ? m_Values[tile & 0x1F] : 0;
        m_Cross[i] = !inside ? 0 : e.m_CrossCount[i] == kCrossAny ? kStateLetters : e.m_CrossMask[i];
        m_LetterFactor[i] = i < kAnalyserSide ? e.m_LineLetterFactor[i] : 1;
        m_WordFactor[i] = i < kAnalyserSide ? e.m_LineWordFactor[i] : 1;
        m_CrossWord[i] = inside && e.m_CrossWord[i] ? 1 : 0;
        m_CrossScore[i] = inside ? e.m_CrossScore[i] : 0;
    }
}

// Every word through the anchor: after a fixed left part of board tiles, or after each left
// part of at most limit rack tiles on the free squares before it.
void AnchorSearch::SearchAnchor(int anchor, int limit) {
    m_nAnchor = anchor;
    m_nPlaced = 0;
    if (anchor > 0 && m_Tile[anchor - 1]) {
        int start = anchor - 1;
        while (start > 0 && m_Tile[start - 1]) --start;
        int state = kRootState;
        int sum = 0;
        for (int c = start; c < anchor && state >= 0; ++c) {
            int code = m_Tile[c] & 0x1F;
            m_Word[c - start] = static_cast<uint16_t>(m_Tile[c]);
            sum += m_TileValue[c];
            state = m_pStates[state].bits >> code & 1u ? ChildState(m_pStates, state, code) : -1;
        }
        if (state >= 0 && anchor - start <= kMaxWordLetters)
            ExtendFree(anchor - start, state, anchor, sum, 1, 0);
        return;
    }
    m_nNextTile = m_Tile[anchor + 1] & 0x1F;
    m_nNextBigram = m_nNextTile && m_Tile[anchor + 2] ? BigramBit(m_nNextTile, m_Tile[anchor + 2] & 0x1F) : 0;
    m_bAnchorChecked = m_Cross[anchor] != kStateLetters;
    m_bPlainLeft = true;
    for (int square = anchor - limit; square < anchor; ++square) {
        if (square >= 0 && (m_LetterFactor[square] != 1 || m_WordFactor[square] != 1 || m_CrossWord[square]))
            m_bPlainLeft = false;
    }
    LeftPart(0, kRootState, limit, 0);
}

// values: the sum of the left part's letter values.
void AnchorSearch::LeftPart(int length, int state, int limit, int values) {
    // The left part itself leads on through the anchor only when a letter there can be followed
    // by the tiles after it.
    bool through = (!m_nNextTile || (m_pReachPairs[0][state] >> m_nNextTile & 1u)) &&
                   (!m_nNextBigram || (m_pReachBigrams[0][state] & m_nNextBigram));
    if (!through) {
    } else if (m_bPlainLeft) {
        ExtendFree(length, state, m_nAnchor, values, 1, 0);
        if (m_bStopped) return;
    } else {
        // The left part laid on the squares just before the anchor, then extended through it.
        int sum = 0, factor = 1, cross = 0;
        for (int i = 0; i < length; ++i) {
            int square = m_nAnchor - length + i;
            int letter = m_Word[i];
            int score =
                (IsUpper(static_cast<char>(letter)) ? 0 : m_Values[letter & 0x1F]) * m_LetterFactor[square];
            sum += score;
            factor *= m_WordFactor[square];
            if (m_CrossWord[square]) cross += (m_CrossScore[square] + score) * m_WordFactor[square];
        }
        ExtendFree(length, state, m_nAnchor, sum, factor, cross);
        if (m_bStopped) return;
    }
    // A left part that took every tile leaves none for the anchor, so it is never begun.
    if (limit < 1 || m_nPlaced >= m_nRackSize - 1) return;
    const SearchState* states = m_pStates;
    uint32_t held = Held();
    uint32_t letters = states[state].bits & held;
    if (!letters) return;
    // What a longer left part could still do: go on at the anchor, or grow further left. A child
    // whose own children have none of those letters is not worth placing.
    uint32_t atAnchor = held & m_Cross[m_nAnchor];
    uint32_t useful = atAnchor | (limit > 1 && m_nPlaced + 1 < m_nRackSize - 1 ? held : 0);
    // How many letters further left the child's left part could still grow; within that reach
    // some state must take a letter at the anchor that leads on to the tile after it.
    int grow = limit - 1 < m_nRackSize - 2 - m_nPlaced ? limit - 1 : m_nRackSize - 2 - m_nPlaced;
    const uint32_t* reachLetters = grow < kReachDepths && m_bAnchorChecked ? m_pReachLetters[grow] : nullptr;
    const uint32_t* reachPairs = grow < kReachDepths && m_nNextTile ? m_pReachPairs[grow] : nullptr;
    const uint64_t* reachBigrams = grow < kReachDepths && m_nNextBigram ? m_pReachBigrams[grow] : nullptr;
    // The children worth placing are picked out first, without a branch per child.
    int32_t childOf[kLetterCodes];
    uint32_t chosen = 0;
    for (; letters; letters &= letters - 1) {
        int code = __builtin_ctz(letters);
        int child = ChildState(states, state, code);
        childOf[code] = child;
        bool worth = (states[child].bits & useful) != 0;
        if (reachLetters) worth &= (reachLetters[child] & atAnchor) != 0;
        if (reachPairs) worth &= (reachPairs[child] >> m_nNextTile & 1u) != 0;
        if (reachBigrams) worth &= (reachBigrams[child] & m_nNextBigram) != 0;
        chosen |= static_cast<uint32_t>(worth) << code;
    }
    for (; chosen; chosen &= chosen - 1) {
        int code = __builtin_ctz(chosen);
        int child = childOf[code];
        int take = m_Rack[code] > 0 ? code : 0;
        m_Word[length] = static_cast<uint16_t>(take ? LowerLetter(code) : UpperLetter(code));
        uint32_t blankBit = take ? 0u : 1u << length;
        m_nBlankAt |= blankBit;
        Take(take);
        LeftPart(length + 1, child, limit - 1, values + m_Values[take]);
        Lift(take);
        m_nBlankAt &= ~blankBit;
        if (m_bStopped) return;
    }
}

// The word so far (length letters, its last on the square before column) at a state: recorded
// when it ends on a free square, then extended over the board's tiles or with rack tiles.
inline void AnchorSearch::Extend(int length, int state, int column, int sum, int factor, int cross) {
    for (;;) {
        int tile = m_Tile[column];
        if (!tile) break;
        int code = tile & 0x1F;
        if (length >= kMaxWordLetters || !(m_pStates[state].bits >> code & 1u)) return;
        m_Word[length++] = static_cast<uint16_t>(tile);
        state = ChildState(m_pStates, state, code);
        sum += m_TileValue[column];
        ++column;
    }
    if (StateAccepts(m_pStates[state].bits, m_nAllowedLevels)) {
        Record(length, column - length, sum, factor, cross, m_nPlaced);
        if (m_bStopped) return;
    }
    if (column < m_nSize && m_nPlaced < m_nRackSize && length < kMaxWordLetters &&
        (m_pStates[state].bits & Held() & m_Cross[column]))
        ExtendFree(length, state, column, sum, factor, cross);
}

// Rack tiles on the free square at column: only letters the rack can give, the square's
// cross-check lets through and the state continues with.
void AnchorSearch::ExtendFree(int length, int state, int column, int sum, int factor, int cross) {
    if (column >= m_nSize || m_nPlaced >= m_nRackSize || length >= kMaxWordLetters) return;
    const SearchState* states = m_pStates;
    uint32_t held = Held();
    uint32_t letters = states[state].bits & held & m_Cross[column];
    if (!letters) return;
    // What the next square lets a longer word do: end there (a free square or the edge), or go
    // on with the letters it could take. A child that can do neither is not placed.
    int next = column + 1;
    bool nextFree = m_Tile[next] == 0;
    uint32_t nextLetters = 0;
    if (next < m_nSize) {
        if (!nextFree)
            nextLetters = 1u << (m_Tile[next] & 0x1F);
        else if (m_nPlaced + 1 < m_nRackSize)
            nextLetters = held & m_Cross[next];
    }
    int letterFactor = m_LetterFactor[column];
    int wordFactor = m_WordFactor[column];
    bool crossWord = m_CrossWord[column] != 0;
    int crossScore = m_CrossScore[column];
    // The children that can end a word on the next square or go on there, picked out first
    // without a branch per child.
    int32_t childOf[kLetterCodes];
    uint32_t chosen = 0, onward = 0;
    uint32_t endsHere = nextFree ? 1u : 0u;
    for (; letters; letters &= letters - 1) {
        int code = __builtin_ctz(letters);
        int child = ChildState(states, state, code);
        childOf[code] = child;
        uint32_t bits = states[child].bits;
        uint32_t goesOn = (bits & nextLetters) != 0;
        uint32_t ends = endsHere & static_cast<uint32_t>(StateAccepts(bits, m_nAllowedLevels));
        chosen |= (goesOn | ends) << code;
        onward |= goesOn << code;
    }
    for (; chosen; chosen &= chosen - 1) {
        int code = __builtin_ctz(chosen);
        int child = childOf[code];
        bool goesOn = (onward >> code & 1u) != 0;
        int take = m_Rack[code] > 0 ? code : 0;
        m_Word[length] = static_cast<uint16_t>(take ? LowerLetter(code) : UpperLetter(code));
        int score = m_Values[take] * letterFactor;
        int newCross = crossWord ? cross + (crossScore + score) * wordFactor : cross;
        uint32_t blankBit = take ? 0u : 1u << length;
        m_nBlankAt |= blankBit;
        Take(take);
        if (!goesOn) {
            // The word can only end on the next square: recorded here, as the next step would.
            Record(length + 1, column - length, sum + score, factor * wordFactor, newCross, m_nPlaced);
        } else {
            Extend(length + 1, child, next, sum + score, factor * wordFactor, newCross);
        }
        Lift(take);
        m_nBlankAt &= ~blankBit;
        if (m_bStopped) return;
    }
}

// A found word of length letters from start: scored from the sums, then each of its blank
// variants (a blank moved to a twin of its letter that this move also places).
void AnchorSearch::Record(int length, int start, int sum, int factor, int cross, int placed) {
    if (!m_bFast) {
        char word[kWordBufferSize];
        for (int i = 0; i < length; ++i) word[i] = static_cast<char>(m_Word[i]);
        word[length] = 0;
        m_Engine.RecordWord(word, m_nLine, start);
        m_bStopped = m_Engine.SearchStopped();
        return;
    }
    int bonus = placed == m_nRackSize ? 50 : 0;
    Offer(length, start, sum * factor + cross + bonus, -1, -1);
    // Each blank this move places, moved to each twin of its letter that the move also places.
    int variants = 0;
    for (uint32_t blanks = m_nBlankAt; blanks; blanks &= blanks - 1) {
        int i = __builtin_ctz(blanks);
        int square = start + i;
        int lower = m_Word[i] | 0x20;
        if (m_Used[lower & 0x1F] == 0) continue; // no twin of the letter among the tiles placed
        int value = m_Values[lower & 0x1F];
        int gained = value * m_LetterFactor[square];
        int gainedCross = m_CrossWord[square] ? gained * m_WordFactor[square] : 0;
        for (int j = 0; j < length; ++j) {
            int twin = start + j;
            if (j == i || m_Word[j] != lower || m_Tile[twin]) continue;
            if (variants >= kMaxBlankVariants) return;
            ++variants;
            int lost = value * m_LetterFactor[twin];
            int lostCross = m_CrossWord[twin] ? lost * m_WordFactor[twin] : 0;
            Offer(length, start, (sum + gained - lost) * factor + cross + gainedCross - lostCross + bonus, i,
                  j);
        }
    }
}

// One move of the given score to the candidate list, written out only when the list takes it:
// the word under construction, with the blank at place blank moved to place twin when given.
void AnchorSearch::Offer(int length, int start, int score, int blank, int twin) {
    CBotEngine& e = m_Engine;
    ++e.m_nWordsFound;
    if (!e.m_Candidates.Takes(score)) return;
    char word[kWordBufferSize];
    for (int i = 0; i < length; ++i) word[i] = static_cast<char>(m_Word[i]);
    word[length] = 0;
    if (blank >= 0) {
        word[blank] = static_cast<char>(word[blank] | 0x20);
        word[twin] = static_cast<char>(word[twin] & ~0x20);
    }
    int direction = e.m_nDirection;
    uint32_t position = direction == kAcross ? PackPosition(start, m_nLine, direction, 0)
                                             : PackPosition(m_nLine, start, direction, 0);
    MoveRecord* added = e.m_Candidates.Add(word, score, position, m_Used, m_Leave);
    if (!added) return;
    std::memset(added->m_Placed, 0, sizeof added->m_Placed);
    for (int i = 0; i < length; ++i) {
        if (!m_Tile[start + i]) added->m_Placed[i] = IsUpper(word[i]) ? '`' : word[i];
    }
    added->m_fDrawProbability = 0.0f;
    g_pLastAddedCandidate = added;
    e.EvaluateCandidate(added, m_Leave);
}

// Whether the candidate list alone takes the found words: no human move is being looked for and
// no sub-mode filters or stops the search.
static bool CandidatesAlone(const CGame* game) {
    if (!game) return true;
    int subMode = game->m_nSubMode;
    if (subMode == kSubModeAnagram || subMode == kSubModeConundrum || subMode == kSubModeSevenOfEight)
        return false;
    if (game->m_bPendingMoveFound) return false;
    return !(game->m_pPendingMove && game->m_nPlayerToMove >= 1 && game->m_nPlayerToMove <= kMaxPlayerSlots &&
             game->m_pPlayers[game->m_nPlayerToMove] &&
             game->m_pPlayers[game->m_nPlayerToMove]->m_nKind == kPlayerHuman);
}

// Searches the analyser's current line: cross-checks, then every anchor from the first to the
// last, each with the left parts it allows.
void CBotEngine::SearchLine() {
    m_Analyser.LoadLine();
    TakeLinePremiums(m_nLine);
    ComputeCrossChecks();
    ++m_nRowsScanned;
    if (m_Analyser.m_nFirstAnchor == kNoAnchor) return;
    AnchorSearch search(*this, CandidatesAlone(m_pGame));
    search.m_bStopped = SearchStopped();
    int previous = -1;
    for (int k = m_Analyser.m_nFirstAnchor; k <= m_Analyser.m_nLastAnchor; ++k) {
        if (!m_Analyser.m_LineAnchors[k + 1]) continue;
        // No word covers an anchor that no letter can fill.
        if (m_CrossCount[k] == 0) {
            previous = k;
            continue;
        }
        m_nAnchorColumn = k;
        if (!search.m_bStopped) search.SearchAnchor(k, k - previous - 1);
        if (search.m_bStopped || SearchStopped()) return;
        previous = k;
    }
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
        int code = IsUpper(letter) ? 0 : letter & 0x1F;
        --move.m_Leave[code];
        ++move.m_Used[code];
        move.m_Placed[i] = code ? letter : '`';
    }
    move.m_fDrawProbability = 0.0f;
    move.m_nDirection = static_cast<uint8_t>(m_nDirection);
    move.m_nColumn = static_cast<uint8_t>(m_nDirection == kAcross ? column : line);
    move.m_nRow = static_cast<uint8_t>(m_nDirection == kAcross ? line : column);
    move.m_nLength = static_cast<uint8_t>(length);
}

void CBotEngine::ScoreWord(const char* word, int line, int column) {
    const int32_t* values = m_pRules->m_LetterValues;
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
        int value = IsUpper(letter) ? 0 : values[letter & 0x1F];
        if (!m_LineWasEmpty[square]) {
            wordSum += value;
            continue;
        }
        ++placed;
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
    m_Move.m_nScore = score;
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
