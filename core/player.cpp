// The players: their records, racks, engines and the computer's turns.
#include "core/player.h"

#include "core/look_ahead.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/byte_fields.h"
#include "core/draw_probability.h"
#include "core/engine.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/threat_map.h"
#include "core/tile_codes.h"
#include "platform/win32/kernel_sys.h"
#include "shell/message_box.h"

// Keeps the players' racks, moves and engines in step with the current game and plays the
// computer's turns. A computer turn refills the rack, loads board and rack into the engine, steps
// the generation to its end and lets the engine decide; the move is then applied, or tiles are
// exchanged and a pass is registered. Methods reach the game through Game(), so they act on
// whichever game is current. A rack is a fixed buffer with a marker for empty places, and m_nTiles
// has to follow it. The puzzle set-ups draw racks until a word exists, and the risk listing runs a
// second engine over the unseen tiles.
int32_t g_nRackArrangement = kArrangeSorted;

// A rack set-up gives up after this many draws.
constexpr int kPlayableRackTries = 100;

// Clamped so that the last byte of a rack buffer stays free for the NUL: a negative size gives 0,
// and one too large gives kRackBufferSize - 1.
int RackPlaces() {
    int size = g_GameRules.m_nRackSize;
    if (size < 0) return 0;
    return size < kRackBufferSize - 1 ? size : kRackBufferSize - 1;
}

// Clearing the whole buffer first ensures the closing NUL, even when the source is cut at
// kRackBufferSize - 1 characters. The two buffers must not overlap.
void CopyRackText(char* rack, const char* from) {
    std::memset(rack, 0, kRackBufferSize);
    std::memcpy(rack, from, strnlen(from, kRackBufferSize - 1));
}

namespace {

bool IsTile(char c) {
    return c != kRackEmptyPlace && c != 0;
}

// Empty places are stepped over but a NUL ends the count: a, empty, b, NUL gives 2.
int CountTiles(const char* rack) {
    int n = 0;
    for (int i = 0; i < RackPlaces() && rack[i]; ++i) n += IsTile(rack[i]);
    return n;
}

// The 'm' text of a played move: the word from byte 1, the packed position at byte 17.
void WriteMoveText(char* text, const MoveRecord& move) {
    if (!text) return;
    std::memset(text, 0, kComputerMoveTextSize);
    text[0] = kComputerTurnMove;
    std::memcpy(text + 1, move.m_szWord, strnlen(move.m_szWord, 15));
    PutLe32(reinterpret_cast<uint8_t*>(text + 17), static_cast<int32_t>(GetPackedPosition(move)));
}

// Position, direction and the other fields keep their old values; an empty word and a score of 0
// are what mark the record as unused.
void ClearMoveWordAndScore(MoveRecord& move) {
    std::memset(move.m_szWord, 0, sizeof move.m_szWord);
    move.m_nScore = 0;
}

} // namespace

// ---- Construction

CPlayer::CPlayer(int index)
    : m_CurrentMove(), m_BestMove(), m_szName(), m_nIndex(index), m_nTotal(0), m_nClock(0), m_nMoveScore(0),
      m_nTiles(0), m_bTimeOver(0), m_bForfeitPending(0), m_nMoveResult(0), m_nElapsed(0),
      m_nKind(kPlayerHuman), m_nRating(0), m_Rack(), m_RackAtTurnStart(), m_szDefaultName(),
      m_szAnagramWord(), m_szExchanged(), m_RackBeforeExchange(), m_szPersonalityFile(), m_pEngine(nullptr),
      m_pProfile(nullptr), m_bJokerAvailable(0), m_bClockExpired(0) {
    // The profile is made before the engine because the engine is handed its address below. The
    // player owns both and frees them in Destroy.
    m_pProfile = new AIProfile();
    // These byte offsets follow the layout of AIProfile, so a change to its fields must be carried
    // over here.
    std::memset(reinterpret_cast<uint8_t*>(m_pProfile) + 56, 0, 8);
    std::memset(reinterpret_cast<uint8_t*>(m_pProfile) + 69, 0, 3);
    m_pEngine = new quickBot2usingDawg();
    m_pEngine->Initialise();
    m_pEngine->SetProfile(m_pProfile);
    m_pEngine->SetRules(&g_GameRules);
    ResetForNewGame();
    std::snprintf(m_szDefaultName, sizeof m_szDefaultName, "Player %d", index);
}

// The engine goes first, since it was given the profile's address. With both pointers null a
// second call does nothing, and the methods that need an engine return early.
void CPlayer::Destroy() {
    delete m_pEngine;
    delete m_pProfile;
    m_pEngine = nullptr;
    m_pProfile = nullptr;
}

CGame* CPlayer::Game() const {
    return GetCurrentGame();
}

