// The engine interface's default operations and the engine quickBot2usingDawg: construction,
// position set-up, the generation step with its two adjustments, and the candidate slots.
#include "core/engine.h"

#include <cstdio>
#include <cstring>

#include "core/exchange_advice.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/move_terms.h"
#include "core/player.h"
#include "core/tile_codes.h"
#include "platform/win32/kernel_sys.h"

// ---------------------------------------------------------------------------------------------
// CBotEngine: the interface's defaults

CBotEngine::CBotEngine()
    : m_szName(), m_pProfile(nullptr), m_pRules(nullptr), m_pLexicon(nullptr), m_szLettersToExchange(),
      m_nSearchMode(kSearchBoardMoves), m_nWantedLength(0), m_nTilesPlaced(0), m_nLine(0), m_nAnchorColumn(0),
      m_nDirection(kAcross), m_pFoundWords(nullptr), m_Move(), m_CrossCount(), m_CrossMask(), m_CrossScore(),
      m_CrossWord(), m_SearchBoard(), m_SearchRack(), m_bTransposed(false), m_bSearchFlag(0),
      m_nWordLadderLength(0), m_nSecondaryChecks(0), m_nPreChecks(0), m_nRowsScanned(0), m_nRowsScrapped(0),
      m_nWordsFound(0), m_bNoEvaluation(0), m_pGame(nullptr), m_nDictionaryLevel(-1), m_nRackSize(7),
      m_nBoardSize(15), m_Word(), m_nRackMask(0), m_LineWasEmpty(), m_LineLetterFactor(), m_LineWordFactor(),
      m_nPremiumLine(-1), m_nPremiumDirection(-1) {}

CBotEngine::~CBotEngine() = default;

void CBotEngine::Initialise() {}

// Only the pointer is kept, so the profile must outlive its use here. Null is accepted: BestMove
// then takes strength 1 and the set-ups take level -1, which lets every word level through.
bool CBotEngine::SetProfile(AIProfile* profile) {
    m_pProfile = profile;
    return true;
}

// WordLadder only tests whether this pointer is null; the words themselves are asked of
// IsWordCompressed.
bool CBotEngine::SetCompressedLexicon(void* lexicon) {
    m_pLexicon = lexicon;
    return true;
}

// The sizes are copied from the rules at each set-up, so new rules or a changed size reach the
// search only after another set-up. With null the set-ups use the full board and a rack of 7, and
// AdviseExchange uses g_GameRules.
bool CBotEngine::SetRules(GameRules* rules) {
    m_pRules = rules;
    return true;
}

// No compressed lexicon is ever loaded in this program, so there is nothing to answer from.
bool CBotEngine::IsWordCompressed(const char* /*word*/) {
    return false;
}

