// Opening saved games: a game saved and loaded back into the play room is the same game with
// its grids and panels refreshed; damaged, missing and foreign files leave the play room as it
// was.
#include "core/open_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/computer_game_test_support.h"
#include "core/game_test_support.h"
#include "core/move_history.h"
#include "core/saved_game.h"
#include "core/turn_classic.h"
#include "core/word_graph.h"
#include "platform/win32/codepage.h"
#include "platform/win32/path_map.h"
#include "players/user_record.h"
#include "shell/program_entry.h"
#include "shell/window_helpers.h"
#include "testing/dialog_script.h"
#include "testing/service_doubles.h"
#include "view/tile_grid.h"

namespace {

// Plays short games, writes them to files and loads them back, checking the loaded record and what
// the screen doubles noted. SetUp gives the app a user and a play room with grids, PlaySomeMoves
// fills the shared game with real turns, and the tests then open good, damaged or foreign files
// through Path. The fixture frees whatever game points at, so a test whose load replaces the play
// room's game must point it at the new record before it ends. Messages are read from
// services::g_Shown, which a test clears before each step it counts.
class OpenGameTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        services::Reset();
        RegisterProgramRooms();
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomPlay);
        user = UserRecord{};
        // The app keeps a bare pointer to this member, so TearDown sets it back to null before the
        // fixture object goes away.
        GetApp()->m_currentUser = &user;
    }
    void TearDown() override {
        GetApp()->m_currentUser = nullptr;
        services::SetCurrentRoom(kNoRoom);
        services::FreeRoomGrids();
        services::Reset();
        // One test switches the language to 1; the next must start from 0 again.
        game_test::SetTestUserLanguage(0);
        GameFixture::TearDown();
    }
    // A few turns of a human (player 1, named after the user) and a computer, played by the
    // program's turn step.
    void PlaySomeMoves(int turns) {
        // The two names differ in case alone, so every successful load also shows that the profile
        // check ignores case.
        std::strcpy(game->m_pPlayers[1]->m_szName, "Alice");
        std::strcpy(user.name, "alice");
        game->m_pPlayers[2]->m_nKind = kPlayerComputer;
        computer_game::Begin(game);
        // A failed assertion leaves only this helper, which is why the tests call it inside
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(computer_game::Play(game, turns), turns);
    }
    std::string Path(const char* name) const { return HostPathToWindows((top / name).string()); }
    void WriteBytes(const char* name, const std::vector<uint8_t>& bytes) const {
        // Binary mode keeps the bytes as given; text mode may translate line ends on some
        // platforms.
        std::ofstream((top / name).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    UserRecord user;
};

TEST_F(OpenGameTest, ASavedGameLoadsBackIntoThePlayRoom) {
    ASSERT_NO_FATAL_FAILURE(PlaySomeMoves(6));
    ASSERT_EQ(WriteSavedGame(Path("game.lxb").c_str(), nullptr, game), 0);
    // Kept only to compare addresses; it must not be followed after the load.
    CGame* before = game;
    uint8_t board[sizeof game->m_Board];
    // Board, racks, totals and records are copied out now because the old game no longer exists
    // once the load succeeds.
    std::memcpy(board, game->m_Board, sizeof board);
    int toMove = game->m_nPlayerToMove, count = GetHistoryCount(game);
    std::vector<std::string> racks;
    std::vector<int> totals;
    for (int i = 1; i <= 2; ++i) {
        // The rack at the start of the turn is what the loaded game is expected to hold as its
        // current rack.
        racks.push_back(game->m_pPlayers[i]->m_RackAtTurnStart);
        totals.push_back(game->m_pPlayers[i]->m_nTotal);
    }
    std::vector<std::vector<uint8_t>> records;
    for (int n = 1; n <= count; ++n) {
        std::vector<uint8_t> bytes(kHistoryRecordSize);
        // Both sides are compared in their stored form, so padding or pointers in the memory
        // record cannot disturb the result.
        WriteHistoryRecord(*GetHistoryRecordAt(game, n), bytes.data());
        records.push_back(bytes);
    }
    services::Reset();
    // Starting from the lobby makes the later room check prove that the load itself entered the
    // play room.
    services::SetCurrentRoom(kRoomLobby);

    ASSERT_EQ(LoadSavedGame(Path("game.lxb").c_str()), 1);
    game = GetCurrentGame(); // the fixture frees the loaded game; the old one is gone
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GetGameOfRoom(kRoomPlay), game);
    EXPECT_NE(game, before);
    EXPECT_EQ(std::memcmp(board, game->m_Board, sizeof board), 0) << "the board replayed from the history";
    EXPECT_EQ(game->m_nPlayerToMove, toMove);
    ASSERT_EQ(GetHistoryCount(game), count);
    EXPECT_EQ(GetHistoryPosition(game), count) << "the cursor on the last record";
    for (int n = 1; n <= count; ++n) {
        uint8_t bytes[kHistoryRecordSize];
        WriteHistoryRecord(*GetHistoryRecordAt(game, n), bytes);
        EXPECT_EQ(std::memcmp(bytes, records[n - 1].data(), kHistoryRecordSize), 0) << "record " << n;
    }
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(std::string(game->m_pPlayers[i]->m_Rack), racks[i - 1]) << "player " << i;
        EXPECT_EQ(game->m_pPlayers[i]->m_nTotal, totals[i - 1]) << "player " << i;
    }
    EXPECT_EQ(game->m_nState, kGamePlaying);
    EXPECT_EQ(game->m_bClockStopped, 0);
    // The screen: the play room entered, its view and game screen set up, the grids refilled.
    EXPECT_EQ(GetCurrentRoom(), kRoomPlay);
    RoomContext* room = GetRoomContext(kRoomPlay);
    EXPECT_TRUE(room->initialised);
    EXPECT_EQ(room->boardGrid->CountTiles(), game->CountBoardTiles());
    CPlayer* mover = game->CurrentPlayer();
    std::string shown;
    for (int c = 0; c < 7; ++c) {
        // A cell without a letter reads as 0 and is shown as '_', so the seven cells always give a
        // string of seven characters.
        uint8_t letter = room->rackGrid->CellAt(PackCellPosition(0, c))->letter;
        shown += letter ? static_cast<char>(letter) : '_';
    }
    // A human's rack is shown as it is, but with the computer to move all seven cells must stay
    // empty.
    EXPECT_EQ(shown, game->IsHuman(mover) ? std::string(mover->m_Rack, 7) : std::string(7, '_'));
    bool rebuilt = false;
    // Other broadcasts may come before or after, so one that matches is enough; it must carry the
    // new game's address.
    for (const services::Broadcast& b : services::g_Broadcasts)
        rebuilt = rebuilt || (b.message == kGameChangedMessage && b.wParam == 0 &&
                              b.lParam == reinterpret_cast<LPARAM>(game));
    EXPECT_TRUE(rebuilt);
    EXPECT_TRUE(services::g_Shown.empty());
}