// Takes over the other player's state but not its index or its anagram word. The profile is copied
// by value into this player's own object, so later changes to one player's strength do not reach
// the other.
void CPlayer::CopyFrom(const CPlayer& other) {
    m_CurrentMove = other.m_CurrentMove;
    m_BestMove = other.m_BestMove;
    m_nTotal = other.m_nTotal;
    m_nClock = other.m_nClock;
    m_nMoveScore = other.m_nMoveScore;
    m_nTiles = other.m_nTiles;
    m_bTimeOver = other.m_bTimeOver;
    m_bForfeitPending = other.m_bForfeitPending;
    m_nMoveResult = other.m_nMoveResult;
    m_nElapsed = other.m_nElapsed;
    m_nRating = other.m_nRating;
    std::memcpy(m_Rack, other.m_Rack, kRackBufferSize);
    std::memcpy(m_RackAtTurnStart, other.m_RackAtTurnStart, kRackBufferSize);
    std::memcpy(m_szExchanged, other.m_szExchanged, kRackBufferSize);
    std::memcpy(m_RackBeforeExchange, other.m_RackBeforeExchange, kRackBufferSize);
    // An empty name in the source leaves this player's own name standing; the default name follows
    // the same rule.
    if (other.m_szName[0]) std::memcpy(m_szName, other.m_szName, kPlayerNameSize);
    if (other.m_szDefaultName[0]) std::memcpy(m_szDefaultName, other.m_szDefaultName, kPlayerNameSize);
    std::memcpy(m_szPersonalityFile, other.m_szPersonalityFile, sizeof m_szPersonalityFile);
    m_nKind = other.m_nKind;
    m_bJokerAvailable = other.m_bJokerAvailable;
    m_bClockExpired = other.m_bClockExpired;
    if (!m_pProfile) m_pProfile = new AIProfile();
    if (other.m_pProfile) *m_pProfile = *other.m_pProfile;
    if (!m_pEngine) m_pEngine = new quickBot2usingDawg();
    m_pEngine->SetProfile(m_pProfile);
    m_pEngine->SetRules(&g_GameRules);
}

// The values are copied into the existing profile object, so its address stays the same, but the
// engine is built anew. Nothing found by the old engine survives this call.
void CPlayer::SetProfile(const AIProfile& profile) {
    if (!m_pProfile) m_pProfile = new AIProfile();
    *m_pProfile = profile;
    delete m_pEngine;
    m_pEngine = new quickBot2usingDawg();
    m_pEngine->Initialise();
    m_pEngine->SetProfile(m_pProfile);
    m_pEngine->SetRules(&g_GameRules);
}

// Clears scores, tiles and moves between games; the name, kind, clock, rating and profile stay.
void CPlayer::ResetForNewGame() {
    m_szExchanged[0] = 0;
    m_nMoveScore = 0;
    m_nTotal = 0;
    m_nTiles = 0;
    m_bTimeOver = 0;
    m_bClockExpired = 0;
    ClearMoveWordAndScore(m_CurrentMove);
    ClearMoveWordAndScore(m_BestMove);
    // The buffers are zeroed first so that a rack of eight ("7 sur 8") still ends with a NUL.
    std::memset(m_Rack, 0, sizeof m_Rack);
    std::memset(m_Rack, kRackEmptyPlace, 7);
}

// ---- Racks

void CPlayer::LoadPositionIntoEngine() {
    CGame* game = Game();
    if (!game || !m_pEngine) return;
    m_pEngine->SetUpPosition(game->m_Board, m_Rack, false, false);
}

// Packs the tiles to the left and drops empty places and anything beyond the rack size. With seven
// places, the text a, empty, b, c becomes a, b, c and four empty places, with m_nTiles at 3. A
// null text gives an empty rack.
void CPlayer::SetRack(const char* text) {
    int size = RackPlaces();
    std::memset(m_Rack, 0, sizeof m_Rack);
    std::memset(m_Rack, kRackEmptyPlace, static_cast<size_t>(size));
    int n = 0;
    for (int i = 0; text && text[i] && n < size; ++i)
        if (text[i] != kRackEmptyPlace) m_Rack[n++] = text[i];
    m_nTiles = CountTiles(m_Rack);
}

// Takes one tile away for each letter given, so "aa" on a rack of a, a, b leaves just b. A letter
// that is not held is ignored, and the freed places stay as gaps. In anagram and conundrum games
// the rack is left whole.
void CPlayer::RemoveFromRack(const char* letters) {
    CGame* game = Game();
    if (game && game->IsAnagramOrConundrum()) return;
    int size = RackPlaces();
    for (int i = 0; letters && letters[i]; ++i) {
        for (int k = 0; k < size; ++k) {
            if (m_Rack[k] == letters[i]) {
                m_Rack[k] = kRackEmptyPlace;
                --m_nTiles;
                break;
            }
        }
    }
    // The count can lag behind the letters, for instance after a rack was restored, and must not
    // go below zero.
    if (m_nTiles < 0) m_nTiles = 0;
}

// The table is indexed by letter code, so it must cover every code, blanks included.
int CPlayer::RackValue(const int32_t* letterValues) const {
    int sum = 0;
    for (int i = 0; i < RackPlaces() && m_Rack[i]; ++i)
        if (IsTile(m_Rack[i])) sum += letterValues[LetterCode(m_Rack[i])];
    return sum;
}

void CPlayer::SetCurrentMove(const MoveRecord& move) {
    m_CurrentMove = move;
    m_nMoveScore = move.m_nScore;
}

void CPlayer::ClearCurrentMove() {
    // m_nMoveScore is a separate field and keeps the last score.
    std::memset(static_cast<void*>(&m_CurrentMove), 0, sizeof m_CurrentMove);
}