bool CBotEngine::SetUpPosition16(const uint8_t*, const char*, bool, bool) {
    return false;
}
bool CBotEngine::SetUpPosition(const uint8_t*, const char*, bool, bool) {
    return true;
}
bool CBotEngine::GenerateStep() {
    return false;
}
int CBotEngine::Decide() {
    return 0;
}
MoveRecord* CBotEngine::BestMove(bool) {
    return nullptr;
}
MoveRecord* CBotEngine::GetCandidate(int) {
    return nullptr;
}
int CBotEngine::CandidateCount() {
    return 0;
}
void CBotEngine::SetCandidateCount(int) {}
CandidateList* CBotEngine::GetCandidateList() {
    return nullptr;
}
const char* CBotEngine::LettersToExchange() {
    return m_szLettersToExchange;
}
void CBotEngine::SetUpWordSearch(const uint8_t*, const char*) {}
bool CBotEngine::FindSevenLetterWords() {
    return false;
}
void CBotEngine::Reserved18(int) {}
bool CBotEngine::RandomWord() {
    return false;
}
// A ladder of words from the best move's word, each differing from the one before in one place
// (never the place changed last, never a letter used before at that place), as far as the
// compressed lexicon knows the words; without a lexicon the ladder is its first step alone.
int CBotEngine::WordLadder(int length) {
    static const int kMaxLadderSteps = 15;
    m_nWordLadderLength = length;
    MoveRecord* best = BestMove(false);
    // Leaving here comes before the Clear below, so without a best word the candidates stay as
    // they were.
    if (!best || !best->m_szWord[0]) return 0;
    char word[kMoveWordSize];
    // The word is copied out before the list is cleared, since the best move's record may lie in
    // that same list.
    std::memcpy(word, best->m_szWord, sizeof word);
    m_Candidates.Clear();
    uint32_t used[kMoveWordSize] = {}; // letters used at each place, by bit
    int wordLength = static_cast<int>(strnlen(word, kMoveWordSize - 1));
    // The starting letters count as used, so no step can put one back at its own place.
    for (int i = 0; i < wordLength; ++i) used[i] |= 1u << LetterCode(word[i]);
    int steps = 0, lastPlace = -1;
    for (;;) {
        // The number passed falls by one a step, from 100 for the starting word to 86 for a
        // fifteenth, and so records the order of the ladder.
        m_Candidates.Add(word, 100 - steps, 0, nullptr, nullptr);
        ++steps;
        if (steps >= kMaxLadderSteps || !m_pLexicon) break;
        char next[kMoveWordSize] = {};
        // Each known word draws a random value and the largest wins, which picks one of them in a
        // single pass without listing them. Starting below 0 lets a draw of exactly 0 still be
        // taken.
        float bestValue = -1.0f;
        int bestPlace = -1;
        for (int place = 0; place < wordLength; ++place) {
            if (place == lastPlace) continue;
            for (char letter = 'a'; letter <= 'z'; ++letter) {
                if (used[place] >> LetterCode(letter) & 1u) continue;
                char candidate[kMoveWordSize];
                std::memcpy(candidate, word, sizeof candidate);
                candidate[place] = letter;
                if (!IsWordCompressed(candidate)) continue;
                float value = static_cast<float>(LxRand()) / static_cast<float>(LX_RAND_MAX);
                if (value > bestValue) {
                    bestValue = value;
                    bestPlace = place;
                    std::memcpy(next, candidate, sizeof next);
                }
            }
        }
        // No place gives a known word, so the ladder ends with the steps added so far.
        if (bestPlace < 0) break;
        std::memcpy(word, next, sizeof word);
        used[bestPlace] |= 1u << LetterCode(word[bestPlace]);
        lastPlace = bestPlace;
    }
    return steps;
}
// The candidate listing: the counters, then one line per candidate by evaluation; a line that
// would come within 20 characters of the end is replaced by "etc......".
void CBotEngine::DebugDump(char* text, int size) {
    static const int kDumpMargin = 20;
    if (!text || size <= 0) return;
    text[0] = 0;
    CandidateList* list = GetCandidateList();
    int count = list ? list->Sort(false) : 0;
    int used = 0;
    auto append = [&](const char* line) {
        int n = static_cast<int>(std::strlen(line));
        // A line goes in whole or not at all, and one byte stays free for the end mark: with size
        // 50 and 30 used, a line of 20 is refused and one of 19 fits.
        if (used + n >= size) return false;
        std::memcpy(text + used, line, static_cast<size_t>(n) + 1);
        used += n;
        return true;
    };
    char line[160];
    std::snprintf(line, sizeof line, "\nquickBot2: Found %d words:-\n", count);
    append(line);
    std::snprintf(line, sizeof line, "Secondary checks: %d,  pre-checks: %d\n", m_nSecondaryChecks,
                  m_nPreChecks);
    append(line);
    std::snprintf(line, sizeof line, "Rows scanned: %d,  scrapped: %d\n", m_nRowsScanned, m_nRowsScrapped);
    append(line);
    for (int i = 0; i < count; ++i) {
        const MoveRecord* m = list->Get(i);
        std::snprintf(line, sizeof line, "%15s %3d  RL:%3d  RB:%3d  BL:%3d   OP:%3d   EV:%4d\n", m->m_szWord,
                      m->m_nScore, m->m_nRackLeaveTerm, m->m_nRackBalanceTerm, m->m_nBlockingTerm,
                      m->m_nOpennessTerm, static_cast<int>(m->m_fEvaluation));
        // With size 200 a line may end at 180 at the latest. The ending is 10 characters long, so
        // it still fits in the margin after any candidate line.
        if (used + static_cast<int>(std::strlen(line)) > size - kDumpMargin) {
            append("etc......\n");
            return;
        }
        append(line);
    }
}
bool CBotEngine::IsWord(const char*) {
    return false;
}

