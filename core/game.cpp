// The game record: construction and destruction, preparing and starting a game, applying a move
// to a board, choosing the next player, counting passes, filling racks and the final scores.
#include "core/game.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/tile_codes.h"
#include "core/word_graph.h"
#include "platform/win32/clock.h"
#include "players/user_record.h"

// Carries a game from its construction to its final scores. StartGame fills the bag, resets the
// players, deals the racks and opens the score sheet; after that ApplyMove lays words,
// SelectNextPlayer hands over the turn and RegisterPass counts passes. Players sit in slots
// numbered from 1, and an empty slot is null. The rules, the dictionary, the joker counter and
// this variable are global, so they are shared by all game records.
int32_t g_nPlayerWentOut = 0;

namespace {

// The record takes one reference on the shared dictionary when it is made (and gives it back
// when destroyed); a new game of another language switches the shared dictionary.
void HoldDictionary(int language) {
    CDictionary* current = GetCurrentDictionary();
    // A dictionary without references is selected again even when its language matches.
    if (current && GetDictionaryReferenceCount() > 0 && current->m_nLanguage == language) return;
    SelectDictionary(language);
}

bool IsEmptySquare(uint8_t square) {
    return square == 0 || square == '{';
}

} // namespace

// ---- Construction and destruction

CGame::CGame()
    : m_BuiltInPlayers(), m_nResultCode(0), m_pPlayers(), m_pRacksGrid(nullptr), m_nPlayerCount(2),
      m_nCpuLevel(0), m_Guid(), m_nFlags(0), m_Board(), m_Header(), m_nFirstPlayer(1), m_nPlayerToMove(1),
      m_pLogFile(nullptr), m_szLogPath(), m_pChosenMove(nullptr), m_pPendingMove(nullptr),
      m_nHalfBoardSize(7), m_nLanguage(0), m_Profiles(), m_pCurrentPlayer(nullptr), m_nListKind(0),
      m_nGameType(kGameTypeNone), m_nSubMode(kSubModeStandard), m_nTurnIndex(0), m_nAnagramLength(0),
      m_nDuplicatePhase(0), m_nDuplicateWait(0), m_nDuplicatePlayed(0), m_DuplicateTop(), m_nRound(0),
      m_nPreviousRound(0), m_MentorOption(0), m_nState(kGameConstructed), m_nStateToRestore(-1),
      m_nHistoryReplay(0), m_bClockStopped(0), m_nClockHolds(0), m_nClockHeldAt(0), m_bClockWasHeld(0),
      m_bClocksRunning(0), m_bLoseTurn(0), m_bTimed(0), m_nTimingMode(0), m_bOpponentRackVisible(0),
      m_nTurnTime(0), m_nGameTime(0), m_nStartTick(0), m_nPausedTime(0), m_nElapsedTime(0), m_szDuration(),
      m_bPendingMoveFound(0), m_bAnagramFound(0), m_pThreatened(nullptr), m_Bag(), m_ScoreSheet(),
      m_nScoreSheetRows(0), m_szLastWord(), m_nLastPosition(0), m_LastApplied(), m_nConsecutivePasses(0),
      m_nScorelessTurns(0), m_pMoveTree(nullptr), m_bScoresSettled(0) {
    m_Bag.Clear();
    m_nLanguage = GetCurrentUserLanguage();
    // This sets the global rules, so constructing another record sets them again for the user's
    // language.
    g_GameRules.SetUp(m_nLanguage, m_nHalfBoardSize);
    SelectDictionary(m_nLanguage);
    m_pPlayers[1] = new CPlayer(1);
    m_pPlayers[2] = new CPlayer(2);
    std::strcpy(m_szDuration, "00:00:00");
    m_pCurrentPlayer = m_pPlayers[1];
}

// Gives back the dictionary reference taken at construction, so it must run once for each record.
// The move tree is not freed here.
void CGame::Destroy() {
    if (m_pLogFile) {
        std::fclose(m_pLogFile);
        m_pLogFile = nullptr;
    }
    DeletePlayers();
    FreeGameHeaderStrings(&m_Header);
    ReleaseDictionary();
}

void CGame::DeletePlayers() {
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        delete m_pPlayers[i];
        m_pPlayers[i] = nullptr;
    }
    // A count of 0 is allowed for in SelectNextPlayer, which then divides by 1.
    m_nPlayerCount = 0;
    m_pCurrentPlayer = nullptr;
}

// ---- Preparing and starting

void CGame::ClearBoard() {
    std::memset(m_Board, 0, sizeof m_Board);
}