void CPlayer::KeepBestMove() {
    // Strictly greater, so of two equal scores the earlier move is kept.
    if (m_CurrentMove.m_nScore > m_BestMove.m_nScore) m_BestMove = m_CurrentMove;
}

void CPlayer::RefillRack() {
    CGame* game = Game();
    if (!game || game->IsAnagramOrConundrum()) return;
    game->FillRack(m_Rack, &m_nTiles);
    if (CountTiles(m_Rack) > 0) ArrangeRack(g_nRackArrangement);
    // Needed although ArrangeRack takes the same copy: with fewer than two tiles that method
    // returns before reaching its own.
    std::memcpy(m_RackAtTurnStart, m_Rack, kRackBufferSize);
}

// Gathers the tiles, closes the gaps and writes them back in the order asked for. With fewer than
// two tiles it changes nothing, not even the rack kept for the start of the turn.
void CPlayer::ArrangeRack(int order) {
    int size = RackPlaces();
    char letters[kRackBufferSize] = {};
    int n = 0;
    for (int i = 0; i < size; ++i)
        if (IsTile(m_Rack[i])) letters[n++] = m_Rack[i];
    if (n < 2) return;
    std::memset(m_Rack, kRackEmptyPlace, static_cast<size_t>(size));
    if (order == kArrangeRandom) {
        for (int i = 0; i < n; ++i) {
            int place;
            // Places run from 0 to n - 1 for n tiles, so a free one is left for each tile and the
            // random order has no gaps.
            do {
                place = LxRand() % n;
            } while (m_Rack[place] != kRackEmptyPlace);
            m_Rack[place] = letters[i];
        }
    } else {
        // Sorting keys: blanks first, then (orders 2 and 3) the groups, each by character.
        auto key = [order](char c) {
            // One group step is 256, more than any character value, so the group outweighs the
            // letter. With vowels first, 'e' gives 256 + 101 = 357 and 'b' gives 512 + 98 = 610,
            // so 'e' comes first. A blank stays in group 0.
            int group = 0;
            if (c != kBlankTile && order == kArrangeConsonantsFirst) group = IsRackVowel(c) ? 2 : 1;
            if (c != kBlankTile && order == kArrangeVowelsFirst) group = IsRackVowel(c) ? 1 : 2;
            return group * 256 + static_cast<unsigned char>(c);
        };
        std::stable_sort(letters, letters + n, [&](char a, char b) { return key(a) < key(b); });
        std::memcpy(m_Rack, letters, static_cast<size_t>(n));
    }
    std::memcpy(m_RackAtTurnStart, m_Rack, kRackBufferSize);
}

void CPlayer::ReturnRackToBag() {
    CGame* game = Game();
    // The letters are gathered before the rack is wiped, because the bag needs to know which tiles
    // come back.
    char letters[kRackBufferSize] = {};
    int n = 0;
    for (int i = 0; i < RackPlaces(); ++i)
        if (IsTile(m_Rack[i])) letters[n++] = m_Rack[i];
    std::memset(m_Rack, kRackEmptyPlace, static_cast<size_t>(RackPlaces()));
    m_nTiles = 0;
    if (game) game->m_Bag.ReturnTiles(letters, n, game);
}

// Makes this rack equal to the one the other side reports. The old tiles go back first, so that
// the bag can supply letters that were on this very rack. The count is the peer's own, with a
// negative one taken as 0, and the result is whether the bag could give the tiles.
bool CPlayer::SetRackFromPeer(const char* letters, int tiles) {
    CGame* game = Game();
    if (!game) return false;
    ReturnRackToBag();
    SetRack(letters);
    m_nTiles = tiles < 0 ? 0 : tiles;
    return game->m_Bag.TakeTiles(m_Rack, RackPlaces(), game);
}

bool CPlayer::ExchangeTiles(const char* letters) {
    CGame* game = Game();
    if (!game || !letters) return false;
    // Seven tiles left are too few for an exchange; eight are enough.
    if (game->m_Bag.m_nTilesLeft < 8) return false;
    // With four scoreless turns an exchange is still allowed and makes five; from five on it is
    // refused.
    if (game->m_nScorelessTurns > 4) return false;
    char out[kRackBufferSize] = {};
    int n = 0;
    // Kept apart because the refill below overwrites the rack stored for the start of the turn.
    std::memcpy(m_RackBeforeExchange, m_Rack, kRackBufferSize);
    // The count follows the rack (a rack put back from the history leaves it behind), so that
    // every tile asked for that the rack holds leaves it.
    m_nTiles = CountTiles(m_Rack);
    m_RackBeforeExchange[kRackBufferSize - 1] = 0;
    for (int i = 0; letters[i] && n < game->m_Bag.m_nTilesLeft && n < kRackBufferSize - 1; ++i) {
        // Only letters the rack holds leave it (and go back to the bag).
        char held[kRackBufferSize];
        std::memcpy(held, m_Rack, kRackBufferSize);
        int before = m_nTiles;
        char one[2] = {letters[i], 0};
        RemoveFromRack(one);
        // RemoveFromRack does not report a miss, so the falling count is the sign that the letter
        // was held. Asking for "ax" with a, a, b on the rack gives out just "a".
        if (m_nTiles < before)
            out[n++] = letters[i];
        else
            std::memcpy(m_Rack, held, kRackBufferSize);
    }
    std::memcpy(m_szExchanged, out, kRackBufferSize);
    // The refill comes before the tiles go back, so a player cannot draw the very tiles just given
    // up.
    RefillRack();
    game->m_Bag.ReturnTiles(out, n, game);
    ++game->m_nScorelessTurns;
    return true;
}