const char* CBotEngine::AdviseExchange(const char* rack) {
    CGame* game = GetCurrentGame();
    const GameRules& rules = m_pRules ? *m_pRules : g_GameRules;
    // The leading :: is needed because the member of the same name hides the free function here.
    // Outside a game the bag counts as empty.
    return ::AdviseExchange(rules, rack, game ? game->m_Bag.m_nTilesLeft : 0);
}

// ---------------------------------------------------------------------------------------------
// quickBot2usingDawg

int quickBot2usingDawg::Decide() {
    return DecideMove(*this);
}

quickBot2usingDawg::quickBot2usingDawg() {
    // The base constructor has zeroed the name, so the last byte, which is never copied to, ends
    // the string.
    std::strncpy(m_szName, "quickBot2usingDawg", kEngineNameSize - 1);
}

quickBot2usingDawg::~quickBot2usingDawg() = default;

bool quickBot2usingDawg::IsWord(const char* word) {
    return WordGraph::IsWord(word);
}

MoveRecord* quickBot2usingDawg::GetCandidate(int index) {
    return m_Candidates.Get(index);
}
int quickBot2usingDawg::CandidateCount() {
    return m_Candidates.Count();
}
void quickBot2usingDawg::SetCandidateCount(int count) {
    m_Candidates.SetCount(count);
}
CandidateList* quickBot2usingDawg::GetCandidateList() {
    return &m_Candidates;
}

// The list is sorted anew at each call, because NormaliseBlocking and ConserveLetter change
// evaluations after the moves were added. The profile's strength then says which rank is returned,
// so the result need not be the top move.
MoveRecord* quickBot2usingDawg::BestMove(bool byScore) {
    m_Candidates.Sort(byScore);
    return m_Candidates.NthBest(m_pProfile ? m_pProfile->m_nStrength : 1);
}

// Sizes and levels the search reads, taken from the rules and profile at each set-up; the board
// is never larger than the search board.
static int BoardSizeOf(const GameRules* rules) {
    int size = rules ? rules->m_nBoardSize : kFullBoardSide;
    // A size out of range becomes the full side rather than the nearer bound, so 0 gives the full
    // board too.
    if (size < 1 || size > kFullBoardSide) size = kFullBoardSide;
    return size;
}

static int RackSizeOf(const GameRules* rules) {
    int size = rules ? rules->RackSize() : 7;
    // Too small falls back to the usual 7 and too large is cut to the maximum: 0 gives 7, 15 gives
    // 12.
    if (size < 1 || size > kMaxRackLetters) size = size < 1 ? 7 : kMaxRackLetters;
    return size;
}

// The letters to exchange: the rack's characters in order, skipping empty places, over
// rack-size places and never beyond the buffer.
static void CopyRackLetters(char* out, const char* rack, int places, bool skipUnderscore) {
    int n = 0;
    for (int i = 0; i < places && i < kRackBufferSize - 1; ++i) {
        char ch = rack[i];
        if (ch == 0) break;
        // A skipped place still uses up one of the places: a, b, an empty place, c, d over 4
        // places gives "abc".
        if (skipUnderscore && ch == kRackEmptyPlace) continue;
        // Keeps the last byte for the end mark; letters beyond that are dropped.
        if (n < kExchangeBufferSize - 1) out[n++] = ch;
    }
    out[n] = 0;
}

// The common end of the three set-ups. It must come after the game, the sizes and the analyser are
// set, as the search board is made from the analyser, and its result is the set-up's result.
bool quickBot2usingDawg::FinishSetUp(const uint8_t* board16, bool noEvaluation) {
    m_bNoEvaluation = noEvaluation ? 1 : 0;
    // The decision exchanges only while the bag holds fewer than 80 tiles; outside a game the
    // count stays 0.
    m_Analyser.m_nExchangeCount = m_pGame ? m_pGame->m_Bag.m_nTilesLeft : 0;
    m_Candidates.Clear();
    // Set before the search board is made, because the board's words are checked there only in
    // this mode.
    m_nSearchMode = kSearchBoardMoves;
    m_bSearchFlag = 0;
    return SetSearchBoard16(board16, nullptr);
}