TEST_F(OpenGameTest, BadFilesLeaveThePlayRoomsGameAsItWas) {
    ASSERT_NO_FATAL_FAILURE(PlaySomeMoves(4));
    std::vector<uint8_t> image;
    ASSERT_TRUE(BuildSavedGameImage(game, &image));
    std::vector<uint8_t> truncated(image.begin(), image.begin() + static_cast<long>(image.size() / 2));
    std::vector<uint8_t> version = image;
    // Only the first byte changes, so the length and all the rest of the file still agree with a
    // good one.
    version[0] = 99;
    WriteBytes("truncated.lxb", truncated);
    WriteBytes("version.lxb", version);
    // Three bytes end before the game type, which takes bytes 1 to 4.
    WriteBytes("tiny.lxb", {24, 0, 0});
    struct Case {
        const char* name;
        // Whether a message is due: a file that cannot be opened is passed over in silence, a
        // damaged one is reported.
        bool message;
    } cases[] = {{"missing.lxb", false}, {"truncated.lxb", true}, {"version.lxb", true}, {"tiny.lxb", true}};
    uint8_t board[sizeof game->m_Board];
    std::memcpy(board, game->m_Board, sizeof board);
    int count = GetHistoryCount(game);
    for (const Case& c : cases) {
        services::g_Shown.clear();
        EXPECT_EQ(LoadSavedGame(Path(c.name).c_str()), -1) << c.name;
        EXPECT_EQ(GetGameOfRoom(kRoomPlay), game) << c.name;
        EXPECT_EQ(GetCurrentGame(), game) << c.name;
        EXPECT_EQ(std::memcmp(board, game->m_Board, sizeof board), 0) << c.name;
        EXPECT_EQ(GetHistoryCount(game), count) << c.name;
        // Asserted rather than expected, because the next check reads element 0.
        ASSERT_EQ(services::g_Shown.size(), c.message ? 1u : 0u) << c.name;
        if (c.message) {
            // The file as the player knows it, not in the drive-letter form the program uses.
            EXPECT_EQ(services::g_Shown[0], std::string(CLoadedText(kTextDamagedFile).Get()) + " " +
                                                Utf8ToCp1252((top / c.name).string()) + ".")
                << c.name;
            EXPECT_EQ(services::g_Shown[0].find("C:\\"), std::string::npos) << c.name;
        }
    }
    dialog_script::Play({dialog_script::Click("Charger un fichier", IDCANCEL)});
    EXPECT_EQ(OpenGameFile(nullptr, nullptr), nullptr) << "the file dialog cancelled";
    EXPECT_TRUE(dialog_script::Finished());
    EXPECT_EQ(ReadSavedGameKind(Path("missing.lxb").c_str()), kSavedGameKindUnreadable);
}