// ---- Moves

MoveRecord* CPlayer::FindBestMove(const uint8_t* board, int* status) {
    CGame* game = Game();
    if (status) *status = 0;
    if (!m_pEngine || !m_pProfile) {
        if (status) *status = -1;
        return nullptr;
    }
    if (game && game->IsAnagramOrConundrum()) game->ClearBoard();
    if (m_pProfile->m_bHuman) {
        // This overwrites the level in the player's own profile; a caller that needs the old one
        // has to save it, as DrawPlayableRack does.
        m_pProfile->m_nDictionaryLevel = kHumanDictionaryLevel;
        m_pEngine->SetProfile(m_pProfile);
    }
    if (!board && game) board = game->m_Board;
    if (!board || !m_pEngine->SetUpPosition(board, m_Rack, false, false)) {
        if (status) *status = -1;
        return nullptr;
    }
    // Each call does a part of the search, and the decision needs the full list, so the loop runs
    // until no step is left.
    while (m_pEngine->GenerateStep()) {
    }
    // Decision 2 is to play a word; the others are to exchange or pass, which give no move here.
    if (m_pEngine->Decide() != 2) return nullptr;
    return m_pEngine->BestMove(false);
}

// Puts the move on the board and takes its tiles off the rack. The look-ahead may first replace
// the record in place, so the caller must use *move as it stands afterwards, not its earlier copy.
void CPlayer::ChooseComputerMove(MoveRecord* move) {
    CGame* game = Game();
    if (!game || !move) return;
    // With the bag empty both racks are known: a profile with end-game simulation lets the
    // look-ahead play the candidates out against the opponent in a classic game of two.
    if (m_pProfile && m_pProfile->m_bEndGameSimulation && game->m_Bag.m_nTilesLeft == 0 &&
        game->m_nGameType == kGameClassic && game->m_nPlayerCount >= 1 && game->m_nPlayerCount <= 2) {
        // In a game of two, 3 - 1 = 2 and 3 - 2 = 1 give the other player; a lone player is
        // searched against itself.
        int other = game->m_nPlayerCount == 2 ? 3 - m_nIndex : m_nIndex;
        if (other >= 1 && other <= 2 && game->m_pPlayers[other])
            g_LookAheadTree.SearchPlayers(*this, *game->m_pPlayers[other], game->m_Board, move);
    }
    char taken[kMovePlacedSize + 1];
    // ApplyMove lists the tiles it used from the rack, so letters already on the board are not
    // taken away again.
    game->ApplyMove(move, taken);
    RemoveFromRack(taken);
    m_nMoveScore = move->m_nScore;
}

// Plays a whole computer turn. A word gives a pointer to m_CurrentMove, so the next turn
// overwrites it; a pass, an exchange or the end of the game gives null. The text tells them apart:
// its first byte is the move or pass code, or 0 when the game ended here or no turn could be
// played.
MoveRecord* CPlayer::PlayComputerMove(char* text) {
    if (text) text[0] = 0;
    CGame* game = Game();
    if (!game || !m_pEngine || !m_pProfile) return nullptr;
    if (game->IsAnagramOrConundrum()) game->ClearBoard();
    if (m_pProfile->m_bHuman) m_pProfile->m_nDictionaryLevel = kHumanDictionaryLevel;
    std::memset(static_cast<void*>(&m_CurrentMove), 0, sizeof m_CurrentMove);
    RefillRack();
    // An empty rack right after a refill means that the bag had nothing left, so this player has
    // gone out and the final scores are settled.
    if (!game->IsAnagramOrConundrum() && CountTiles(m_Rack) == 0) {
        game->m_nState = kGameIdle;
        g_nPlayerWentOut = m_nIndex;
        game->SettleFinalScores();
        return nullptr;
    }
    m_pEngine->SetUpPosition(game->m_Board, m_Rack, false, false);
    while (m_pEngine->GenerateStep()) {
    }
    // Cleared before the decision, so that a move found there afterwards cannot be left over from
    // an earlier turn.
    game->m_pChosenMove = nullptr;
    int decision = m_pEngine->Decide();
    if (decision == 2) {
        MoveRecord* chosen = game->m_pChosenMove ? game->m_pChosenMove : m_pEngine->BestMove(false);
        // A list whose evaluations all fall below the strength's threshold still holds moves:
        // the highest score is played rather than no move at all.
        if (!chosen) chosen = m_pEngine->BestMove(true);
        if (!chosen && m_pEngine->CandidateCount() > 0) chosen = m_pEngine->GetCandidate(0);
        if (chosen) {
            // Played from a copy, because ChooseComputerMove may rewrite the record it is given.
            MoveRecord move = *chosen;
            ChooseComputerMove(&move);
            m_CurrentMove = move;
            WriteMoveText(text, m_CurrentMove);
            return &m_CurrentMove;
        }
        // The engine wanted a word but no candidate could be had, so the turn becomes a pass.
        decision = 1;
    }
    if (decision == 3 || decision == 1) {
        if (decision == 3) {
            char letters[kExchangeBufferSize];
            std::memset(letters, 0, sizeof letters);
            const char* wanted = m_pEngine->LettersToExchange();
            if (wanted) std::memcpy(letters, wanted, strnlen(wanted, kExchangeBufferSize - 1));
            // A refused exchange is not treated apart: the turn is still registered as a pass, and
            // the text says pass in both cases.
            ExchangeTiles(letters);
        }
        if (text) {
            std::memset(text, 0, kComputerMoveTextSize);
            text[0] = kComputerTurnPass;
        }
        game->RegisterPass();
    }
    return nullptr;
}

