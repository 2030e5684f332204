// The saved-game file: writing the version-24 image, reading versions 16 to 24 with every
// length, count and name checked, and the clocks around a save.
#include "core/saved_game.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/byte_fields.h"
#include "core/game.h"
#include "core/history_record.h"
#include "core/move_tree.h"
#include "platform/win32/clock.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/path_map.h"
#include "shell/mem_helpers.h"

// The clocks recorded by CapturePlayerClocks (a save tick of 0: none recorded).
static DWORD s_nSaveTick = 0;
// Indexed by slot number from 1, so element 0 is unused. The values count only while s_nSaveTick
// is not 0.
static int32_t s_CapturedClocks[kMaxPlayerSlots + 1];

// A history holds at most this many records, and alternatives nest at most this deep: more
// is a damaged file, not a game.
constexpr int kMaxHistoryRecords = 100000;
// Bounds the recursion of ReadLine. Replies are read in a loop and do not count, so a game of more
// than 1000 moves can still be read.
constexpr int kMaxAlternativeDepth = 1000;
// 1048576 bytes, without the terminator; tested before memory is asked for.
constexpr int32_t kMaxCommentLength = 1 << 20;

// ---- Clocks

void CapturePlayerClocks(CGame* game) {
    if (!game) return;
    s_nSaveTick = GetTickCount();
    // The tick count wraps to 0 after about 49.7 days, and 0 means that nothing was recorded, so
    // that one value is moved by a millisecond.
    if (s_nSaveTick == 0) s_nSaveTick = 1;
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        s_CapturedClocks[i] = game->m_pPlayers[i] ? game->m_pPlayers[i]->m_nClock : 0;
}

// Turns the saved durations back into values based on the present tick. It must run once after a
// load: on entry m_nStartTick holds the elapsed milliseconds, on return a real tick, and a second
// run would take that tick for a duration.
void FixClocksAfterLoad(CGame* game) {
    if (!game) return;
    DWORD t = GetTickCount();
    int32_t savedElapsed = static_cast<int32_t>(game->m_nStartTick);
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p) continue;
        // A full clock means no time used. The player to move gets the used time minus the present
        // tick: with 600000 in all, 450000 left and tick 1000000 this is 150000 - 1000000 =
        // -850000, and adding tick 1005000 later gives 155000 used. The other players keep their
        // saved value.
        if (game->m_nGameTime == p->m_nClock)
            p->m_nElapsed = 0;
        else if (i == game->m_nPlayerToMove)
            p->m_nElapsed = static_cast<int32_t>(static_cast<uint32_t>(game->m_nGameTime - p->m_nClock) - t);
    }
    // Chosen so that tick minus start gives the saved duration again: 60000 elapsed at tick
    // 1000000 gives a start of 940000. The unsigned subtraction also holds across a wrap of the
    // tick count.
    game->m_nStartTick = t - static_cast<DWORD>(savedElapsed);
    // The negative tick plus a later tick gives the time paused since the load.
    if (game->m_nState == kGamePaused) game->m_nPausedTime = -static_cast<int32_t>(t);
}

// ---- Writing

