// The peer records of a network game: the send path with its pauses, the host's relay, the
// routing and dispatch of received records, the received-move list, the first-rack exchange, the
// still-here watch, the background step and its thread, and the best words of a rated game.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_tree.h"
#include "core/tile_codes.h"
#include "netplay/network_session.h"
#include "netplay/online_front.h"
#include "netplay/session.h"

// ---- Locks and small helpers

namespace {

// Holds a critical section for the length of a scope, so an early return leaves it too. Windows
// lets the owning thread enter the same section again, which QueueRelay relies on when it calls
// FlushSendQueue with m_DispatchLock already held. Copying is deleted because a second destructor
// would leave the section once too often.
class CSectionHold {
public:
    explicit CSectionHold(CRITICAL_SECTION* section) : m_pSection(section) { EnterCriticalSection(section); }
    ~CSectionHold() { LeaveCriticalSection(m_pSection); }
    CSectionHold(const CSectionHold&) = delete;
    CSectionHold& operator=(const CSectionHold&) = delete;

private:
    CRITICAL_SECTION* m_pSection;
};

// The clamp keeps loops up to this count inside arrays of kMaxNetPlayers entries, and turns a
// negative count into no players.
int PlayersOf(const CNetworkSession* session) {
    return std::clamp(session->m_nPlayers, 0, kMaxNetPlayers);
}

// Whether the bag holds every tile of the rack (so taking them cannot fail).
bool BagHoldsRack(const TileBag& bag, const char* rack, int places) {
    // Counts down in a copy, so the bag itself stays untouched. With one Q in the bag and two on
    // the rack, the count goes 1, 0, -1 and the answer is false. Empty places cost nothing, a
    // blank uses code 0, and a zero byte ends the rack early.
    int32_t counts[kLetterCodes];
    std::memcpy(counts, bag.m_Counts, sizeof counts);
    for (int i = 0; i < places && rack[i]; ++i) {
        char c = rack[i];
        if (c == kRackEmptyPlace) continue;
        int code = c == kBlankTile ? 0 : LetterCode(c);
        if (--counts[code] < 0) return false;
    }
    return true;
}

void AbortUnderLock(CGame* game) {
    CGameLock lock;
    SetGameResult(game, kGameResultAborted);
}

} // namespace

// ---- Sending

void CNetworkSession::Send(const void* record) {
    // An id without a known size gives length 0 and nothing is sent. QueueSend takes its own copy,
    // so the caller keeps its record. The calling thread then pauses by size: a 200-byte record
    // costs 200 / 10 + 50 = 70 ms.
    int length = GameMsgSize(record);
    if (length == 0) return;
    QueueSend(static_cast<const uint8_t*>(record), length, m_bHost ? kSendToAll : kSendToHost, -1);
    Sleep(static_cast<DWORD>(length / 10 + 50));
}

// Queues a private copy of the record. After a successful push the queue owns the item and
// FlushSendQueue frees both blocks; on failure they are freed here and the result is false. A
// target of -1 is stored as 255, which does no harm because DispatchSendItem reads the target for
// kSendToPlayer alone.
bool CNetworkSession::QueueSend(const uint8_t* record, int length, SendKind kind, int target) {
    SendItem* item = new (std::nothrow) SendItem{kind, static_cast<uint8_t>(target), length, DupBlock(record, length)};
    if (!item) return false;
    if (!item->record || m_pSendQueue->Push(item->record[0], item) != kQueueDone) {
        delete[] item->record;
        delete item;
        return false;
    }
    return true;
}

// Sends what is queued in queue order, with 100 ms after each item. The lock is held for the whole
// drain, so two threads cannot interleave their records; another caller waits until the queue is
// empty.
void CNetworkSession::FlushSendQueue() {
    CSectionHold hold(&m_DispatchLock);
    int32_t id = 0;
    void* data = nullptr;
    while (m_pSendQueue->Pop(&id, &data) == kQueueDone) {
        SendItem* item = static_cast<SendItem*>(data);
        DispatchSendItem(item);
        Sleep(100);
        if (item) delete[] item->record;
        delete item;
    }
}