// Plays the best word for the rack as it stands: no refill, no Decide and no exchange, so a pass
// comes only when there is no move or no engine. The result is returned and, once the search has
// run, also kept in m_nMoveResult.
int CPlayer::PlayTopMove(char* text) {
    if (text) text[0] = 0;
    CGame* game = Game();
    if (!game || !m_pEngine) return kMoveResultPass;
    std::memset(static_cast<void*>(&m_CurrentMove), 0, sizeof m_CurrentMove);
    m_pEngine->SetUpPosition(game->m_Board, m_Rack, false, false);
    while (m_pEngine->GenerateStep()) {
    }
    MoveRecord* chosen = m_pEngine->BestMove(false);
    if (!chosen) chosen = m_pEngine->BestMove(true);
    game->m_pChosenMove = chosen;
    if (!chosen) {
        m_nMoveResult = kMoveResultPass;
        if (text) {
            std::memset(text, 0, kComputerMoveTextSize);
            text[0] = kComputerTurnPass;
        }
        return kMoveResultPass;
    }
    MoveRecord move = *chosen;
    m_nMoveScore = move.m_nScore;
    ChooseComputerMove(&move);
    // Stored after ChooseComputerMove, so that the record shows the move really played, even if
    // the look-ahead put another in its place.
    m_CurrentMove = move;
    m_nMoveResult = kMoveResultWord;
    WriteMoveText(text, m_CurrentMove);
    return kMoveResultWord;
}

// Builds a clean record from the fields that matter and plays it like a computer move. The word is
// cut at 15 letters, and the zeroed record supplies its NUL.
void CPlayer::ApplyRemoteMove(const MoveRecord& peer) {
    CGame* game = Game();
    if (!game) return;
    std::memset(static_cast<void*>(&m_CurrentMove), 0, sizeof m_CurrentMove);
    std::memcpy(m_CurrentMove.m_szWord, peer.m_szWord, strnlen(peer.m_szWord, 15));
    m_CurrentMove.m_nScore = peer.m_nScore;
    m_CurrentMove.m_nColumn = peer.m_nColumn;
    m_CurrentMove.m_nRow = peer.m_nRow;
    m_CurrentMove.m_nDirection = peer.m_nDirection;
    // Worked out from the copied word rather than taken from the peer, so length and letters
    // always agree.
    m_CurrentMove.m_nLength = static_cast<uint8_t>(std::strlen(m_CurrentMove.m_szWord));
    ChooseComputerMove(&m_CurrentMove);
    m_nMoveScore = m_CurrentMove.m_nScore;
}

// Fills the free places again and again until the rack allows a word, keeping the tiles held at
// the start. Null means that none was found within the tries or that tiles ran out. The move
// belongs to the engine and lasts no longer than its next search.
MoveRecord* CPlayer::DrawPlayableRack() {
    CGame* game = Game();
    if (!game || !m_pProfile) return nullptr;
    char saved[kRackBufferSize];
    std::memcpy(saved, m_Rack, kRackBufferSize);
    int level = m_pProfile->m_nDictionaryLevel;
    // A rack counts as playable by the human dictionary level, whatever the strength of this
    // player.
    m_pProfile->m_nDictionaryLevel = kHumanDictionaryLevel;
    MoveRecord* found = nullptr;
    for (int attempt = 0; attempt < kPlayableRackTries; ++attempt) {
        game->FillRack(m_Rack, &m_nTiles);
        if (m_nTiles <= 0) break;
        MoveRecord* move = FindBestMove(game->m_Board, nullptr);
        if (move) {
            if (game->m_nGameType == kGameDuplicate) {
                ArrangeRack(g_nRackArrangement);
                std::memcpy(m_RackAtTurnStart, m_Rack, kRackBufferSize);
            }
            found = move;
            break;
        }
        if (game->m_Bag.m_nTilesLeft <= 0) break;
        char drawn[kRackBufferSize] = {};
        int n = 0;
        // New tiles are known by their place: from a, b, empty, empty filled to a, b, c, d, just c
        // and d go back to the bag, and the saved rack is then restored.
        for (int i = 0; i < RackPlaces(); ++i)
            if (m_Rack[i] != saved[i] && IsTile(m_Rack[i])) drawn[n++] = m_Rack[i];
        game->m_Bag.ReturnTiles(drawn, n, game);
        std::memcpy(m_Rack, saved, kRackBufferSize);
        m_nTiles = CountTiles(m_Rack);
        // Nothing new was drawn, so a further try would test the same rack again.
        if (n == 0) break;
    }
    // The level is given back on every road, so a failed draw never leaves it changed.
    m_pProfile->m_nDictionaryLevel = level;
    return found;
}