namespace {

void WriteGuid(ByteWriter& w, const GUID& g) {
    w.I32(static_cast<int32_t>(g.Data1));
    // The 16-bit parts go out low byte first, 0x1234 as 34 12, and ReadSavedGame joins them in the
    // same order.
    w.U8(static_cast<uint8_t>(g.Data2));
    w.U8(static_cast<uint8_t>(g.Data2 >> 8));
    w.U8(static_cast<uint8_t>(g.Data3));
    w.U8(static_cast<uint8_t>(g.Data3 >> 8));
    w.Bytes(g.Data4, 8);
}

// The order of the fields is the file format and must stay that of ReadPlayer. The clock is a
// parameter because a captured value may replace the player's present one.
void WritePlayer(ByteWriter& w, const CPlayer& p, int32_t clock, bool builtIn) {
    w.I32(p.m_nIndex);
    w.I32(p.m_nTotal);
    w.I32(p.m_nTiles);
    w.U8(p.m_bForfeitPending);
    w.I32(p.m_nMoveResult);
    w.I32(p.m_nElapsed);
    w.I32(clock);
    w.I32(p.m_nKind);
    if (builtIn) w.I32(p.m_nRating);
    char rack[kRackBufferSize];
    // The rack of the turn's start is saved, not the present one, and ApplyPlayer puts it back
    // into the same field. The last byte is forced to 0 in a copy, so the player is left
    // untouched.
    std::memcpy(rack, p.m_RackAtTurnStart, kRackBufferSize);
    rack[kRackBufferSize - 1] = 0;
    w.Bytes(rack, kRackBufferSize);
    // At most 63 characters and the 0 after them, which fits the 64 bytes ReadPlayer has for a
    // name.
    w.Bytes(p.m_szName, strnlen(p.m_szName, kPlayerNameSize - 1));
    w.U8(0);
    w.Bytes(p.m_szDefaultName, strnlen(p.m_szDefaultName, kPlayerNameSize - 1));
    w.U8(0);
    // A player without a profile still writes the full block, as zeros, so that the fields behind
    // it keep their places.
    uint8_t profile[kAIProfileSize] = {};
    if (p.m_pProfile) WriteAIProfile(*p.m_pProfile, profile);
    w.Bytes(profile, kAIProfileSize);
}

// A node, then its next alternative with what hangs from it, then its first reply likewise;
// the main line is walked in a loop so that its length costs no depth.
void WriteNodes(ByteWriter& w, const MoveTreeNode* node) {
    for (; node; node = node->m_pFirstReply) {
        uint8_t bytes[kHistoryRecordSize];
        // A node without a record is written as a cleared one, since the reader expects a whole
        // record for each node.
        HistoryRecord empty;
        ClearHistoryRecord(empty);
        const HistoryRecord& r = node->m_pRecord ? *node->m_pRecord : empty;
        WriteHistoryRecord(r, bytes);
        w.Bytes(bytes, kHistoryRecordSize);
        int32_t length = r.m_pComment ? static_cast<int32_t>(std::strlen(r.m_pComment)) : 0;
        w.I32(length);
        w.Bytes(r.m_pComment, static_cast<size_t>(length));
        // These two bits are all that tells the reader the shape of the tree: 1 an alternative
        // follows, 2 a reply follows, 3 the alternative with its whole line and then the reply.
        w.I32((node->m_pNextAlternative ? 1 : 0) | (node->m_pFirstReply ? 2 : 0));
        if (node->m_pNextAlternative) WriteNodes(w, node->m_pNextAlternative);
    }
}

} // namespace