int CGame::CountBoardTiles() const {
    // A half size of 7 gives 15 squares a side. Rows lie kBoardSide bytes apart whatever the size,
    // and the limit keeps the scan inside the array.
    int size = 2 * m_nHalfBoardSize + 1;
    if (size > kBoardSide) size = kBoardSide;
    int n = 0;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) n += !IsEmptySquare(m_Board[r * kBoardSide + c]);
    return n;
}

void CGame::PrepareNewGame() {
    ClearBoard();
    m_Bag.FillAndShuffle(this);
    HoldDictionary(m_nLanguage);
}

void CGame::ResetPlayersForGame() {
    // The player to move must already be set, as StartGame does before calling.
    m_pCurrentPlayer = CurrentPlayer();
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = m_pPlayers[i];
        if (!p) continue;
        p->ResetForNewGame();
        p->m_nMoveScore = 0;
        p->m_nMoveResult = kMoveResultNone;
        p->m_nElapsed = 0;
        // FillRack clears this when it hands the player a joker.
        p->m_bJokerAvailable = 1;
        // Untimed play is marked by -1. Otherwise the clock starts at its whole allowance, by
        // which ReleaseClocks later recognises a clock that has not started.
        if (!m_bTimed)
            p->m_nClock = -1;
        else if (m_nTimingMode == kTimingGameTime)
            p->m_nClock = m_nGameTime;
        else if (m_nTimingMode == kTimingTurnTime)
            p->m_nClock = m_nTurnTime;
        else
            p->m_nClock = 0;
    }
}

void CGame::StartGame() {
    // The bag has to be full before any rack is drawn.
    PrepareNewGame();
    m_Bag.m_nLowestCode = 0;
    m_nPlayerToMove = m_nFirstPlayer;
    ResetPlayersForGame();
    g_nPlayerWentOut = 0;
    // SettleFinalScores acts only while this is 0, so clearing it lets the new game be settled.
    m_bScoresSettled = 0;
    m_nConsecutivePasses = 0;
    m_nScorelessTurns = 0;
    if (m_nGameType == kGameDuplicate) {
        CPlayer* first = m_pPlayers[1];
        MoveRecord* top = first ? first->DrawPlayableRack() : nullptr;
        if (top)
            m_DuplicateTop = *top;
        else
            std::memset(static_cast<void*>(&m_DuplicateTop), 0, sizeof m_DuplicateTop);
        // In a duplicate game everyone plays the same tiles: slot 1 draws, and the others get
        // copies of its rack, its turn-start rack and its tile count.
        for (int i = 2; i <= kMaxPlayerSlots && first; ++i) {
            CPlayer* p = m_pPlayers[i];
            if (!p) continue;
            std::memcpy(p->m_Rack, first->m_Rack, kRackBufferSize);
            std::memcpy(p->m_RackAtTurnStart, first->m_Rack, kRackBufferSize);
            p->m_nTiles = first->m_nTiles;
        }
        m_nDuplicatePhase = 0;
    } else {
        for (int i = 1; i <= kMaxPlayerSlots; ++i)
            if (m_pPlayers[i]) m_pPlayers[i]->RefillRack();
    }
    // A puzzle rack replaces the dealt one, so this follows the deal and precedes the copy of the
    // racks into the score sheet.
    if (m_nFirstPlayer >= 1 && m_nFirstPlayer <= kMaxPlayerSlots) SetUpPuzzleRack(m_pPlayers[m_nFirstPlayer]);
    m_nDuplicatePlayed = 0;
    m_szLastWord[0] = 0;
    std::memset(m_ScoreSheet, 0, sizeof m_ScoreSheet);
    for (int i = 0; i < 2; ++i)
        if (m_pPlayers[i + 1])
            std::memcpy(m_ScoreSheet[0].m_Racks[i], m_pPlayers[i + 1]->m_Rack, kRackBufferSize);
    m_ScoreSheet[0].m_nPlayerToMove = m_nPlayerToMove;
    m_nScoreSheetRows = 1;
    m_nRound = 1;
    m_nPreviousRound = 0;
    m_nStartTick = GetTickCount();
    m_nPausedTime = 0;
    // A game started while a box is up counts its time from its start, not from the box's.
    if (m_nClockHolds > 0) {
        // The hold began when no game was being played, so HoldClocks may have noted the clocks as
        // not running. Setting the flag lets ReleaseClocks take off the rest of the hold.
        m_nClockHeldAt = m_nStartTick;
        m_bClocksRunning = 1;
    }
    CPlayer* mover = CurrentPlayer();
    if (IsHuman(mover)) mover->LoadPositionIntoEngine();
    m_pChosenMove = nullptr;
    m_pThreatened = nullptr;
    m_nResultCode = 0;
    m_nTurnIndex = 0;
    m_bPendingMoveFound = 0;
    m_bAnagramFound = 0;
    m_nState = kGamePlaying;
}