// Works on a local copy cut to kPreGameSentSize, so a longer pre-game record leaves in its short
// form, which RouteReceived accepts at the other end.
void CNetworkSession::DispatchSendItem(const SendItem* item) {
    if (!item || !item->record || item->length <= 0) return;
    uint8_t copy[kPreGameSentSize];
    int length = std::min(item->length, kPreGameSentSize);
    std::memcpy(copy, item->record, static_cast<size_t>(length));
    switch (item->kind) {
    case kSendToPlayer: SendToPlayer(copy, length, item->target); break;
    case kSendRelay:
        if (IsRelayedGameMsg(GameMsgId(copy))) Relay(copy, length);
        break;
    case kSendToAll: SendToAll(copy, length); break;
    case kSendToHost: SendToPlayer(copy, length, 0); break;
    default: break;
    }
}

// Passes a record on to everyone but this machine and the player who sent it. With four players
// and the host as 0, a record from player 2 goes to 1 and 3.
void CNetworkSession::Relay(const uint8_t* record, int length) {
    int sender = GameMsgSender(record);
    for (int i = 0; i < PlayersOf(this); ++i)
        if (i != m_iMyPlayerNumber && i != sender) SendToPlayer(record, length, i);
}

// Clients have no direct way to each other here: a client sends to player 0, the host, whose
// QueueRelay passes on what the others need.
void CNetworkSession::SendToPeers(const uint8_t* record, int length) {
    if (m_bHost)
        SendToAll(record, length);
    else
        SendToPlayer(record, length, 0);
}

// Goes out directly, not through the send queue: BackgroundStep stops flushing that queue once the
// game's result is aborted, so a queued abort could stay behind.
void CNetworkSession::SendAbort() {
    uint8_t record[kControlPacketSize];
    WriteControlPacket(GAME_MSGID_ABORT, m_iMyPlayerNumber, record);
    SendToPeers(record, sizeof record);
}

void CNetworkSession::SendStillHere() {
    uint8_t record[kControlPacketSize];
    WriteControlPacket(GAME_MSGID_STILLHERE, m_iMyPlayerNumber, record);
    SendToPeers(record, sizeof record);
}

// Send copies the packet into the queue, so it still belongs to this method afterwards. A
// successful post hands it to the dialog; without a dialog, or when the post fails, it is freed
// here.
void CNetworkSession::SendChat(const char* text) {
    uint8_t* packet = new (std::nothrow) uint8_t[kChatPacketSize];
    if (!packet) return;
    WriteChatPacket(m_iMyPlayerNumber, text, packet);
    Send(packet);
    // The dialog shows the own line at once and frees the packet.
    if (!m_hChatDlg || !PostMessageA(m_hChatDlg, kMsgChatLine, 0, reinterpret_cast<LPARAM>(packet))) delete[] packet;
}

// ---- Receiving

bool CNetworkSession::RouteReceived(const uint8_t* record, int length, int from, CRecordList* gameList) {
    // The length is checked before the header is read, and the upper bound keeps the copy below
    // inside its buffer.
    if (!record || length < kGameMsgHeaderSize || length > kReceiveBufferSize) return false;
    int32_t id = GameMsgId(record);
    int size = GameMsgSizeOfId(id);
    // A record is exactly its id's size (a pre-game record may come as its 500 sent bytes).
    bool sized = size != 0 && (length == size || (size == kPreGamePacketSize && length == kPreGameSentSize));
    if (!sized) return false;
    int32_t sender = GameMsgSender(record);
    if (sender < 0 || sender >= kMaxNetPlayers) return false;
    // Nobody speaks for another player: the host takes a record only from the player it names,
    // a client only from the host; only the host reports a lost player.
    if (m_bHost) {
        if (from < 0 || sender != from || id == GAME_MSGID_PLAYERLOST) return false;
    } else if (from != 0) {
        return false;
    }
    uint8_t copy[kReceiveBufferSize];
    std::memcpy(copy, record, static_cast<size_t>(length));
    // The text comes from another machine and may lack its end, so the last byte is forced to zero
    // before the record is listed or relayed.
    if (id == GAME_MSGID_CHAT) copy[kChatPacketSize - 1] = 0;
    // Background records go to the session's own list, which CheckStillHere empties; the others go
    // to the caller's list. The record is relayed only after the list has taken it, so one that is
    // refused here does not reach the other clients.
    CRecordList* list = IsBackgroundGameMsg(id) ? &m_BackgroundList : gameList;
    if (!list || !list->PushCopy(copy, length)) return false;
    if (m_bHost) QueueRelay(copy, length);
    return true;
}