TEST_F(OpenGameTest, AGameOfAnotherProfileOrLanguageIsNotOpened) {
    ASSERT_NO_FATAL_FAILURE(PlaySomeMoves(2));
    ASSERT_EQ(WriteSavedGame(Path("game.lxb").c_str(), nullptr, game), 0);
    EXPECT_EQ(ReadSavedGameKind(Path("game.lxb").c_str()), kGameClassic);
    // "bob" with language 1 fails both checks and must show the profile text, so the name is
    // tested before the language. "ALICE" passes the name check in spite of its case and stops at
    // the language.
    struct Case {
        const char* user;
        int language;
        int text;
    } cases[] = {
        {"bob", 0, kTextOtherProfile}, {"bob", 1, kTextOtherProfile}, {"ALICE", 1, kTextOtherLanguage}};
    for (const Case& c : cases) {
        services::g_Shown.clear();
        std::strcpy(user.name, c.user);
        game_test::SetTestUserLanguage(c.language);
        EXPECT_EQ(LoadSavedGame(Path("game.lxb").c_str()), -1) << c.user;
        EXPECT_EQ(GetGameOfRoom(kRoomPlay), game);
        ASSERT_EQ(services::g_Shown.size(), 1u);
        EXPECT_STREQ(services::g_Shown[0].c_str(), CLoadedText(c.text).Get());
    }
    // A file of another game type (solve position) opens nothing and says nothing.
    std::vector<uint8_t> image;
    game_test::SetTestUserLanguage(0);
    std::strcpy(user.name, "alice");
    // The type is changed just while the image is built and then put back, so that the live game
    // stays a classic one.
    game->m_nGameType = kGameSolvePosition;
    ASSERT_TRUE(BuildSavedGameImage(game, &image));
    game->m_nGameType = kGameClassic;
    WriteBytes("solve.lxb", image);
    services::g_Shown.clear();
    EXPECT_EQ(OpenGameFile(Path("solve.lxb").c_str(), nullptr), nullptr);
    EXPECT_TRUE(services::g_Shown.empty());
    CGame* opened = OpenGameFile(Path("game.lxb").c_str(), nullptr);
    ASSERT_NE(opened, nullptr) << "the user's own game in the user's language";
    // OpenGameFile stops before the first record, while LoadSavedGame leaves the cursor on the
    // last one.
    EXPECT_EQ(GetHistoryPosition(opened), 0) << "the cursor before the first record";
    // This record never entered a room, so the test has to free it itself.
    DestroyGameRecord(opened);
}

} // namespace