// ---- Puzzle racks

const char kNoPuzzleRackText[] =
    "Aucun tirage ne donne de mot avec ces lettres : la manche ne peut pas commencer.";

// A conundrum draws a playable rack at most this many times over (each of up to 100 fills).
constexpr int kConundrumDraws = 10;

// The first player's call deals one common rack to all players, so the calls for the others return
// true at once. Up to 10 draws of 100 fills each are tried; on failure this player's rack and
// count are put back and a message is shown.
bool CPlayer::SetUpConundrumRack() {
    CGame* game = Game();
    if (!game) return false;
    if (m_nIndex != game->m_nFirstPlayer) return true;
    char before[kRackBufferSize];
    std::memcpy(before, m_Rack, kRackBufferSize);
    int32_t tilesBefore = m_nTiles;
    MoveRecord* move = nullptr;
    for (int draw = 0; draw < kConundrumDraws && !move; ++draw) {
        std::memset(m_Rack, 0, sizeof m_Rack);
        std::memset(m_Rack, kRackEmptyPlace, 12);
        m_nTiles = 0;
        move = DrawPlayableRack();
    }
    if (!move) {
        std::memcpy(m_Rack, before, kRackBufferSize);
        m_nTiles = tilesBefore;
        ShowMessageBox(kNoPuzzleRackText, MB_OK);
        return false;
    }
    ArrangeRack(g_nRackArrangement);
    m_nTiles = CountTiles(m_Rack);
    // The loop includes the first player too, whose rack for the start of the turn has to match
    // the arranged one. Player slots count from 1.
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p) continue;
        std::memcpy(p->m_Rack, m_Rack, kRackBufferSize);
        std::memcpy(p->m_RackAtTurnStart, m_Rack, kRackBufferSize);
        p->m_nTiles = m_nTiles;
    }
    return true;
}

namespace {

// The word of a candidate in lower case (blanks stand for their letter).
void LowerWord(const char* word, char* out, int size) {
    int n = 0;
    for (; word[n] && n < size - 1; ++n)
        out[n] = static_cast<char>(word[n] >= 'A' && word[n] <= 'Z' ? word[n] + 32 : word[n]);
    out[n] = 0;
}

bool SameIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = static_cast<char>(*a | 0x20), y = static_cast<char>(*b | 0x20);
        // The end is tested on the raw characters, since OR with 0x20 turns a NUL into a space.
        // For letters the same OR folds case: 'E' (0x45) becomes 'e' (0x65).
        if (*a == 0 || *b == 0) return *a == *b;
        if (x != y) return false;
    }
}

// The round's target length: two short early and late, one short in rounds 4 to 7, the whole
// rack in rounds 8 to 12.
int AnagramTarget(int round, int rackSize) {
    int target = rackSize;
    if (round <= 3 || round >= 13)
        target = rackSize - 2;
    else if (round <= 7)
        target = rackSize - 1;
    return target < 2 ? 2 : target;
}

} // namespace

