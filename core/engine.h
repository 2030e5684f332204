// The computer-player engine: the CBotEngine interface of 23 operations, the word search's
// state and operations, and the one engine quickBot2usingDawg.
#pragma once

#include <cstdint>

#include "core/board_analyser.h"
#include "core/candidate_list.h"
#include "core/found_words.h"
#include "core/game_rules.h"
#include "core/move_record.h"
#include "core/word_graph.h"

class CGame;
class CBotEngine;
namespace search_portable {
struct AnchorSearch;
void SearchLine(CBotEngine& engine, bool fast);
} // namespace search_portable
namespace search_popcount {
struct AnchorSearch;
void SearchLine(CBotEngine& engine, bool fast);
} // namespace search_popcount

// Search modes.
constexpr int kSearchBoardMoves = 0;
constexpr int kSearchRackWords = 1;
constexpr int kSearchWordLadder = 3;

// The letters-to-exchange buffer holds the longest rack (12 letters in the one-row puzzles).
constexpr int kMaxRackLetters = 12;
constexpr int kExchangeBufferSize = kMaxRackLetters + 4;
constexpr int kEngineNameSize = 32;
// Blank variants of one found word.
constexpr int kMaxBlankVariants = 16;
// Cross-check count of a square that takes any letter.
constexpr int kCrossAny = -1;
// The string-table text shown for a board word that is not in the dictionary ("%s %s": text,
// word).
constexpr int kTextUnknownBoardWord = 3001;

// The candidate last added by any engine (none before the first).
extern MoveRecord* g_pLastAddedCandidate;

// True when the dictionary level is negative or not below the word's level.
inline bool LevelAllows(int wordLevel, int dictionaryLevel) {
    return dictionaryLevel < 0 || dictionaryLevel >= wordLevel;
}

class CBotEngine {
public:
    CBotEngine();
    virtual ~CBotEngine();
    CBotEngine(const CBotEngine&) = delete;
    CBotEngine& operator=(const CBotEngine&) = delete;

    // The operations of the interface, in slot order (slot 0 is the destructor).
    virtual void Initialise();
    virtual bool SetProfile(AIProfile* profile);
    virtual bool SetCompressedLexicon(void* lexicon);
    virtual bool SetRules(GameRules* rules);
    virtual bool IsWordCompressed(const char* word);
    virtual bool SetUpPosition16(const uint8_t* board, const char* rack, bool keepLetters, bool noEvaluation);
    virtual bool SetUpPosition(const uint8_t* board, const char* rack, bool keepLetters, bool noEvaluation);
    virtual bool GenerateStep();
    virtual int Decide();
    virtual MoveRecord* BestMove(bool byScore);
    virtual MoveRecord* GetCandidate(int index);
    virtual int CandidateCount();
    virtual void SetCandidateCount(int count);
    virtual CandidateList* GetCandidateList();
    virtual const char* LettersToExchange();
    virtual void SetUpWordSearch(const uint8_t* board, const char* letters);
    virtual bool FindSevenLetterWords();
    virtual void Reserved18(int value);
    virtual bool RandomWord();
    virtual int WordLadder(int length);
    virtual void DebugDump(char* text, int size);
    virtual bool IsWord(const char* word);

    // The mentor's exchange advice for a rack: the letters to throw back, or none (one shared
    // buffer, valid until the next call; core/exchange_advice.h).
    const char* AdviseExchange(const char* rack);

    // Set-up of the search board from the analyser: board in rows of size + 1, or of 16. In the
    // board-move mode the board's words are then checked.
    bool SetSearchBoard(const uint8_t* board, const char* rack);
    bool SetSearchBoard16(const uint8_t* board, const char* rack);
    void TransposeSearchBoard();

    // Generation.
    void GenerateAllMoves();
    void GenerateMovesInLine(uint32_t position);
    void SetAnchorColumn(int column) { m_nAnchorColumn = column; }
    void SetLine(int line) { m_nLine = line; }

    // Recording and scoring of a found word (the word buffer holds its letters).
    void RecordWord(const char* word, int line, int column);
    void OnWordFound(const char* word, int line, int column);
    void ScoreWord(const char* word, int line, int column);
    // The found word's move record in m_Move, all but the score (word of length letters).
    void FillMoveRecord(const char* word, int length, int line, int column);
    MoveRecord* AddCandidate(const MoveRecord& move);

    // Dictionary searches into the found-word list.
    void FindWords(const char* text, int mode);
    void SetFoundWordList(FoundWordList* list) { m_pFoundWords = list; }

    // Board words.
    bool ValidateBoardWords();
    // Appends every board word of two letters or more to list (at most capacity records);
    // returns the number appended.
    int CollectBoardWords(MoveRecord* list, int capacity);