// Decides what the host passes on. Still-here records stop at the host because each client watches
// the host alone and learns of a lost player through GAME_MSGID_PLAYERLOST. An abort is relayed at
// once, and the rest waits in the send queue.
void CNetworkSession::QueueRelay(const uint8_t* record, int length) {
    int32_t id = GameMsgId(record);
    switch (id) {
    case nm_PlayerHello:
    case nm_PlayerHelloReply:
    case nm_CreateGame:
    case GAME_MSGID_STILLHERE:
    case GAME_MSGID_PLAYERLOST: return;
    case GAME_MSGID_ABORT:
    case GAME_MSGID_ABORT2: {
        // What was queued before the abort goes first; nobody dispatches in between.
        CSectionHold hold(&m_DispatchLock);
        FlushSendQueue();
        Relay(record, length);
        return;
    }
    default: QueueSend(record, length, kSendRelay, -1); return;
    }
}

// Takes a peer's first rack into the local game. Network numbers start at 0 and PlayerAt at 1,
// hence the + 1. The checks run left to right: ReadPeerRack must fill the rack before BagHoldsRack
// counts it, and a refusal there leaves the game unchanged. In a duplicate game the packet also
// brings the top move, which is zeroed if it cannot be read.
static bool AcceptFirstRack(CGame* game, const uint8_t* record) {
    MovePacket packet;
    ReadMovePacket(record, &packet);
    char rack[kRackBufferSize];
    int tiles = 0;
    int places = RackPlaces();
    CGameLock lock;
    CPlayer* player = game->PlayerAt(GameMsgSender(record) + 1);
    if (!player || packet.m_nTiles != places || !ReadPeerRack(packet, rack, &tiles) ||
        !BagHoldsRack(game->m_Bag, rack, places))
        return false;
    if (game->m_nGameType == kGameDuplicate) {
        MoveRecord top;
        if (ReadPeerMove(packet, &top))
            game->m_DuplicateTop = top;
        else
            std::memset(static_cast<void*>(&game->m_DuplicateTop), 0, sizeof game->m_DuplicateTop);
    }
    return player->SetRackFromPeer(rack, tiles);
}

// Acts on one received record; the caller keeps the buffer, so what must outlive the call is
// copied. The size must match the id exactly, which is stricter than RouteReceived: a pre-game
// record in its short form is dropped.
void CNetworkSession::DispatchGameMsg(uint8_t* record, int length) {
    if (!record || length < kGameMsgHeaderSize) return;
    int32_t id = GameMsgId(record);
    int32_t sender = GameMsgSender(record);
    if (sender < 0 || sender >= PlayersOf(this)) return;
    if (length != GameMsgSizeOfId(id)) return;
    CGame* game = GetCurrentGame();
    DWORD now = GetTickCount();
    switch (id) {
    case GAME_MSGID_FIRSTRACK:
        // Racks are taken strictly in player order, as each one removes tiles from the bag. This
        // also drops the repeat every player sends: once player 0's rack has raised m_nRacksKnown
        // to 1, a second copy from sender 0 no longer matches.
        if (sender != m_nRacksKnown || !game) break;
        // A rack that does not fit the rules or the bag ends the game: the bags would differ.
        if (!AcceptFirstRack(game, record)) {
            AbortUnderLock(game);
            break;
        }
        ++m_nRacksKnown;
        ResetMoveMessages();
        break;
    case GAME_MSGID_MOVE:
    case GAME_MSGID_TOP:
        // The move is only listed here; PopReceivedMove later unpacks it into the globals.
        m_MoveList.PushCopy(record, kMovePacketSize);
        PostWakeUpMessage();
        break;
    case GAME_MSGID_CHAT: {
        uint8_t* copy = DupBlock(record, kChatPacketSize);
        if (!copy) break;
        copy[kChatPacketSize - 1] = 0;
        if (!m_hChatDlg || !PostMessageA(m_hChatDlg, kMsgChatLine, 0, reinterpret_cast<LPARAM>(copy))) delete[] copy;
        break;
    }
    case GAME_MSGID_ABORT:
    case GAME_MSGID_ABORT2:
        if (game) AbortUnderLock(game);
        break;
    case GAME_MSGID_STILLHERE: m_adwLastHeard[sender] = now; break;
    case GAME_MSGID_PLAYERLOST: m_bStillHereOk = 0; break;
    default: return;
    }
    // A relayed record counts as a sign of life from its sender. On a client it also proves the
    // host alive, since whatever a client accepts came through the host. Ids that end in the
    // default case have returned before this.
    if (IsRelayedGameMsg(id)) {
        m_adwLastHeard[sender] = now;
        if (!m_bHost) m_adwLastHeard[0] = now;
    }
}