// Appends the fields in the order in which ReadSavedGame takes them, so a change here needs the
// same change there and a new version number. The result is false for a null argument; running out
// of memory leaves as an exception, which WriteSavedGame catches.
bool BuildSavedGameImage(CGame* game, std::vector<uint8_t>* image) {
    if (!game || !image) return false;
    image->clear();
    ByteWriter w(*image);
    DWORD saveTick = s_nSaveTick ? s_nSaveTick : GetTickCount();
    bool captured = s_nSaveTick != 0;
    // A capture serves one save. Cleared here, it cannot put old clocks into a later save made
    // without a capture.
    s_nSaveTick = 0;
    // Counts up to the first empty slot, as the players are written without gaps: with four
    // players and slot 3 empty the count is 2.
    int count = 0;
    while (count < game->m_nPlayerCount && count < kMaxPlayerSlots && game->m_pPlayers[count + 1]) ++count;

    w.U8(kSavedGameVersion);
    w.I32(game->m_nGameType);
    w.I32(game->m_nSubMode);
    w.I32(count);
    w.I32(game->m_nCpuLevel);
    WriteGuid(w, game->m_Guid);
    w.I32(game->m_nFlags);
    uint8_t header[kGameHeaderSize];
    WriteGameHeader(game->m_Header, header);
    w.Bytes(header, kGameHeaderSize);
    w.I32(game->m_nFirstPlayer);
    w.I32(game->m_nPlayerToMove);
    w.I32(game->m_nHalfBoardSize);
    w.I32(game->m_nLanguage);
    w.I32(game->m_nDuplicatePhase);
    w.I32(game->m_nDuplicatePlayed);
    w.I32(game->m_nRound);
    w.I32(game->m_nState);
    w.I32(game->m_nStateToRestore);
    w.U8(game->m_bLoseTurn);
    w.I32(game->m_bTimed);
    w.I32(game->m_nTimingMode);
    w.I32(game->m_bOpponentRackVisible);
    w.I32(game->m_nTurnTime);
    w.I32(game->m_nGameTime);
    // Written as a duration up to the save tick, because a tick has no meaning in a later session.
    w.I32(static_cast<int32_t>(saveTick - game->m_nStartTick));
    w.I32(game->m_nConsecutivePasses);
    w.I32(game->m_nScorelessTurns);
    w.I32(game->m_Bag.m_nTilesLeft);
    // Both arrays are written whole whatever the bag holds, so their lengths are part of the
    // format.
    for (int32_t code : game->m_Bag.m_Order) w.I32(code);
    for (int32_t n : game->m_Bag.m_Counts) w.I32(n);
    w.U8(game->m_Bag.m_nLowestCode);
    uint8_t move[kMoveRecordSize];
    WriteMoveRecord(game->m_DuplicateTop, move);
    w.Bytes(move, kMoveRecordSize);

    for (int i = 1; i <= count; ++i) {
        const CPlayer& p = *game->m_pPlayers[i];
        WritePlayer(w, p, captured ? s_CapturedClocks[i] : p.m_nClock, false);
    }
    // Their own clocks are used, since a capture covers the player slots and not these two.
    for (const CPlayer& p : game->m_BuiltInPlayers) WritePlayer(w, p, p.m_nClock, true);

    MoveTree* tree = game->m_pMoveTree;
    w.I32(tree ? MoveTreePosition(tree) : 0);
    // The root itself is not written. With no moves the end mark follows the position directly,
    // which the reader tests for.
    if (tree && tree->m_Root.m_pFirstReply) {
        LockMoveTree(tree);
        WriteNodes(w, tree->m_Root.m_pFirstReply);
        UnlockMoveTree(tree);
    }
    w.I32(kSavedGameEndMark);
    return true;
}

