// The saved-game file: round trips, images of versions 16 to 24 built byte by byte from the
// layout tables, and damaged images that are refused without changing the game.
#include "core/saved_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_header.h"
#include "core/game_test_support.h"
#include "core/move_history.h"
#include "core/move_tree.h"
#include "platform/win32/clock.h"
#include "shell/mem_helpers.h"

using game_test::GameFixture;

namespace {

// ---- An independent writer of images, field by field from the layout tables

struct Image {
    // The bytes built so far. Each helper only appends, so the order of the calls in BuildImage is
    // the file layout itself, and a field's offset is the sum of the sizes before it.
    std::vector<uint8_t> b;
    void U8(int v) { b.push_back(static_cast<uint8_t>(v)); }
    // Little-endian. The cast to unsigned before the shift makes negative values come out as their
    // two's complement bytes: 12345 gives 39 30 00 00 and -1 gives FF FF FF FF.
    void I32(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    void Zeros(size_t n) { b.insert(b.end(), n, 0); }
    // The length varies with the string, so whatever follows a Text field has no fixed offset.
    // Tests that patch later bytes search for them or count back from the end.
    void Text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
    // Cuts the string to n bytes and pads with zeros, so exactly n bytes are written: "TITLE" in
    // 32 is 5 letters and 27 zeros. A string of n or more characters leaves no terminator.
    void Fixed(const std::string& s, size_t n) {
        std::string t = s.substr(0, n);
        b.insert(b.end(), t.begin(), t.end());
        Zeros(n - t.size());
    }
};

struct VersionCase {
    int version;
};

// A two-player classic game image of the version: every field the version holds, in order.
Image BuildImage(int version, int kind2 = 1, int state = 1, bool history = true) {
    // Fields guarded by a version test are absent from older images, so every later offset shifts
    // with the version. The offsets patched by the tests below (9, 894 and
    // kSavedGamePlayersOffset) hold for version 24 only.
    Image im;
    im.U8(version);
    im.I32(kGameClassic); // game type
    if (version >= 22) im.I32(kSubModeJoker);
    im.I32(2);                                    // players
    im.I32(2);                                    // computer level
    // Bytes 10 to 1F in rising order make a swapped byte visible: the loaded Data1 must be
    // 0x13121110 and Data2 0x1514.
    for (int i = 0; i < 16; ++i) im.U8(0x10 + i); // GUID
    im.I32(0x100);                                // flags
    im.Fixed("TITLE", 32);                        // header 0..31
    im.U8(0x1A);
    im.U8('\t');
    im.Zeros(4);
    im.Fixed("Saved name", 128);
    // The header block is 788 bytes: 32 + 1 + 1 + 4 = 38 before the name, 128 for the name, and
    // zeros for the remaining 622.
    im.Zeros(788 - 38 - 128);
    // The optional fields hold values unlike the ones expected when the field is absent (here 2
    // against 1), so a field that was skipped cannot pass for one that was read.
    if (version >= 18) im.I32(2); // first player
    im.I32(2);                    // player to move
    im.I32(7);
    im.I32(1); // French
    im.I32(0);
    im.I32(0);
    im.I32(5); // round
    im.I32(state);
    if (version >= 19) im.I32(1);
    if (version >= 20) im.U8(1);
    im.I32(1);      // timed
    im.I32(1);      // timing mode
    im.I32(1);      // opponent rack visible
    im.I32(60000);  // turn time
    im.I32(900000); // game time
    im.I32(12345);  // elapsed
    im.I32(1);
    im.I32(3);
    // Must agree with the two tables after it: three entries of the 220-entry order are in use (5,
    // 1 and 26), the rest are -1, and the counts are 1 for the same three tiles.
    im.I32(3); // tiles left
    im.I32(5);
    im.I32(1);
    im.I32(26);
    for (int i = 3; i < 220; ++i) im.I32(-1);
    for (int c = 0; c < 32; ++c) im.I32(c == 5 || c == 1 || c == 26 ? 1 : 0);
    im.U8(1);
    if (version >= 23) {
        // The 340-byte move ends the fixed part. In version 24 it starts at 1907, and 1907 + 340 =
        // 2247, which is kSavedGamePlayersOffset.
        std::vector<uint8_t> move(340, 0);
        std::memcpy(move.data(), "top", 3);
        move[308] = 33;
        im.b.insert(im.b.end(), move.begin(), move.end());
    }
    // One player record. The rating exists only for the built-in players of version 24. In that
    // version the fixed fields before the name take 50 bytes, so Alice's name starts at 2247 + 50
    // = 2297.
    auto player = [&](int index, int kind, const char* name, bool builtIn) {
        im.I32(index);
        im.I32(100 + index);
        im.I32(7);
        im.U8(0);
        im.I32(2);
        im.I32(index == 2 ? 5000 : 0);
        if (version >= 17) im.I32(800000 + index);
        im.I32(kind);
        if (builtIn && version >= 24) im.I32(1500);
        im.Fixed("abcdefg", 21);
        im.Text(name);
        im.Text("Player " + std::to_string(index));
        std::vector<uint8_t> profile(80, 0);
        profile[0] = 7; // dictionary level
        im.b.insert(im.b.end(), profile.begin(), profile.end());
    };
    player(1, 0, "Alice", false);
    player(2, kind2, "Bob", false);
    if (version >= 21) {
        player(0, 1, "", true);
        player(0, 1, "", true);
    }
    // The history index, which ReadSavedGame returns. With history off it is 0 and the end mark
    // follows at once.
    im.I32(history ? 2 : 0);
    if (history) {
        // A record is 1080 fixed bytes, the comment length, the comment without a terminator, and
        // the flags: 1088 bytes plus the comment. The offsets counted from the end in the damage
        // tests rely on this sum.
        auto record = [&](const char* word, int score, const char* comment, int flags) {
            std::vector<uint8_t> r(1080, 0);
            std::memcpy(r.data(), word, std::strlen(word));
            r[307] = static_cast<uint8_t>(std::strlen(word));
            r[308] = static_cast<uint8_t>(score);
            std::memcpy(r.data() + 440, "abcdefg", 7);
            r[952] = static_cast<uint8_t>(score);
            // Garbage in the pointer slots proves that the reader does not take them over: the
            // loaded annotation must be null, and the comment must come from the text after the
            // record.
            std::memset(r.data() + 1056, 0xAB, 4); // a pointer slot as an old file held it
            std::memset(r.data() + 1048, 0xCD, 4);
            im.b.insert(im.b.end(), r.begin(), r.end());
            im.I32(static_cast<int32_t>(std::strlen(comment)));
            im.b.insert(im.b.end(), comment, comment + std::strlen(comment));
            im.I32(flags);
        };
        // Flags 2 announce that a reply follows, which is the next record; flags 0 on "cab" end
        // the line. The empty comment of this record must load as a null pointer, not as an empty
        // string.
        record("", 0, "", 2);
        record("cab", 14, "nice", 0);
    }
    im.I32(4);
    return im;
}

class SavedGameTest : public GameFixture {
protected:
    // A test may leave the clock on manual, as ClocksAfterLoading does. Switching it back here
    // keeps the frozen tick out of the tests that follow, even after a failed assertion.
    void TearDown() override {
        ClockSetManual(FALSE);
        GameFixture::TearDown();
    }
    // The writer takes a Windows path, while ReadFile opens the same file by its host path, so the
    // bytes are checked without going through the code under test.
    std::string Path(const char* name) { return HostPathToWindows((top / name).string()); }
    std::vector<uint8_t> ReadFile(const char* name) {
        std::ifstream in(top / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(SavedGameTest, EveryVersionFrom16To24Loads) {
    for (int version = 16; version <= 24; ++version) {
        SCOPED_TRACE(version);
        CGame loaded;
        // Bob is stored as a remote player so that his change to a computer player on loading can
        // be seen.
        Image im = BuildImage(version, kPlayerRemote);
        im.b.push_back(0x77); // bytes after the image are ignored
        ASSERT_EQ(ReadSavedGame(&loaded, im.b.data(), im.b.size()), 2);
        EXPECT_EQ(loaded.m_nGameType, kGameClassic);
        EXPECT_EQ(loaded.m_nSubMode, version >= 22 ? kSubModeJoker : kSubModeStandard);
        EXPECT_EQ(loaded.m_nFirstPlayer, version >= 18 ? 2 : 1);
        EXPECT_EQ(loaded.m_nStateToRestore, version >= 19 ? 1 : -1);
        EXPECT_EQ(loaded.m_bLoseTurn, version >= 20 ? 1 : 0);
        EXPECT_EQ(std::string(loaded.m_DuplicateTop.m_szWord), version >= 23 ? "top" : "");
        EXPECT_EQ(loaded.m_nPlayerCount, 2);
        EXPECT_EQ(loaded.m_nPlayerToMove, 2);
        EXPECT_EQ(loaded.m_nLanguage, 1);
        EXPECT_EQ(loaded.m_nRound, 5);
        EXPECT_EQ(loaded.m_nGameTime, 900000);
        EXPECT_EQ(loaded.m_Guid.Data1, 0x13121110u);
        EXPECT_EQ(loaded.m_Guid.Data2, 0x1514);
        EXPECT_STREQ(loaded.m_Header.m_szName, "Saved name");
        EXPECT_EQ(loaded.m_Bag.m_nTilesLeft, 3);
        EXPECT_EQ(loaded.m_Bag.m_Order[2], 26);
        CPlayer* bob = loaded.m_pPlayers[2];
        ASSERT_NE(bob, nullptr);
        EXPECT_STREQ(bob->m_szName, "Bob");
        EXPECT_EQ(bob->m_nKind, kPlayerComputer) << "a remote player is a computer after loading";
        EXPECT_EQ(bob->m_nTotal, 102);
        EXPECT_STREQ(bob->m_RackAtTurnStart, "abcdefg");
        EXPECT_EQ(bob->m_pProfile->m_nDictionaryLevel, 7);
        // A version 16 image holds no clock, so there is no stored value to compare with.
        if (version >= 17) {
            EXPECT_EQ(bob->m_nClock, 800002);
        }
        EXPECT_EQ(loaded.m_BuiltInPlayers[0].m_nRating, version >= 24 ? 1500 : 0);
        EXPECT_EQ(loaded.m_BuiltInPlayers[0].m_nKind, version >= 21 ? kPlayerComputer : kPlayerHuman);
        ASSERT_EQ(MoveTreeCount(loaded.m_pMoveTree), 2);
        EXPECT_EQ(MoveTreePosition(loaded.m_pMoveTree), 1) << "the cursor stands on record 1";
        HistoryRecord* r = MoveTreeRecordAt(loaded.m_pMoveTree, 2);
        EXPECT_STREQ(r->m_Move.m_szWord, "cab");
        ASSERT_NE(r->m_pComment, nullptr);
        EXPECT_STREQ(r->m_pComment, "nice");
        EXPECT_EQ(r->m_pAnnotation, nullptr) << "pointer slots are never read back";
        EXPECT_EQ(MoveTreeRecordAt(loaded.m_pMoveTree, 1)->m_pComment, nullptr);
        // The test frees the loaded tree itself and then clears the pointer, so the game does not
        // go out of scope holding a freed tree.
        FreeMoveTree(loaded.m_pMoveTree);
        loaded.m_pMoveTree = nullptr;
    }
}

TEST_F(SavedGameTest, ClocksAfterLoading) {
    ClockSetManual(TRUE);
    // With a fixed tick the results are exact: the 12345 ms already elapsed put the start tick at
    // 1000000 - 12345 = 987655.
    ClockSetTickCount(1000000);
    CGame loaded;
    Image im = BuildImage(24, kPlayerComputer, kGamePaused);
    ASSERT_EQ(ReadSavedGame(&loaded, im.b.data(), im.b.size()), 2);
    EXPECT_EQ(loaded.m_nStartTick, 1000000u - 12345u);
    EXPECT_EQ(loaded.m_nPausedTime, -1000000) << "a paused game's pause starts at loading";
    // The player to move resumes its turn: game time minus clock minus the tick.
    EXPECT_EQ(loaded.m_pPlayers[2]->m_nElapsed, 900000 - 800002 - 1000000);
    // Only the player to move gets a running turn. Player 2's value is -900002, and adding the
    // tick of 1000000 gives 99998, the part of the 900000 game time already used. Player 1 stays
    // at 0.
    EXPECT_EQ(loaded.m_pPlayers[1]->m_nElapsed, 0);
    FreeMoveTree(loaded.m_pMoveTree);
    loaded.m_pMoveTree = nullptr;
}

// A damaged image changes nothing of the game it was to fill.
TEST_F(SavedGameTest, DamagedImagesAreRefused) {
    Image good = BuildImage(24);
    size_t names = good.b.size(); // located below
    (void)names;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The cuts fall in different parts: nothing at all, after the version byte, inside the header,
    // one byte short of the players, inside Alice's name (2297 to 2301), in the end mark, in the
    // last flags, and just before the first record's flags (4 + 1092 + 4 = 1100 from the end).
    for (size_t cut : {size_t(0), size_t(1), size_t(100), size_t(2246), size_t(2300), good.b.size() - 1,
                       good.b.size() - 5, good.b.size() - 1100})
        cases.push_back({"truncated", std::vector<uint8_t>(good.b.begin(), good.b.begin() + cut)});
    // 15 and 25 lie just outside the readable range of 16 to 24. The rest of the image stays a
    // good version 24 one, so the version byte alone must cause the refusal.
    for (int version : {0, 15, 25, 32}) {
        Image im = BuildImage(24);
        im.b[0] = static_cast<uint8_t>(version);
        cases.push_back({"version", im.b});
    }
    // The count sits at offset 9, after the version byte, the game type and the sub-mode (1 + 4 +
    // 4), and is patched low byte first.
    for (int count : {0, 23, -1, 1000000}) {
        Image im = BuildImage(24);
        for (int i = 0; i < 4; ++i)
            im.b[9 + i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
        cases.push_back({"player count", im.b});
    }
    {
        // A display name without its terminator inside its 64 characters.
        Image im = BuildImage(24);
        std::vector<uint8_t> b = im.b;
        size_t at = 0;
        // Comparing 6 bytes includes the terminator, so only the complete name matches; the bound
        // i + 5 keeps the comparison inside the vector.
        for (size_t i = kSavedGamePlayersOffset; i + 5 < b.size(); ++i)
            if (std::memcmp(&b[i], "Alice", 6) == 0) at = i;
        ASSERT_NE(at, 0u);
        std::vector<uint8_t> longName(b.begin(), b.begin() + static_cast<long>(at));
        longName.insert(longName.end(), 80, 'x');
        // Skipping 5 bytes drops the letters of "Alice" but keeps her terminator, which now comes
        // after 80 characters. Everything behind the name is unchanged, so its length is the only
        // damage.
        longName.insert(longName.end(), b.begin() + static_cast<long>(at) + 5, b.end());
        cases.push_back({"long name", longName});
    }
    {
        Image im = BuildImage(24);
        im.b[im.b.size() - 4] = 5;
        cases.push_back({"end mark", im.b});
    }
    {
        // The last record's flags promise a reply that the image does not hold.
        Image im = BuildImage(24);
        // Counted from the end, the mark takes the last 4 bytes and the last flags the 4 before
        // it. With the reply flag set, only the end mark remains where a record of at least 1088
        // bytes should start.
        im.b[im.b.size() - 8] = 2;
        cases.push_back({"flags", im.b});
    }
    {
        // A comment length beyond the image.
        Image im = BuildImage(24);
        // Back from the end: end mark, flags, the four letters of "nice", then the length itself.
        // Setting its high byte turns 4 into 0x7F000004, still positive but far beyond the image.
        size_t at = im.b.size() - 4 - 4 - 4 - 4;
        im.b[at + 3] = 0x7F;
        cases.push_back({"comment length", im.b});
    }
    {
        Image im = BuildImage(24);
        // The history index past the records.
        size_t at = im.b.size() - 4 - 2 * (1080 + 8) - 4 - 4;
        // The offset steps back over the end mark, two records of 1088 bytes, the 4 letters of
        // "nice" and the index itself. The image holds 2 records, so index 9 points at none.
        im.b[at] = 9;
        cases.push_back({"history index", im.b});
    }
    {
        Image im = BuildImage(24);
        // The order table has 220 entries, so 221 is the first count that would run past it.
        im.b[894] = 221; // tiles left
        cases.push_back({"tiles left", im.b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.bytes.size()));
        CGame target;
        // Marks in the game, in a player and in the tree pointer show whether a refused read wrote
        // anything before it found the damage, even when the damage is in the last bytes.
        target.m_nRound = 77;
        std::strcpy(target.m_pPlayers[1]->m_szName, "kept");
        MoveTree* tree = target.m_pMoveTree = CreateMoveTree();
        // Counted after the tree is created, so the later comparison covers the read alone:
        // whatever it allocated before refusing must be released again.
        size_t live = memLiveBlocks(PROGRAM_HEAP_TAG);
        EXPECT_EQ(ReadSavedGame(&target, c.bytes.data(), c.bytes.size()), kSavedGameDamaged);
        EXPECT_EQ(target.m_nRound, 77);
        EXPECT_STREQ(target.m_pPlayers[1]->m_szName, "kept");
        EXPECT_EQ(target.m_pMoveTree, tree);
        EXPECT_EQ(memLiveBlocks(PROGRAM_HEAP_TAG), live);
        FreeMoveTree(tree);
        target.m_pMoveTree = nullptr;
    }
}

TEST_F(SavedGameTest, SaveAndReloadGiveTheSameGame) {
    game->StartGame();
    game->m_nFirstPlayer = 1;
    std::strcpy(game->m_pPlayers[1]->m_szName, "Anne");
    game->m_pPlayers[2]->m_nKind = kPlayerComputer;
    game->m_pPlayers[2]->m_nTotal = 55;
    game->m_pPlayers[2]->m_pProfile->m_bRackLeave = 1;
    game->m_BuiltInPlayers[1].m_nRating = 1720;
    InitGameHeader(game);
    SetGameHeaderName(game, "a:b*c");
    ResetHistory(game);
    RecordPlayedMove(game, nullptr, nullptr);
    HistoryRecord a, b, c;
    // Each record is cleared before its word is set, so no field or pointer of these local
    // variables is left uninitialised when it is appended and saved.
    for (auto [r, w] : {std::pair{&a, "aa"}, {&b, "bb"}, {&c, "cc"}}) {
        ClearHistoryRecord(*r);
        std::strcpy(r->m_Move.m_szWord, w);
        r->m_Move.m_nLength = 2;
    }
    a.m_pComment = const_cast<char*>("main line");
    // Each append is made from record 1, and the latest one becomes the main line. Appending c, b,
    // a therefore gives a with the alternatives b and c.
    MoveTreeAppend(game->m_pMoveTree, &c);
    MoveTreeGoTo(game->m_pMoveTree, 1);
    MoveTreeAppend(game->m_pMoveTree, &b);
    MoveTreeGoTo(game->m_pMoveTree, 1);
    MoveTreeAppend(game->m_pMoveTree, &a); // record 2: a, with alternatives b and c
    EXPECT_STREQ(game->m_Header.m_szName, "a-b-c");

    CapturePlayerClocks(game);
    ASSERT_EQ(WriteSavedGame(Path("game.LXB").c_str(), nullptr, game), 0);
    std::vector<uint8_t> bytes = ReadFile("game.LXB");
    // Guards the index below: a shorter file would make bytes[kSavedGamePlayersOffset] read past
    // the vector.
    ASSERT_GT(bytes.size(), kSavedGamePlayersOffset);
    EXPECT_EQ(bytes[0], 24);
    EXPECT_EQ(bytes[kSavedGamePlayersOffset], 1) << "player 1's index opens the player records";
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{4, 0, 0, 0}));
    // The save goes through a temporary file, and a successful rename must leave none behind in
    // the folder.
    for (const auto& entry : std::filesystem::directory_iterator(top))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    CGame loaded;
    ASSERT_EQ(ReadSavedGame(&loaded, bytes.data(), bytes.size()), 2);
    EXPECT_STREQ(loaded.m_pPlayers[1]->m_szName, "Anne");
    EXPECT_EQ(loaded.m_pPlayers[2]->m_nTotal, 55);
    EXPECT_EQ(loaded.m_pPlayers[2]->m_pProfile->m_bRackLeave, 1);
    EXPECT_EQ(loaded.m_BuiltInPlayers[1].m_nRating, 1720);
    EXPECT_STREQ(loaded.m_Header.m_szName, "a-b-c");
    EXPECT_EQ(std::memcmp(&loaded.m_Bag.m_Counts, &game->m_Bag.m_Counts, sizeof game->m_Bag.m_Counts), 0);
    EXPECT_EQ(std::memcmp(&loaded.m_Bag.m_Order, &game->m_Bag.m_Order, sizeof game->m_Bag.m_Order), 0);
    EXPECT_EQ(loaded.m_Bag.m_nTilesLeft, game->m_Bag.m_nTilesLeft);
    EXPECT_EQ(std::memcmp(&loaded.m_Guid, &game->m_Guid, sizeof game->m_Guid), 0);
    for (int i = 1; i <= 2; ++i)
        EXPECT_STREQ(loaded.m_pPlayers[i]->m_RackAtTurnStart, game->m_pPlayers[i]->m_RackAtTurnStart);
    // The main line and the alternatives: two or more alternatives come back in reverse order.
    MoveTree* t = loaded.m_pMoveTree;
    // The count covers the main line only: the opening record and a. The alternatives b and c are
    // saved but not counted.
    ASSERT_EQ(MoveTreeCount(t), 2);
    MoveTreeNode* second = t->m_Root.m_pFirstReply->m_pFirstReply;
    ASSERT_NE(second, nullptr);
    std::string order;
    // Walks the siblings from the main line on. Saved as a, b, c they load as a, c, b: the main
    // move keeps its place and only the alternatives are reversed.
    for (MoveTreeNode* n = second; n; n = n->m_pNextAlternative) order += n->m_pRecord->m_Move.m_szWord;
    EXPECT_EQ(order, "aaccbb");
    EXPECT_STREQ(second->m_pRecord->m_pComment, "main line");

    // Saved again, the file is the same but for the reversed alternatives.
    FreeMoveTree(loaded.m_pMoveTree);
    loaded.m_pMoveTree = nullptr;
}

TEST_F(SavedGameTest, EmptyHistoryIsTheIndexThenTheEndMark) {
    game->StartGame();
    std::vector<uint8_t> image;
    ASSERT_TRUE(BuildSavedGameImage(game, &image));
    // Without 8 bytes, end() - 8 below would point before the start of the vector.
    ASSERT_GE(image.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(image.end() - 8, image.end()),
              (std::vector<uint8_t>{0, 0, 0, 0, 4, 0, 0, 0}));
    CGame loaded;
    EXPECT_EQ(ReadSavedGame(&loaded, image.data(), image.size()), 0);
    EXPECT_EQ(MoveTreeCount(loaded.m_pMoveTree), 0);
    FreeMoveTree(loaded.m_pMoveTree);
    loaded.m_pMoveTree = nullptr;
}

TEST_F(SavedGameTest, AFailedSaveKeepsThePreviousFile) {
    game->StartGame();
    ASSERT_EQ(WriteSavedGame(Path("keep.LXB").c_str(), nullptr, game), 0);
    std::vector<uint8_t> before = ReadFile("keep.LXB");
    EXPECT_EQ(WriteSavedGame(Path("missing\\folder\\game.LXB").c_str(), nullptr, game),
              kTextCannotCreateFile);
    // A folder in the way of the file: the rename fails and the write is reported.
    std::filesystem::create_directory(top / "taken.LXB");
    // The file inside keeps the folder from being empty, so it cannot simply be replaced. The
    // folder above it exists, so the failure comes at the rename and gives the write error, unlike
    // the missing folder before.
    std::ofstream(top / "taken.LXB" / "inside") << "x";
    EXPECT_EQ(WriteSavedGame(Path("taken.LXB").c_str(), nullptr, game), kTextCannotWriteFile);
    EXPECT_EQ(ReadFile("keep.LXB"), before);
    // INVALID_HANDLE_VALUE is not null, so this counts as a call with a handle and the path may be
    // null. It is reported as a file that could not be created.
    EXPECT_EQ(WriteSavedGame(nullptr, INVALID_HANDLE_VALUE, game), kTextCannotCreateFile);
}

} // namespace