// Unpacks at most one record per call. Moves have a slot per sender, so a newer one replaces an
// unread one from the same player; the top move has a single slot. The sender is checked because
// it indexes the array, and the held record is freed even when its contents are ignored.
void CNetworkSession::PopReceivedMove() {
    HeldRecord* held = m_MoveList.Pop();
    if (!held) return;
    if (held->length == kMovePacketSize) {
        MovePacket packet;
        ReadMovePacket(held->bytes, &packet);
        if (packet.m_nId == GAME_MSGID_TOP) {
            g_ReceivedTop = packet;
            g_bReceivedTop = true;
        } else if (packet.m_nId == GAME_MSGID_MOVE && packet.m_nSender >= 0 && packet.m_nSender < kMaxNetPlayers) {
            g_ReceivedMoves[packet.m_nSender] = packet;
            g_bReceivedMove = true;
        }
    }
    FreeHeldRecord(held);
}

// Drops both the listed moves and those already unpacked. In each slot only the kind is zeroed;
// the other fields keep the old packet's values.
void CNetworkSession::ResetMoveMessages() {
    m_MoveList.Clear();
    for (MovePacket& slot : g_ReceivedMoves) slot.m_nKind = 0;
    g_bReceivedMove = false;
    g_bReceivedTop = false;
}

void CNetworkSession::DiscardIncoming() {
    int length = 0;
    while (ReceiveNext(&length)) {
    }
    ResetMoveMessages();
}

void CNetworkSession::DiscardStaleRecords() {
    // The host can drop everything before it has sent its own rack: FirstRackStep keeps a client
    // waiting until the lower-numbered racks are known, so no client rack of this game can be
    // among the records.
    if (m_bHost) {
        DiscardIncoming();
        return;
    }
    // A client may already hold the host's first racks of this game: those are taken, the rest
    // goes.
    std::vector<std::vector<uint8_t>> racks;
    int length = 0;
    while (uint8_t* record = ReceiveNext(&length))
        if (GameMsgId(record) == GAME_MSGID_FIRSTRACK) racks.emplace_back(record, record + length);
    ResetMoveMessages();
    // Dispatched in order of arrival and after the reset, because DispatchGameMsg refuses a rack
    // that comes before its turn.
    for (std::vector<uint8_t>& record : racks) DispatchGameMsg(record.data(), static_cast<int>(record.size()));
}

// ---- The first-rack exchange