// Returns 0 or the number of the message to show. A handle that is not null takes precedence over
// the path, and it is left open for the caller.
int WriteSavedGame(const char* path, HANDLE handle, CGame* game) {
    std::vector<uint8_t> image;
    bool built = false;
    try {
        built = BuildSavedGameImage(game, &image);
    } catch (const std::bad_alloc&) {
        // Without the whole image nothing is written: the save fails rather than losing the
        // history.
        built = false;
    }
    if (handle) {
        if (handle == INVALID_HANDLE_VALUE) return kTextCannotCreateFile;
        if (!built) return kTextCannotWriteFile;
        DWORD written = 0;
        // A write can succeed with fewer bytes than asked, so the number written is compared as
        // well.
        if (!WriteFile(handle, image.data(), static_cast<DWORD>(image.size()), &written, nullptr) ||
            written != image.size())
            return kTextCannotWriteFile;
        return 0;
    }
    std::string host;
    if (!path || !MapPathToHost(path, &host)) return kTextCannotCreateFile;
    // The part before the last slash: "saves/a" gives "saves". A bare name gives an empty folder,
    // which skips the test below.
    std::string folder =
        host.substr(0, host.find_last_of('/') == std::string::npos ? 0 : host.find_last_of('/'));
    struct stat st;
    if (!folder.empty() && (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        return kTextCannotCreateFile;
    // Tested after the path, so that a bad target is reported as such even when the image could
    // not be built.
    if (!built) return kTextCannotWriteFile;
    std::string_view contents(reinterpret_cast<const char*>(image.data()), image.size());
    if (!WriteWholeFileAtomically(host, contents)) return kTextCannotWriteFile;
    return 0;
}

// ---- Reading

namespace {

// Holds one player's values until the whole image has been accepted, so that a damaged file leaves
// the game's players as they were.
struct SavedPlayer {
    int32_t index, total, tiles, result, elapsed, clock, kind, rating;
    uint8_t forfeit;
    bool hasClock;
    char rack[kRackBufferSize];
    char name[kPlayerNameSize];
    char defaultName[kPlayerNameSize];
    AIProfile profile;
};

bool ReadPlayer(ByteReader& r, int version, bool builtIn, SavedPlayer& p) {
    p.index = r.I32();
    p.total = r.I32();
    p.tiles = r.I32();
    p.forfeit = r.U8();
    p.result = r.I32();
    p.elapsed = r.I32();
    // Version 16 has no clocks; ApplyPlayer then leaves the clock that the reset of the players
    // gave.
    p.hasClock = version >= 17;
    p.clock = p.hasClock ? r.I32() : 0;
    p.kind = r.I32();
    p.rating = builtIn && version >= 24 ? r.I32() : 0;
    r.Bytes(p.rack, kRackBufferSize);
    p.rack[kRackBufferSize - 1] = 0;
    if (!r.Text(p.name, kPlayerNameSize) || !r.Text(p.defaultName, kPlayerNameSize)) return false;
    uint8_t profile[kAIProfileSize];
    r.Bytes(profile, kAIProfileSize);
    // One test covers the reads above; their values are not used before it.
    if (!r.Ok()) return false;
    ReadAIProfile(profile, p.profile);
    if (p.kind == kPlayerRemote) p.kind = kPlayerComputer; // a loaded game has no remote players
    if (p.kind != kPlayerHuman && p.kind != kPlayerComputer) return false;
    // At most 20 tiles, since the last byte of the rack buffer is the terminator.
    if (p.tiles < 0 || p.tiles > kRackBufferSize - 1) return false;
    return true;
}

void ApplyPlayer(CPlayer& player, const SavedPlayer& p) {
    player.m_nIndex = p.index;
    player.m_nTotal = p.total;
    player.m_nTiles = p.tiles;
    player.m_bForfeitPending = p.forfeit;
    player.m_nMoveResult = p.result;
    player.m_nElapsed = p.elapsed;
    if (p.hasClock) player.m_nClock = p.clock;
    player.m_nKind = p.kind;
    player.m_nRating = p.rating;
    std::memcpy(player.m_RackAtTurnStart, p.rack, kRackBufferSize);
    std::memcpy(player.m_szName, p.name, kPlayerNameSize);
    std::memcpy(player.m_szDefaultName, p.defaultName, kPlayerNameSize);
    player.SetProfile(p.profile);
}

// Rebuilds the tree from the stream of nodes. It shares the caller's reader, so the end mark is
// next when it is done, and the record count runs through all nested lines.
struct HistoryReader {
    ByteReader& r;
    MoveTree* tree;
    int records = 0;

    bool ReadOne(bool append) {
        if (++records > kMaxHistoryRecords) return false;
        const uint8_t* bytes = r.Peek(kHistoryRecordSize);
        if (!bytes) return false;
        HistoryRecord record;
        ReadHistoryRecord(bytes, record);
        r.Skip(kHistoryRecordSize);
        int32_t length = r.I32();
        // The order matters: a negative length is refused before the cast to an unsigned size, and
        // the bytes must be present before memory is allocated for them.
        if (!r.Ok() || length < 0 || length > kMaxCommentLength || !r.Has(static_cast<size_t>(length)))
            return false;
        if (length > 0) {
            // The file holds the length and no terminator, hence the extra byte.
            record.m_pComment =
                static_cast<char*>(memAlloc_rel(static_cast<size_t>(length) + 1, PROGRAM_HEAP_TAG));
            if (!record.m_pComment) return false;
            r.Bytes(record.m_pComment, static_cast<size_t>(length));
            record.m_pComment[length] = 0;
        }
        HistoryRecord* stored = append ? MoveTreeAppend(tree, &record) : MoveTreeInsertAtLevel(tree, &record);
        // Freed whether or not the tree took the record, so the two tree calls must keep a copy of
        // their own.
        FreeHistoryComment(record);
        return stored != nullptr;
    }

    // A line: a node, its alternative list (read nested), then its first reply, and so on.
    bool ReadLine(bool append, int depth) {
        if (depth > kMaxAlternativeDepth) return false;
        int replies = 0;
        bool ok = true;
        for (;;) {
            if (!ReadOne(append)) {
                ok = false;
                break;
            }
            int32_t flags = r.I32();
            // Bits other than the two the writer uses mean a damaged image.
            if (!r.Ok() || (flags & ~3) != 0) {
                ok = false;
                break;
            }
            if (flags & 1) {
                // The nested line's first node goes in beside this one, and the nodes after it are
                // appended as replies.
                if (!ReadLine(false, depth + 1)) {
                    ok = false;
                    break;
                }
                MoveTreeNextAlternative(tree);
            }
            if (!(flags & 2)) break;
            append = true;
            ++replies;
        }
        // Steps back once for each reply entered, also after a failure: a line of five nodes has
        // four replies and takes four steps.
        for (int i = 0; i < replies; ++i) MoveTreeGoPrevious(tree);
        return ok;
    }
};

// Owns the new tree while the rest is checked, so that each early return frees it.
struct TreeHolder {
    MoveTree* tree;
    ~TreeHolder() { FreeMoveTree(tree); }
};

} // namespace

// Returns the saved position in the history, or kSavedGameDamaged. Everything is read into locals
// and checked first, and the game is changed after the last check.
int ReadSavedGame(CGame* game, const uint8_t* image, size_t size) {
    if (!game || !image) return kSavedGameDamaged;
    ByteReader r(image, size);
    int version = r.U8();
    if (!r.Ok() || version < kOldestSavedGameVersion || version > kSavedGameVersion) return kSavedGameDamaged;

    int32_t gameType = r.I32();
    // A field that an older version lacks takes the game's present value, here and in the version
    // tests below.
    int32_t subMode = version >= 22 ? r.I32() : game->m_nSubMode;
    int32_t count = r.I32();
    int32_t cpuLevel = r.I32();
    GUID guid;
    guid.Data1 = static_cast<DWORD>(r.I32());
    uint8_t g[4];
    r.Bytes(g, 4);
    guid.Data2 = static_cast<WORD>(g[0] | g[1] << 8);
    guid.Data3 = static_cast<WORD>(g[2] | g[3] << 8);
    r.Bytes(guid.Data4, 8);
    int32_t flags = r.I32();
    uint8_t header[kGameHeaderSize];
    r.Bytes(header, kGameHeaderSize);
    int32_t firstPlayer = version >= 18 ? r.I32() : game->m_nFirstPlayer;
    int32_t toMove = r.I32();
    int32_t half = r.I32();
    int32_t language = r.I32();
    int32_t phase = r.I32();
    int32_t played = r.I32();
    int32_t round = r.I32();
    int32_t state = r.I32();
    int32_t restore = version >= 19 ? r.I32() : game->m_nStateToRestore;
    uint8_t loseTurn = version >= 20 ? r.U8() : game->m_bLoseTurn;
    int32_t timed = r.I32(), timingMode = r.I32(), opponentRack = r.I32(), turnTime = r.I32(),
            gameTime = r.I32(), elapsed = r.I32();
    int32_t passes = r.I32(), scoreless = r.I32(), tilesLeft = r.I32();
    TileBag bag;
    for (int32_t& code : bag.m_Order) code = r.I32();
    for (int32_t& n : bag.m_Counts) n = r.I32();
    bag.m_nLowestCode = r.U8();
    bag.m_nTilesLeft = tilesLeft;
    MoveRecord top = game->m_DuplicateTop;
    if (version >= 23) {
        uint8_t move[kMoveRecordSize];
        r.Bytes(move, kMoveRecordSize);
        ReadMoveRecord(move, top);
        top.m_szWord[kMoveWordSize - 1] = 0;
    }
    if (!r.Ok()) return kSavedGameDamaged;
    if (count < 1 || count > kMaxPlayerSlots) return kSavedGameDamaged;
    // Seats are checked against the count just read, as the player to move later picks one of
    // them.
    if (firstPlayer < 1 || firstPlayer > count || toMove < 1 || toMove > count) return kSavedGameDamaged;
    if (half < 1 || half > 7 || language < 0 || language > 1) return kSavedGameDamaged;
    if (tilesLeft < 0 || tilesLeft > kBagOrderSlots) return kSavedGameDamaged;
    // A slot may hold -1 or a code below kLetterCodes.
    for (int32_t code : bag.m_Order)
        if (code < -1 || code >= kLetterCodes) return kSavedGameDamaged;
    for (int32_t n : bag.m_Counts)
        if (n < 0 || n > kBagOrderSlots) return kSavedGameDamaged;

    // The count is known to lie between 1 and kMaxPlayerSlots here, which bounds the allocation.
    std::unique_ptr<SavedPlayer[]> players(new SavedPlayer[count]);
    for (int i = 0; i < count; ++i)
        if (!ReadPlayer(r, version, false, players[i])) return kSavedGameDamaged;
    // Left unfilled for versions before 21, so it may be used only under the same version test.
    SavedPlayer builtIn[2];
    if (version >= 21)
        for (SavedPlayer& p : builtIn)
            if (!ReadPlayer(r, version, true, p)) return kSavedGameDamaged;

    int32_t historyIndex = r.I32();
    TreeHolder holder{CreateMoveTree()};
    if (!r.Ok() || !holder.tree) return kSavedGameDamaged;
    // Looks without consuming, so the end mark is read below with or without moves. This one byte
    // decides, so a history record must not begin with it.
    const uint8_t* next = r.Peek(1);
    if (!next) return kSavedGameDamaged;
    if (*next != kSavedGameEndMark) {
        HistoryReader history{r, holder.tree};
        if (!history.ReadLine(true, 0)) return kSavedGameDamaged;
    }
    int32_t endMark = r.I32();
    if (!r.Ok() || endMark != kSavedGameEndMark) return kSavedGameDamaged;
    if (historyIndex < 0 || historyIndex > MoveTreeCount(holder.tree)) return kSavedGameDamaged;
    // The tree is left on the first move, or on 0 when empty; going to the saved position is up to
    // the caller, who gets it as the result.
    MoveTreeGoTo(holder.tree, MoveTreeCount(holder.tree) > 0 ? 1 : 0);

    // The image is whole: the record takes its values.
    game->m_nGameType = gameType;
    game->m_nSubMode = subMode;
    game->m_nCpuLevel = cpuLevel;
    game->m_Guid = guid;
    game->m_nFlags = flags;
    // The old strings must be freed before the new header overwrites the record that points to
    // them.
    FreeGameHeaderStrings(&game->m_Header);
    ReadGameHeader(header, game->m_Header);
    game->m_nFirstPlayer = firstPlayer;
    game->m_nHalfBoardSize = half;
    game->m_nLanguage = language;
    game->m_nDuplicatePhase = phase;
    game->m_nDuplicatePlayed = played;
    game->m_nRound = round;
    game->m_nState = state;
    game->m_nStateToRestore = restore;
    game->m_bLoseTurn = loseTurn;
    game->m_bTimed = timed;
    game->m_nTimingMode = timingMode;
    game->m_bOpponentRackVisible = opponentRack;
    game->m_nTurnTime = turnTime;
    game->m_nGameTime = gameTime;
    // A duration for now; FixClocksAfterLoad turns it into a tick.
    game->m_nStartTick = static_cast<DWORD>(elapsed);
    game->m_nConsecutivePasses = passes;
    game->m_nScorelessTurns = scoreless;
    game->m_Bag = bag;
    game->m_DuplicateTop = top;

    game->DeletePlayers();
    for (int i = 1; i <= count; ++i) game->m_pPlayers[i] = new CPlayer(i);
    game->m_nPlayerCount = count;
    game->SetPlayerToMove(toMove);
    // The reset must come before the saved values are applied, or it would replace them.
    game->ResetPlayersForGame();
    for (int i = 1; i <= count; ++i) ApplyPlayer(*game->m_pPlayers[i], players[i - 1]);
    if (version >= 21)
        for (int i = 0; i < 2; ++i) ApplyPlayer(game->m_BuiltInPlayers[i], builtIn[i]);

    FreeMoveTree(game->m_pMoveTree);
    game->m_pMoveTree = holder.tree;
    // The game owns the tree from here on, so the holder must let go of it before its destructor
    // runs.
    holder.tree = nullptr;
    // Comes last because it needs the state, the player to move and each player's clock.
    FixClocksAfterLoad(game);
    return historyIndex;
}