// The first player's call sets up every player that has an engine. Each gets a different word of
// the round's length, found by searching an empty board with a random rack, and the rack then
// becomes the letters of that word.
bool CPlayer::SetUpAnagramRack() {
    CGame* game = Game();
    if (!game) return false;
    if (m_nIndex != game->m_nFirstPlayer) return true;
    game->m_pChosenMove = nullptr;
    int32_t blanks = game->m_Bag.m_Counts[0];
    // With the blanks out of the bag the fills draw letters alone. The loop below leaves only by
    // break, never by return, so that the count is restored on success and failure alike.
    game->m_Bag.m_Counts[0] = 0;
    int size = RackPlaces();
    int target = AnagramTarget(game->m_nRound, size);
    // The target is at least 2, so a rack with fewer places needs this second bound.
    if (target > size) target = size;
    game->m_nAnagramLength = target;
    char given[kMaxPlayerSlots + 1][kAnagramWordSize] = {};
    int givenCount = 0;
    bool ok = true;
    for (int i = 1; i <= kMaxPlayerSlots && ok; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p || !p->m_pEngine) continue;
        p->m_pEngine->SetProfile(p->m_pProfile);
        char word[kAnagramWordSize] = {};
        // Each try draws a new rack; a rack whose words the earlier players already have is
        // drawn again, and after the last try the round gives up instead of waiting forever.
        for (int attempt = 0; attempt < kPuzzleRackTries && !word[0]; ++attempt) {
            std::memset(p->m_Rack, 0, sizeof p->m_Rack);
            std::memset(p->m_Rack, kRackEmptyPlace, static_cast<size_t>(size));
            p->m_nTiles = 0;
            game->FillRack(p->m_Rack, &p->m_nTiles);
            if (target == 11 || target == 12)
                for (int k = 8; k <= 11 && k < size; ++k) p->m_Rack[k] = kBlankTile;
            game->m_bAnagramFound = 0;
            game->ClearBoard();
            if (!p->m_pEngine->SetUpPosition(game->m_Board, p->m_Rack, false, false)) continue;
            while (p->m_pEngine->GenerateStep()) {
            }
            int count = p->m_pEngine->CandidateCount();
            if (count <= 0) continue;
            // A random start with wrap-around visits each candidate once: with 5 candidates and
            // start 3 the order is 3, 4, 0, 1, 2.
            int start = LxRand() % count;
            for (int k = 0; k < count && !word[0]; ++k) {
                const MoveRecord* m = p->m_pEngine->GetCandidate((start + k) % count);
                // Only a word of exactly the target length will do; shorter and longer ones are
                // passed over.
                if (!m || static_cast<int>(strnlen(m->m_szWord, kMoveWordSize)) != target) continue;
                bool taken = false;
                for (int g = 0; g < givenCount && !taken; ++g)
                    taken = SameIgnoringCase(given[g], m->m_szWord);
                if (!taken) LowerWord(m->m_szWord, word, sizeof word);
            }
        }
        if (!word[0]) {
            ok = false;
            break;
        }
        std::memcpy(given[givenCount++], word, sizeof word);
        std::memset(p->m_szAnagramWord, 0, sizeof p->m_szAnagramWord);
        std::memcpy(p->m_szAnagramWord, word, sizeof word);
        char letters[kAnagramWordSize];
        std::memcpy(letters, word, sizeof letters);
        // Sorting hides the word while keeping its exact letters, so the rack is sure to have a
        // solution.
        std::sort(letters, letters + target);
        std::memset(p->m_Rack, 0, sizeof p->m_Rack);
        std::memset(p->m_Rack, kRackEmptyPlace, static_cast<size_t>(size));
        std::memcpy(p->m_Rack, letters, static_cast<size_t>(target));
    }
    game->m_Bag.m_Counts[0] = blanks;
    game->m_bAnagramFound = 0;
    if (!ok) {
        ShowMessageBox(kNoPuzzleRackText, MB_OK);
        return false;
    }
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p) continue;
        // The places behind the word are marked empty, so that ArrangeRack sorts just the word's
        // letters. They are zeroed afterwards, so that the rack text ends at the target: with
        // target 5 and size 7, places 5 and 6 become NUL.
        for (int k = target; k < size; ++k) p->m_Rack[k] = kRackEmptyPlace;
        p->ArrangeRack(kArrangeSorted);
        std::memset(p->m_Rack + target, 0, sizeof p->m_Rack - static_cast<size_t>(target));
        p->m_nTiles = CountTiles(p->m_Rack);
        std::memcpy(p->m_RackAtTurnStart, p->m_Rack, kRackBufferSize);
    }
    return true;
}

// ---- The mentor's risky placements

namespace {

// The running totals of one threatened placement.
struct ThreatStatistics {
    int column, row, direction;
    double probability;
    // The longest word length also decides which move is kept as best; the highest score does not.
    int count, sum, minimum, maximum, longest;
    MoveRecord best;
};

// An engine of the risk listing: every word it finds feeds the statistics of the placement it
// looks at, and the candidate list never fills, so no word is left out.
class RiskSearchEngine : public quickBot2usingDawg {
public:
    // Null means that words found are not counted; the board and bag pointers must be set before
    // this one is.
    ThreatStatistics* m_pStats = nullptr;
    const uint8_t* m_pBoard = nullptr;
    const int32_t* m_pBagCounts = nullptr;
    int m_nBagTiles = 0;

    // Setting the count back to 0 after every word is what keeps the list from filling; the words
    // live on only in the statistics.
    void EvaluateCandidate(MoveRecord* move, const int32_t*) override {
        if (m_pStats && move) Count(*move);
        SetCandidateCount(0);
    }

private:
    // Takes in a word only if it runs along the threatened line, scores at least 40, covers the
    // threatened square and lays a tile on at least one premium square.
    void Count(const MoveRecord& move) {
        ThreatStatistics& s = *m_pStats;
        if (move.m_nDirection != s.direction || move.m_nScore < 40) return;
        if (s.direction == kAcross ? move.m_nRow != s.row : move.m_nColumn != s.column) return;
        bool covers = false;
        int premiums = 0;
        for (int i = 0; i < move.m_nLength && i < kMoveWordSize - 1; ++i) {
            int c = move.m_nDirection == kAcross ? move.m_nColumn + i : move.m_nColumn;
            int r = move.m_nDirection == kAcross ? move.m_nRow : move.m_nRow + i;
            if (c < 0 || r < 0 || c >= 15 || r >= 15) break;
            if (c == s.column && r == s.row) covers = true;
            char digit = g_PremiumLayoutText.rows[r][c];
            // Premiums count only on empty squares, where this move lays a tile itself. The sum is
            // later tested against zero alone.
            if (m_pBoard[r * kBoardSide + c] == 0 && digit >= '1' && digit <= '8') premiums += digit - '0';
        }
        if (!covers || premiums == 0) return;
        // Strictly longer, so the first word found of the greatest length remains.
        if (move.m_nLength > s.longest) {
            s.longest = move.m_nLength;
            s.best = move;
        }
        if (move.m_nScore > s.maximum) s.maximum = move.m_nScore;
        if (move.m_nScore < s.minimum) s.minimum = move.m_nScore;
        ++s.count;
        s.sum += move.m_nScore;
        int used = 0;
        for (int code = 0; code < kLetterCodes; ++code) used += move.m_Used[code];
        // The chances of the single words are added up, so the total is not bounded by 1.
        s.probability += DrawCountProbability(m_pBagCounts, m_nBagTiles, move.m_Used, used);
    }
};

} // namespace