// ---- Clocks held

void CGame::HoldClocks() {
    // Holds nest: only the first notes the tick and the old flag, and only the last release
    // restores them. With two boxes up the count goes 1, 2, 1, 0.
    if (m_nClockHolds++ > 0) return;
    m_nClockHeldAt = GetTickCount();
    m_bClockWasHeld = m_bClockStopped;
    m_bClocksRunning = m_nState == kGamePlaying ? 1 : 0;
    m_bClockStopped = 1;
}

void CGame::ReleaseClocks() {
    // A release without a hold is ignored.
    if (m_nClockHolds <= 0 || --m_nClockHolds > 0) return;
    // Someone who let the clocks run again meanwhile (a game started from the box) has the last
    // word on the flag, and the time since then was counted.
    if (!m_bClockStopped) return;
    m_bClockStopped = m_bClockWasHeld;
    if (!m_bClocksRunning || m_nState != kGamePlaying) return;
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 is 512 ms.
    int32_t held = static_cast<int32_t>(GetTickCount() - m_nClockHeldAt);
    if (m_nStartTick) m_nPausedTime += held;
    // A running move clock keeps its mark as the negative tick of its start: the start moves on.
    CPlayer* p = CurrentPlayer();
    // A move begun at tick 1000 has the mark -1000. A hold of 300 ms makes it -1300, so at tick
    // 5000 the move has taken 3700 ms.
    int32_t allowance = m_nTimingMode == kTimingGameTime ? m_nGameTime : m_nTurnTime;
    // A timed clock still at its whole allowance has not started: its first tick starts it.
    if (p && p->m_nMoveResult == kMoveResultNone && !(m_bTimed && p->m_nClock == allowance))
        p->m_nElapsed -= held;
}

// ---- Moves on the board

MoveRecord* CGame::ApplyMove(MoveRecord* move, char* taken, uint8_t* board) {
    // Lays the word's letters on empty squares only and notes in m_Placed which tile went where;
    // RemoveMoveFromBoard relies on those notes. taken receives the tiles used as a string, so it
    // needs room for them and a zero. The result points to m_LastApplied, which the next call
    // overwrites, except that a null or empty move comes straight back.
    if (taken) taken[0] = 0;
    if (!move || move->m_szWord[0] == 0) return move;
    // Another board leaves m_Board alone, but the last move, the last word and, in joker play, the
    // bag still change.
    if (!board) board = m_Board;
    CPlayer* mover = CurrentPlayer();
    if (m_nSubMode == kSubModeAnagram && mover) {
        std::memset(mover->m_szAnagramWord, 0, sizeof mover->m_szAnagramWord);
        std::memcpy(mover->m_szAnagramWord, move->m_szWord, strnlen(move->m_szWord, kAnagramWordSize - 1));
    }
    // Cleared before the copy below, or old marks would stay in both records for squares that are
    // skipped.
    std::memset(move->m_Placed, 0, sizeof move->m_Placed);
    m_LastApplied = *move;
    bool joker = m_nSubMode == kSubModeJoker &&
                 (m_nGameType == kGameClassic || (m_nGameType == kGameDuplicate && m_nDuplicatePhase == 2));
    // The shorter of the recorded length and the real text counts, so no letter is read beyond the
    // word.
    int length = strnlen(move->m_szWord, kMoveWordSize - 1) < move->m_nLength
                     ? static_cast<int>(strnlen(move->m_szWord, kMoveWordSize - 1))
                     : move->m_nLength;
    int n = 0;
    for (int i = 0; i < length; ++i) {
        int c = move->m_nDirection == kAcross ? move->m_nColumn + i : move->m_nColumn;
        int r = move->m_nDirection == kAcross ? move->m_nRow : move->m_nRow + i;
        // A move is never written past the board's edge, whatever its record says.
        if (c < 0 || r < 0 || c >= kBoardSide - 1 || r >= kBoardSide - 1) break;
        uint8_t& square = board[r * kBoardSide + c];
        if (!IsEmptySquare(square)) {
            // Letters already on the board become zeros here: cats laid over cat leaves three
            // zeros and the s. The word in m_LastApplied is therefore not a plain string.
            m_LastApplied.m_szWord[i] = 0;
            continue;
        }
        char letter = move->m_szWord[i];
        char tile = RackTileFor(letter);
        if (tile == kBlankTile && joker && g_nJokerCounter != 0) {
            // Adding 32 turns an ASCII capital into its small letter, E (69) into e (101). If the
            // bag holds that tile it replaces the blank, in the caller's move too; if not, the
            // blank is played and the joker counter drops by one.
            char real = static_cast<char>(letter + 32);
            if (m_Bag.TakeOne(real, this)) {
                letter = real;
                tile = real;
                move->m_szWord[i] = real;
                m_LastApplied.m_szWord[i] = real;
            } else {
                --g_nJokerCounter;
            }
        }
        square = static_cast<uint8_t>(letter);
        move->m_Placed[i] = tile;
        m_LastApplied.m_Placed[i] = tile;
        if (taken) {
            taken[n++] = tile;
            taken[n] = 0;
        }
    }
    // Copied after the loop so that letters changed by a joker are included.
    std::memset(m_szLastWord, 0, sizeof m_szLastWord);
    std::memcpy(m_szLastWord, move->m_szWord, strnlen(move->m_szWord, sizeof m_szLastWord - 1));
    m_nLastPosition = GetPackedPosition(*move);
    return &m_LastApplied;
}