// Copies the board into a work board of rows of 16. The Anagram and Conundrum games are played
// on an empty board: the game's own board is emptied and so is the work board.
static void PrepareWorkBoard(CGame* game, const uint8_t* board, int rowSize, int size, uint8_t* work) {
    // On a board smaller than the full one, the squares past its edge are not copied below and
    // must read as empty.
    std::memset(work, 0, kAnalyserCells);
    if (game && (game->m_nSubMode == kSubModeAnagram || game->m_nSubMode == kSubModeConundrum)) {
        // This changes the live game, not only the copy, so merely setting up a position in these
        // two games wipes its board.
        std::memset(game->m_Board, 0, sizeof game->m_Board); // as CGame::ClearBoard
        return;
    }
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            // The two row lengths differ: with size 11 and source rows of 12, row 2, column 3
            // moves from index 27 to index 35.
            work[r * kAnalyserSide + c] = board[r * rowSize + c];
        }
    }
}

// Takes a board in rows of size + 1. Profile and rules must be given beforehand, since their level
// and sizes are copied here. With keepLetters the letters to exchange from an earlier call stay.
bool quickBot2usingDawg::SetUpPosition(const uint8_t* board, const char* rack, bool keepLetters,
                                       bool noEvaluation) {
    m_pGame = GetCurrentGame();
    m_nBoardSize = BoardSizeOf(m_pRules);
    m_nRackSize = RackSizeOf(m_pRules);
    m_nDictionaryLevel = m_pProfile ? m_pProfile->m_nDictionaryLevel : -1;
    uint8_t work[kAnalyserCells];
    PrepareWorkBoard(m_pGame, board, m_nBoardSize + 1, m_nBoardSize, work);
    m_Analyser.SetUpPosition(m_pRules, work, rack, m_nRackSize);
    if (!keepLetters) CopyRackLetters(m_szLettersToExchange, rack, m_nRackSize, true);
    return FinishSetUp(work, noEvaluation);
}

// As SetUpPosition, but for rows of 16, and the marks of empty rack places are kept in the letters
// to exchange.
bool quickBot2usingDawg::SetUpPosition16(const uint8_t* board, const char* rack, bool keepLetters,
                                         bool noEvaluation) {
    m_pGame = GetCurrentGame();
    m_nBoardSize = BoardSizeOf(m_pRules);
    m_nRackSize = RackSizeOf(m_pRules);
    m_nDictionaryLevel = m_pProfile ? m_pProfile->m_nDictionaryLevel : -1;
    uint8_t work[kAnalyserCells];
    PrepareWorkBoard(m_pGame, board, kAnalyserSide, m_nBoardSize, work);
    m_Analyser.SetUpPosition(m_pRules, work, rack, m_nRackSize);
    if (!keepLetters) CopyRackLetters(m_szLettersToExchange, rack, m_nRackSize, false);
    return FinishSetUp(work, noEvaluation);
}

// There is no rack string here, so the letters to exchange keep their earlier value, and
// evaluation stays on.
bool quickBot2usingDawg::SetUpPositionFromCounts(const uint8_t* board, const int32_t* counts) {
    m_pGame = GetCurrentGame();
    m_nBoardSize = BoardSizeOf(m_pRules);
    m_nRackSize = RackSizeOf(m_pRules);
    m_nDictionaryLevel = m_pProfile ? m_pProfile->m_nDictionaryLevel : -1;
    uint8_t work[kAnalyserCells];
    PrepareWorkBoard(m_pGame, board, m_nBoardSize + 1, m_nBoardSize, work);
    m_Analyser.SetUpPositionFromCounts(m_pRules, work, counts);
    return FinishSetUp(work, false);
}

// ---------------------------------------------------------------------------------------------
// The generation step