void CNetworkSession::FirstRackStep() {
    // Called again and again until the racks are known and the own one has gone out twice. In a
    // non-duplicate game of three, player 1 waits while m_nRacksKnown is 0. Player 0's rack makes
    // it 1; player 1 then draws, sends and counts its own, giving 2. Player 2's rack makes it 3,
    // and the launch follows once the repeat is sent. Drawing in this order keeps the bags equal
    // on every machine.
    CheckStillHere();
    CGame* game = GetCurrentGame();
    if (!game || GetGameResult(game) != 0) return;
    int players = PlayersOf(this);
    bool duplicate = game->m_nGameType == kGameDuplicate;
    if (m_nRacksKnown > 0) {
        if (duplicate) {
            CGameLock lock;
            // Every player plays player 0's rack.
            while (m_nRacksKnown < players) {
                // PlayerAt counts from 1, so with one rack known this is player 0. The copy runs
                // like a chain: seat 1 to seat 2, then seat 2 to seat 3.
                CPlayer* from = game->PlayerAt(m_nRacksKnown);
                CPlayer* to = game->PlayerAt(m_nRacksKnown + 1);
                if (from && to) {
                    std::memcpy(to->m_Rack, from->m_Rack, kMovePacketRackSize);
                    to->m_nTiles = from->m_nTiles;
                }
                ++m_nRacksKnown;
            }
            game->m_nDuplicatePhase = 0;
        }
        if (m_nRacksKnown == players && m_nRackSends == 2) {
            m_iStep = eLaunchGame;
            return;
        }
    }
    int me = m_iMyPlayerNumber;
    // Nothing is drawn before the lower-numbered racks have been taken out of the bag, and nothing
    // is sent after the second time.
    if (m_nRacksKnown < me || m_nRackSends >= 2) return;
    CPlayer* own = game->PlayerAt(me + 1);
    if (!own) return;
    // The rack is drawn before the first send only; the repeat must carry the same tiles.
    if (m_nRackSends == 0) {
        CGameLock lock;
        if (duplicate) {
            if (MoveRecord* top = own->DrawPlayableRack())
                game->m_DuplicateTop = *top;
            else
                std::memset(static_cast<void*>(&game->m_DuplicateTop), 0, sizeof game->m_DuplicateTop);
        } else {
            own->RefillRack();
        }
        m_dwLastRackSend = 0;
    }
    DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 it gives 512 ms.
    if (m_nRackSends == 0 || now - m_dwLastRackSend > static_cast<DWORD>(kFirstRackRepeat)) {
        if (m_nRacksKnown == me) ResetMoveMessages();
        MovePacket packet;
        ClearMovePacket(&packet);
        packet.m_nId = GAME_MSGID_FIRSTRACK;
        packet.m_nSender = me;
        int places = std::min(RackPlaces(), kMovePacketRackSize);
        std::memcpy(packet.m_Rack, own->m_Rack, static_cast<size_t>(places));
        // Carries the number of rack places, not of tiles held, because AcceptFirstRack compares
        // it with its own RackPlaces().
        packet.m_nTiles = RackPlaces();
        if (duplicate) {
            const MoveRecord& top = game->m_DuplicateTop;
            std::memcpy(packet.m_szWord, top.m_szWord, std::min<size_t>(top.m_nLength, kMovePacketWordSize - 1));
            packet.m_nScore = top.m_nScore;
            packet.m_nColumn = top.m_nColumn;
            packet.m_nRow = top.m_nRow;
            packet.m_nDirection = top.m_nDirection;
        } else {
            packet.m_nScore = -1;
        }
        uint8_t bytes[kMovePacketSize];
        WriteMovePacket(packet, bytes);
        Send(bytes);
        // Read again because Send pauses; the wait for the repeat counts from the end of the send.
        m_dwLastRackSend = GetTickCount();
        ++m_nRackSends;
    }
    // True after the first send only; by the repeat the count has already passed the own number.
    if (m_nRacksKnown == me) ++m_nRacksKnown;
}

// ---- The still-here watch

void CNetworkSession::StartStillHere(bool keepOwn) {
    // Sets the clocks to now before the flag goes up, so CheckStillHere never judges a player by a
    // time left from an earlier game. The own entry holds the time of the last own still-here;
    // keepOwn leaves that rhythm as it was.
    SendStillHere();
    DWORD now = GetTickCount();
    for (int i = 0; i < kMaxNetPlayers; ++i)
        if (!keepOwn || i != m_iMyPlayerNumber) m_adwLastHeard[i] = now;
    m_bStillHereOk = 1;
}