// Rates the threatened squares by what the unseen tiles could score there. The caller sets
// m_fWeight in the entries beforehand and gives room for every threat examined; a limit of 0 or
// less means no limit. The result is the number of entries filled, and squares without a counted
// word take up none.
int CPlayer::ListRiskyPlacements(RiskyPlacement* entries, int limit) {
    CGame* game = Game();
    if (!game || !entries || !m_pEngine || !m_pProfile) return 0;
    LoadPositionIntoEngine();
    ThreatEntry threats[kMaxThreatEntries];
    int examined = ComputeThreatMap(m_pEngine->m_Analyser, threats);
    if (limit > 0 && examined > limit) examined = limit;

    // The tiles this player has not seen: the letter set less the board and the own rack.
    int32_t unseen[kLetterCodes];
    std::memcpy(unseen, g_GameRules.m_TileCounts, sizeof unseen);
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c) {
            uint8_t square = game->m_Board[r * kBoardSide + c];
            // A lower-case square holds an ordinary tile. A blank on the board is charged to code
            // 0, not to the letter it stands for.
            if (square >= 'a' && square <= 'z')
                --unseen[LetterCode(square)];
            else if (IsBlankTile(square))
                --unseen[0];
        }
    for (int i = 0; i < RackPlaces() && m_Rack[i]; ++i)
        if (IsTile(m_Rack[i])) --unseen[LetterCode(m_Rack[i])];
    int total = 0;
    for (int32_t& n : unseen) {
        // A board or rack holding more of a letter than the set has would give a negative count,
        // which is taken as none left.
        if (n < 0) n = 0;
        total += n;
    }

    // The game's bag stands in for the unseen tiles during the search. It must be put back before
    // returning, so nothing in between may leave the method early.
    TileBag keptBag = game->m_Bag;
    std::memcpy(game->m_Bag.m_Counts, unseen, sizeof unseen);
    game->m_Bag.m_nTilesLeft = total;
    std::unique_ptr<RiskSearchEngine> engine(new RiskSearchEngine());
    engine->Initialise();
    // The search gets a copy, so the player's own profile stays out of its reach.
    AIProfile profile = *m_pProfile;
    engine->SetProfile(&profile);
    engine->SetRules(&g_GameRules);
    engine->m_pBoard = game->m_Board;
    engine->m_pBagCounts = game->m_Bag.m_Counts;
    engine->m_nBagTiles = total;
    int filled = 0;
    if (engine->SetUpPositionFromCounts(game->m_Board, unseen)) {
        for (int i = 0; i < examined; ++i) {
            ThreatStatistics stats{};
            stats.column = threats[i].m_nColumn;
            stats.row = threats[i].m_nRow;
            stats.direction = threats[i].m_nDirection ? kDown : kAcross;
            // Starting values beyond any real score, so the first word counted replaces both.
            stats.minimum = 99999;
            stats.maximum = -99999;
            engine->m_pStats = &stats;
            // Packs the line into one number: column 7, row 3 and a direction value of 1 give 7 +
            // 768 + 65536 = 66311.
            engine->GenerateMovesInLine(static_cast<uint32_t>(stats.column) |
                                        static_cast<uint32_t>(stats.row) << 8 |
                                        static_cast<uint32_t>(stats.direction) << 16);
            // The statistics end with this pass of the loop, so the engine must not keep their
            // address.
            engine->m_pStats = nullptr;
            if (stats.count == 0) continue;
            RiskyPlacement& e = entries[filled++];
            // The weight belongs to the entry's place in the list, not to the threat, and is read
            // before the other fields are written.
            float weight = e.m_fWeight;
            e.m_fProbability = static_cast<float>(stats.probability * 100.0);
            e.m_nAverage = stats.sum / stats.count;
            e.m_nCount = stats.count;
            // Average score times percentage times weight: scores adding up to 130 over 3 words
            // average 43 by whole division, and with 2.5 percent and weight 1 the risk is 107.5.
            e.m_fRisk = static_cast<float>(e.m_nAverage) * e.m_fProbability * weight;
            e.m_nMinimum = stats.minimum;
            e.m_nMaximum = stats.maximum;
            e.m_nColumn = static_cast<uint8_t>(stats.column);
            e.m_nRow = static_cast<uint8_t>(stats.row);
            e.m_nDirection = static_cast<uint8_t>(stats.direction);
            e.m_BestMove = stats.best;
            e.m_bFilled = 1;
        }
    }
    game->m_Bag = keptBag;
    // Highest risk first; equal risks keep their order.
    std::stable_sort(entries, entries + filled,
                     [](const RiskyPlacement& a, const RiskyPlacement& b) { return a.m_fRisk > b.m_fRisk; });
    return filled;
}