bool quickBot2usingDawg::GenerateStep() {
    // The order matters: the blocking terms change evaluations, and the letter saving below ranks
    // the moves by them. All the work is done in this one call.
    GenerateAllMoves();
    if (m_pProfile && m_pProfile->m_bBlocking) NormaliseBlocking();
    CGame* game = m_pGame;
    // Saving stops once 12 or fewer tiles are left in the bag, and it needs a game.
    if (m_pProfile && m_pProfile->m_bSavePremiumTiles && game && game->m_Bag.m_nTilesLeft > 12) {
        static const char kSavedLetters[] = "sxyzw";
        for (const char* p = kSavedLetters; *p; ++p) {
            // Each call ranks the moves again, so a bonus given for one letter can change the best
            // move that the next letter is judged by.
            ConserveLetter(LetterCode(*p), 100, 20, 0);
        }
        // Code 0 is the blank. It alone has a floor, 56 points, and in the Joker game it is not
        // saved.
        if (game->m_nSubMode != kSubModeJoker) ConserveLetter(0, 100, 20, 56);
    }
    return false;
}

// Scales the blocking terms to 0..10 by the largest; early in the game they count against the
// evaluation.
void quickBot2usingDawg::NormaliseBlocking() {
    int largest = 0;
    for (int i = 0; i < m_Candidates.Count(); ++i) {
        if (m_Candidates.m_Moves[i].m_nBlockingTerm > largest)
            largest = m_Candidates.m_Moves[i].m_nBlockingTerm;
    }
    // With no positive term there is nothing to scale, and the division below would be by zero.
    if (largest <= 0) return;
    double tenth = largest / 10.0;
    for (int i = 0; i < m_Candidates.Count(); ++i) {
        MoveRecord& move = m_Candidates.m_Moves[i];
        // With a largest term of 40, a tenth is 4.0: 40 becomes 10 and 25 becomes 6, the fraction
        // being dropped. The scaled term, not the raw one, is what the next line subtracts.
        move.m_nBlockingTerm = static_cast<int32_t>(move.m_nBlockingTerm / tenth);
        if (m_Analyser.m_nPhase <= 1) move.m_fEvaluation -= static_cast<float>(move.m_nBlockingTerm);
    }
}

// Steers the choice away from a best move that spends the given letter: one other move that does
// without it, and scores less than margin below, gets the bonus on its evaluation. At most one
// move gains per call.
void quickBot2usingDawg::ConserveLetter(int code, int bonus, int margin, int floor) {
    CGame* game = m_pGame;
    if (code == LetterCode('s')) {
        int held = m_Analyser.m_RackCounts[code];
        // The current player's own rack, when there is one, replaces the analyser's count. With
        // three or more s in hand, none needs saving.
        if (const CPlayer* mover = game ? game->CurrentPlayer() : nullptr) {
            const char* rack = mover->m_Rack;
            held = 0;
            for (int i = 0; i < kRackBufferSize && rack[i]; ++i) {
                if (rack[i] == 's') ++held;
            }
        }
        if (held >= 3) return;
    }
    MoveRecord* best = BestMove(false);
    if (!best) return;
    int uses = best->m_Used[code];
    // This runs before the test of uses, so cheap blank moves are dropped to 0 even when the best
    // move holds no blank. With a floor of 56, a move of 55 points loses its evaluation and one of
    // 56 keeps it.
    if (code == 0) {
        for (int i = 0; i < m_Candidates.Count(); ++i) {
            MoveRecord& move = m_Candidates.m_Moves[i];
            if (move.m_Used[0] >= 1 && move.m_nScore < floor) move.m_fEvaluation = 0.0f;
        }
    }
    if (uses == 0) return;
    for (int i = 1; i < m_Candidates.Count(); ++i) {
        MoveRecord& move = m_Candidates.m_Moves[i];
        // With a best score of 30 and a margin of 20, a move of 11 qualifies and one of 10 does
        // not. A move scoring more than the best passes as well, since the difference is then
        // negative.
        if (move.m_Used[code] == 0 && best->m_nScore - move.m_nScore < margin) {
            move.m_fEvaluation += static_cast<float>(bonus);
            // Stopping at the first match leaves the later moves' evaluations alone.
            return;
        }
    }
}