// Takes off only the tiles ApplyMove marked, so crossing letters stay; it needs the record with
// those marks. The bag, the racks and the last word are not restored.
void CGame::RemoveMoveFromBoard(const MoveRecord* move, uint8_t* board) {
    if (!move) return;
    if (!board) board = m_Board;
    for (int i = 0; i < move->m_nLength && i < kMovePlacedSize; ++i) {
        if (!move->m_Placed[i]) continue;
        int c = move->m_nDirection == kAcross ? move->m_nColumn + i : move->m_nColumn;
        int r = move->m_nDirection == kAcross ? move->m_nRow : move->m_nRow + i;
        if (c >= 0 && r >= 0 && c < kBoardSide && r < kBoardSide) board[r * kBoardSide + c] = 0;
    }
}

// ---- Turns

CPlayer* CGame::PlayerAt(int slot) const {
    return slot >= 1 && slot <= kMaxPlayerSlots ? m_pPlayers[slot] : nullptr;
}

CPlayer* CGame::CurrentPlayer() const {
    return PlayerAt(m_nPlayerToMove);
}

// Orders the players by the chosen field, highest first, with ties in slot order. sorted needs
// room for kMaxPlayerSlots pointers.
int CGame::SortPlayers(CPlayer** sorted, int32_t CPlayer::*field) const {
    int n = 0;
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        if (m_pPlayers[i]) sorted[n++] = m_pPlayers[i];
    std::stable_sort(sorted, sorted + n,
                     [field](const CPlayer* a, const CPlayer* b) { return a->*field > b->*field; });
    return n;
}

CPlayer* CGame::FirstHumanPlayer() const {
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        if (IsHuman(m_pPlayers[i])) return m_pPlayers[i];
    return nullptr;
}

// Keeps the slot number and the cached pointer in step; setting the number alone would leave the
// pointer on the previous player.
void CGame::SetPlayerToMove(int slot) {
    m_nPlayerToMove = slot;
    m_pCurrentPlayer = CurrentPlayer();
}

void CGame::SelectNextPlayer(int slot) {
    CPlayer* previous = CurrentPlayer();
    int count = m_nPlayerCount > 0 ? m_nPlayerCount : 1;
    // Slot 0 means the next in turn. With two players 1 % 2 + 1 gives 2, and 2 % 2 + 1 gives 1.
    SetPlayerToMove(slot != 0 ? slot : m_nPlayerToMove % count + 1);
    CPlayer* next = m_pCurrentPlayer;
    if (slot == 0 && m_nGameType == kGameClassic) {
        // Subtracting the tick starts a player's time and adding it stops it. A start at 1000 and
        // a stop at 5000 leave 4000; starting again at 9000 gives -5000, and a stop at 12000 gives
        // 7000, both turns together. A mark of 0 was never started and is left alone.
        DWORD t = GetTickCount();
        if (previous && previous->m_nElapsed != 0) previous->m_nElapsed += static_cast<int32_t>(t);
        if (next) next->m_nElapsed -= static_cast<int32_t>(t);
    }
    if (IsHuman(next)) next->LoadPositionIntoEngine();
    SetUpPuzzleRack(next);
}

void CGame::SetUpPuzzleRack(CPlayer* player) {
    if (!player) return;
    if (m_nSubMode == kSubModeConundrum) player->SetUpConundrumRack();
    if (m_nSubMode == kSubModeAnagram) player->SetUpAnagramRack();
}