void CNetworkSession::CheckStillHere() {
    CGame* game = GetCurrentGame();
    if (!m_bStillHereOk || (game && GetGameResult(game) != 0)) return;
    int me = std::clamp(m_iMyPlayerNumber, 0, kMaxNetPlayers - 1);
    // The own slot is not a time of hearing but the time of the last still-here sent from here.
    if (GetTickCount() - m_adwLastHeard[me] > static_cast<DWORD>(kStillHerePeriod)) {
        SendStillHere();
        m_adwLastHeard[me] = GetTickCount();
    }
    int players = std::max(PlayersOf(this), 1);
    // Waits only when no background record is pending: 256 ms with two players, 128 ms with four.
    // The lower bound of 1 above prevents a division by zero.
    if (m_BackgroundList.IsEmpty()) Sleep(static_cast<DWORD>(512 / players));
    // Waiting records are dispatched before the timeouts are judged, so a sign of life that has
    // already arrived still counts. One of them may also clear m_bStillHereOk, hence the check
    // after the loop.
    while (HeldRecord* held = m_BackgroundList.Pop()) {
        DispatchGameMsg(held->bytes, held->length);
        FreeHeldRecord(held);
    }
    if (!m_bStillHereOk) return;
    // Must be read after the dispatch. With an earlier time, an entry stamped during the loop
    // could be newer than now, and the unsigned difference would become huge and look like a
    // timeout.
    DWORD now = GetTickCount();
    if (m_bHost) {
        bool lost = false;
        // Starts at 1 because entry 0 is the host itself. Clearing the flag on a loss also ends
        // the watch, so the loss is reported once.
        for (int i = 1; i < PlayersOf(this); ++i)
            if (now - m_adwLastHeard[i] > static_cast<DWORD>(kStillHereTimeout)) lost = true;
        if (lost) {
            m_bStillHereOk = 0;
            // At once, past the queue: the main thread may clear the queue before it drains.
            uint8_t record[kControlPacketSize];
            WriteControlPacket(GAME_MSGID_PLAYERLOST, 0, record);
            SendToPeers(record, sizeof record);
        }
    } else if (now - m_adwLastHeard[0] > static_cast<DWORD>(kStillHereTimeout)) {
        m_bStillHereOk = 0;
    }
}

// ---- The background step

void CNetworkSession::BackgroundStep() {
    // One turn of the background thread. Outside phase 1 it only pumps and, if a running game has
    // no watch, starts one. In phase 1 it polls the connection, flushes sends, dispatches at most
    // one game record, and then acts by m_iStep; an abort is handled last.
    Pump();
    CGame* game = GetCurrentGame();
    if (m_iPhase != 1) {
        if (m_iConnState == kConnConnected && game && GetGameResult(game) == 0 && !m_bStillHereOk) {
            m_bMatchEnded = 0;
            ResetBGCommMessages();
            StartStillHere(false);
        }
        return;
    }
    if (m_iConnState == kConnConnected) m_iConnState = static_cast<int16_t>(PollConnection());
    switch (m_iConnState) {
    case kConnFailed: ExitGameSpecific(0); break;
    // A lost LAN connection becomes a failure for the next turn, which then exits. Losing the
    // lobby matters only in eMatchFinish, where online results are awaited; otherwise play goes on
    // as connected.
    case kConnLanLost: m_iConnState = kConnFailed; break;
    case kConnLobbyLost: m_iConnState = m_iStep == eMatchFinish ? kConnFailed : kConnConnected; break;
    default: break;
    }
    if (!game) {
        Sleep(kNetWaitStep);
        return;
    }
    if (GetGameResult(game) != kGameResultAborted) FlushSendQueue();
    int length = 0;
    if (uint8_t* record = ReceiveNext(&length)) DispatchGameMsg(record, length);
    bool rated = (game->m_nFlags & kGameFlagRated) != 0;
    switch (m_iStep.load()) {
    case eFirstRacks: FirstRackStep(); break;
    case ePlaying:
        if (game->m_nState != kGameIdle && GetGameResult(game) == 0 && m_bStillHereOk) {
            CheckStillHere();
        } else if (game->m_nState == kGameIdle && GetGameResult(game) != kGameResultAborted) {
            // Sends what was queued since the flush above before the game is closed. For a rated
            // game the order then matters: SettleFinalScores changes the totals, StoreFinalScores
            // copies them, and OnlineSubmitResults comes last.
            FlushSendQueue();
            if (rated) {
                {
                    CGameLock lock;
                    game->SettleFinalScores();
                }
                StoreFinalScores();
                OnlineSubmitResults(this);
                m_bMatchEnded = 0;
                m_iStep = eMatchFinish;
            } else {
                ExitGameSpecific(0);
            }
            // The main thread ends the game; this thread waits its turn without spinning.
            Sleep(kNetWaitStep);
        }
        break;
    case eMatchFinish:
        // m_bMatchEnded makes the host end the match once, though this step runs on every turn
        // until the final results arrive.
        if (m_bHost && !m_bMatchEnded && OnlineNoPlayerStillInGame()) {
            OnlineHostEndMatch();
            m_bMatchEnded = 1;
        }
        if (OnlineFinalResultsReceived()) ExitGameSpecific(0);
        Sleep(kNetWaitStep);
        break;
    default:
        // The launch is the main thread's: this thread waits without spinning.
        Sleep(kNetWaitStep);
        break;
    }
    // The result is read again because a record dispatched in this same turn may have aborted the
    // game.
    if (GetGameResult(game) == kGameResultAborted) {
        if (m_bHost && rated && !m_bMatchEnded) {
            OnlineHostEndMatch();
            m_bMatchEnded = 1;
        }
        ExitGameSpecific(0);
        Sleep(kNetWaitStep);
    }
}