    bool TakeFromRack(int letter, int& code);
    bool IsFreeSquare(int column) const;
    bool CrossCheck(int column, int code) const {
        return m_CrossCount[column] == kCrossAny || (m_CrossMask[column] >> code & 1u) != 0;
    }
    void ComputeCrossChecks();

    // The engine's evaluation of a new candidate with the move's rack leave.
    virtual void EvaluateCandidate(MoveRecord* move, const int32_t* leave);

    char m_szName[kEngineNameSize];
    AIProfile* m_pProfile;
    GameRules* m_pRules;
    void* m_pLexicon;
    char m_szLettersToExchange[kExchangeBufferSize];
    CandidateList m_Candidates;
    CBoardAnalyser m_Analyser;

    // Word-search state.
    int32_t m_nSearchMode;
    int32_t m_nWantedLength;
    int32_t m_nTilesPlaced;
    int32_t m_nLine;
    int32_t m_nAnchorColumn;
    int32_t m_nDirection;
    FoundWordList* m_pFoundWords;
    MoveRecord m_Move;
    int32_t m_CrossCount[kAnalyserSide];
    uint32_t m_CrossMask[kAnalyserSide]; // bit per letter code of the letters retained
    int32_t m_CrossScore[kAnalyserSide];
    uint8_t m_CrossWord[kAnalyserSide];
    uint8_t m_SearchBoard[kFullBoardSide][kFullBoardSide];
    int32_t m_SearchRack[kLetterCodes];
    bool m_bTransposed;
    uint8_t m_bSearchFlag;

    int32_t m_nWordLadderLength;
    int32_t m_nSecondaryChecks;
    int32_t m_nPreChecks;
    int32_t m_nRowsScanned;
    int32_t m_nRowsScrapped;
    int32_t m_nWordsFound; // words recorded since the last generation began, blank variants included
    uint8_t m_bNoEvaluation;

protected:
    // The search of one line (core/anchor_search.inc), in its builds for each processor.
    friend struct search_portable::AnchorSearch;
    friend struct search_popcount::AnchorSearch;
    friend void search_portable::SearchLine(CBotEngine& engine, bool fast);
    friend void search_popcount::SearchLine(CBotEngine& engine, bool fast);

    // From here on, the state the search reads for every square it walks; it starts a cache
    // line of its own, as where it fell in the record changed the generation's speed measurably.
    // The game the search reads (found flags, sub-mode, pending move), taken at each set-up
    // and generation; none outside a game.
    alignas(64) CGame* m_pGame;
    int32_t m_nDictionaryLevel;
    int32_t m_nRackSize;
    int32_t m_nBoardSize;
    char m_Word[kWordBufferSize]; // the word under construction
    uint32_t m_nRackMask;         // letters the search rack holds, by code (blanks apart), per generation
    // The current line's squares for scoring: empty before the move, letter and word factors.
    uint8_t m_LineWasEmpty[kAnalyserSide];
    uint8_t m_LineLetterFactor[kAnalyserSide];
    uint8_t m_LineWordFactor[kAnalyserSide];
    int32_t m_nPremiumLine;
    int32_t m_nPremiumDirection;
    void TakeLinePremiums(int line);

    void SearchLine();
    bool SearchStopped() const;
    void ComputeRackMask();
    bool BoardRunWords(int mode);
    bool WasEmpty(int line, int column) const;
    void AnagramSearch(int length, int node, int children, int left, bool all);
    void PatternSearch(int length, const char* pattern, int node, int children, int budget, bool afterStar);
};

class quickBot2usingDawg : public CBotEngine {
public:
    quickBot2usingDawg();
    ~quickBot2usingDawg() override;

    bool SetUpPosition16(const uint8_t* board, const char* rack, bool keepLetters,
                         bool noEvaluation) override;
    bool SetUpPosition(const uint8_t* board, const char* rack, bool keepLetters, bool noEvaluation) override;
    // The risk listing's set-up: a ready table of 32 rack counts.
    bool SetUpPositionFromCounts(const uint8_t* board, const int32_t* counts);
    bool GenerateStep() override;
    // 2 play, 3 exchange (LettersToExchange), 1 pass (core/move_terms.h).
    int Decide() override;
    MoveRecord* BestMove(bool byScore) override;
    MoveRecord* GetCandidate(int index) override;
    int CandidateCount() override;
    void SetCandidateCount(int count) override;
    CandidateList* GetCandidateList() override;
    bool IsWord(const char* word) override;

private:
    bool FinishSetUp(const uint8_t* board16, bool noEvaluation);
    void NormaliseBlocking();
    void ConserveLetter(int code, int bonus, int margin, int floor);
};