void CGame::RegisterPass() {
    if (IsAnagramOrConundrum()) {
        // A pass in a puzzle game only refills the rack and never ends the game.
        if (CurrentPlayer()) CurrentPlayer()->RefillRack();
        return;
    }
    ++m_nConsecutivePasses;
    ++m_nScorelessTurns;
    // Two full rounds of passes end the game: four in a row with two players.
    if (m_nConsecutivePasses >= 2 * m_nPlayerCount) {
        m_nState = kGameIdle;
        g_nPlayerWentOut = 0;
    }
}

// Fills the empty places of the rack and reports in tiles how many places hold a tile, or 0 when
// the finished rack breaks the vowel and consonant minimum.
void CGame::FillRack(char* rack, int32_t* tiles) {
    int size = g_GameRules.m_nRackSize;
    // One byte is kept for the closing zero.
    if (size > kRackBufferSize - 1) size = kRackBufferSize - 1;
    if (size < 0) size = 0;
    int count = size;
    CPlayer* mover = CurrentPlayer();
    auto isEmpty = [](char c) { return c == kRackEmptyPlace || c == 0; };
    // A player's joker goes into the first empty place and is not drawn from the bag.
    if (m_nSubMode == kSubModeJoker && CountRackBlanks(rack) == 0 && g_nJokerCounter != 0 && mover &&
        mover->m_bJokerAvailable) {
        for (int i = 0; i < size; ++i) {
            if (isEmpty(rack[i])) {
                rack[i] = kBlankTile;
                mover->m_bJokerAvailable = 0;
                break;
            }
        }
    }
    bool minima = m_nGameType == kGameDuplicate || m_nSubMode == kSubModeConundrum;
    // Two vowels and two consonants are wanted before round 16, one of each from then on.
    int minimum = m_nRound < 16 ? 2 : 1;
    if (minima) g_nDuplicateMinimum = minimum;
    for (int i = 0; i < size; ++i) {
        if (!isEmpty(rack[i])) continue;
        int wish = 2;
        if (minima) {
            // Counted afresh for each place, since every draw changes the balance.
            int v = CountRackVowels(rack), b = CountRackBlanks(rack), l = CountRackLetters(rack);
            int c = l - v;
            // Take a minimum of 2 and no blanks: c and t on the rack lead to wish 0, a vowel; a
            // and e lead to wish 1, a consonant; an empty rack keeps wish 2.
            if ((c - b >= minimum || c - b < 0) && v + b < minimum)
                wish = 0;
            else if (v >= minimum && c < minimum)
                wish = 1;
        }
        char drawn = m_Bag.Draw(wish, this);
        // A wish the bag cannot meet is drawn as any tile so that the rack fills when it can.
        if (drawn == kRackEmptyPlace && wish != 2) drawn = m_Bag.Draw(2, this);
        rack[i] = drawn;
        if (drawn == kRackEmptyPlace) --count;
    }
    rack[size] = 0;
    if (minima) {
        int v = CountRackVowels(rack), b = CountRackBlanks(rack), l = CountRackLetters(rack);
        // A blank may stand in for a vowel here. In round 3 a rack of six vowels and a t has one
        // consonant, so the count is 0 although the rack is full.
        if (l < 2 || v + b < minimum || l - v < minimum) count = 0;
    }
    if (tiles) *tiles = count;
}

void CGame::SettleFinalScores() {
    // The flag stops a second call from charging the racks again.
    if (m_bScoresSettled) return;
    if (m_nGameType != kGameClassic || IsAnagramOrConundrum()) return;
    m_bScoresSettled = 1;
    int lost = 0;
    CPlayer* out = nullptr;
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = m_pPlayers[i];
        if (!p) continue;
        int value = p->RackValue(g_GameRules.m_LetterValues);
        // Tiles are counted rather than points, so a rack worth nothing does not pass for an empty
        // one.
        if (CountRackLetters(p->m_Rack) + CountRackBlanks(p->m_Rack) == 0) {
            out = p;
            continue;
        }
        p->m_nTotal -= value;
        lost += value;
    }
    // If one player is out and the other holds 8 points, the totals change by +8 and -8. If nobody
    // is out, each loses the value of their own rack and no one gains.
    if (out) out->m_nTotal += lost;
}

bool CGame::CollectBoardWords(MoveRecord* list, int capacity, int* count) {
    if (count) *count = 0;
    if (m_nState != kGamePlaying || !m_pPlayers[1] || !m_pPlayers[1]->m_pEngine) return false;
    // The engine of slot 1 answers whoever is to move, and no position is loaded into it here.
    int n = m_pPlayers[1]->m_pEngine->CollectBoardWords(list, capacity);
    if (count) *count = n;
    return true;
}