// ---- The final scores of a rated game

void CNetworkSession::StoreFinalScores() {
    // Resets every entry before CollectBestWords, which only raises bestScore and would otherwise
    // keep a word from an earlier game.
    CGame* game = GetCurrentGame();
    if (!game) return;
    for (int i = 0; i < PlayersOf(this); ++i) {
        CPlayer* p = game->PlayerAt(i + 1);
        m_aPlayers[i].finalScore = p ? p->m_nTotal : 0;
        m_aPlayers[i].bestWord[0] = 0;
        m_aPlayers[i].bestScore = 0;
    }
    CollectBestWords(game);
}

void CNetworkSession::CollectBestWords(CGame* game) {
    MoveTree* tree = game ? game->m_pMoveTree : nullptr;
    int players = PlayersOf(this);
    if (!tree || players == 0) return;
    // The records are read by position, never through the tree's cursor, which the main
    // thread's panels move.
    LockMoveTree(tree);
    int count = MoveTreeCount(tree);
    for (int n = 1; n <= count; ++n) {
        const HistoryRecord* record = MoveTreeRecordAt(tree, n);
        if (!record || record->m_Move.m_nLength == 0) continue;
        // Maps a record's position to a player entry. With three players and FirstPlayer() at 1,
        // record 1 gives -1 and so entry 2, record 2 entry 0, record 3 entry 1. The remainder of a
        // negative number is negative in C++, so players is added before the second remainder.
        int index = ((n + game->FirstPlayer() - 3) % players + players) % players;
        NetPlayerEntry& entry = m_aPlayers[index];
        // Of equal scores the earliest word stays, and a word scoring 0 is never stored.
        if (record->m_Move.m_nScore <= entry.bestScore) continue;
        entry.bestScore = record->m_Move.m_nScore;
        size_t length = strnlen(record->m_Move.m_szWord, kBestWordSize - 1);
        std::memcpy(entry.bestWord, record->m_Move.m_szWord, length);
        entry.bestWord[length] = 0;
    }
    UnlockMoveTree(tree);
}

// ---- The background thread

std::atomic<bool> g_bBgRunning{false};
// Serves as request and answer: StopBackgroundComm raises it, and the thread lowers it when it has
// left its loop.
std::atomic<bool> g_bBgStop{false};

namespace {

class CBackgroundComm : public CThread {
public:
    unsigned Run() override {
        g_bBgRunning = true;
        while (!g_bBgStop && g_pNetSession) g_pNetSession->BackgroundStep();
        // Cleared before g_bBgStop: the stopping thread wakes on that flag, and a new start
        // straight after must not find the old thread marked as running.
        g_bBgRunning = false;
        g_bBgStop = false;
        return 1;
    }
};

} // namespace

void CNetworkSession::StartBackgroundComm() {
    if (g_bBgRunning) return;
    CBackgroundComm* thread = new (std::nothrow) CBackgroundComm;
    if (!thread) return;
    m_pBackgroundComm = thread;
    // Cleared before the thread starts, or a leftover request would end its loop at once. The wait
    // at the end makes sure a stop right after this call sees the thread as running.
    g_bBgStop = false;
    if (!thread->Start(true, false)) {
        delete thread;
        m_pBackgroundComm = nullptr;
        return;
    }
    while (!g_bBgRunning) Sleep(kNetWaitStep);
}

// Blocks until the current BackgroundStep has finished, including its pauses. It must not be
// called on the background thread, which would then wait for itself forever.
void CNetworkSession::StopBackgroundComm() {
    if (!g_bBgRunning) return;
    g_bBgStop = true;
    while (g_bBgStop) Sleep(kNetWaitStep);
    m_pBackgroundComm = nullptr;
}
