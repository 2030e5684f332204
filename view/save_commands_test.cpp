// The Save and Open commands through the real file dialog: the default name on a driven date, a
// round trip of a classic game and of a CrossAgrams game, the replace question (No asks again, a
// cancel writes nothing), a save interrupted mid-write that keeps the old file, and the open
// dialog's kinds.
#include "view/save_commands.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/crossagrams.h"
#include "core/game_test_support.h"
#include "core/move_history.h"
#include "core/open_game.h"
#include "core/saved_game.h"
#include "core/turn_classic.h"
#include "platform/win32/clock.h"
#include "players/user_record.h"
#include "shell/file_dialog.h"
#include "testing/dialog_script.h"
#include "testing/service_doubles.h"
#include "view/board_window.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace {

namespace fs = std::filesystem;
using dialog_script::Click;
using dialog_script::Enter;

// 10:00 UTC on that day; the local date matches because SetUp sets the zone to UTC.
constexpr time_t kMarch7th2005 = 1110189600;
const char kSaveDialog[] = "Sauvegarder un fichier";
const char kOpenDialog[] = "Charger un fichier";

// Gives each test a started two-player game in the play room with one recorded move, and points
// the file dialog at the test's folder. Tests reach the same files in two forms: Path for the
// program, top and Bytes for the host.
class SaveCommandsTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        // The default name uses local time, so a fixed zone keeps the expected date the same on
        // every machine.
        setenv("TZ", "UTC", 1);
        tzset();
        services::Reset();
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomPlay);
        user = UserRecord{};
        std::strcpy(user.name, "alice");
        // The application holds a pointer into this fixture, which is why TearDown sets it back to
        // null.
        GetApp()->m_currentUser = &user;
        std::strcpy(game->m_pPlayers[1]->m_szName, "Alice");
        game->m_pPlayers[2]->m_nKind = kPlayerComputer;
        game->StartGame();
        ResetHistory(game);
        // With a move recorded, the round trip has history to compare: the number of records and a
        // rack.
        RecordPlayedMove(game, nullptr, nullptr);
        SetFileDialogFolder(HostPathToWindows(top.string()).c_str());
    }
    // The base class goes last, since it frees the game; the script, the clock, the user and the
    // grids are put back before that.
    void TearDown() override {
        dialog_script::Stop();
        ClockSetManual(FALSE);
        GetApp()->m_currentUser = nullptr;
        services::SetCurrentRoom(kNoRoom);
        services::FreeRoomGrids();
        services::Reset();
        game_test::SetTestUserLanguage(0);
        GameFixture::TearDown();
    }
    // The folder the next file dialog opens in (each dialog goes back to the user's folder).
    void Folder() { SetFileDialogFolder(HostPathToWindows(top.string()).c_str()); }
    std::string Path(const char* name) const { return HostPathToWindows((top / name).string()); }
    // Read in binary so the bytes compare exactly. A file that can't be opened gives an empty
    // string.
    std::string Bytes(const char* name) const {
        std::ifstream in(top / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    UserRecord user;
};

// The last two cases have no mode word, one for its type and one for its room, so their names
// start with the blank.
TEST_F(SaveCommandsTest, TheDefaultNameIsTheModeAndTheDate) {
    ClockSetWallTime(kMarch7th2005);
    const struct {
        int room, type;
        const char* name;
    } cases[] = {
        {kRoomPlay, kGameClassic, "Lexadore 7-3-2005"},
        {kRoomPlay, kGameDuplicate, "Duplicate 7-3-2005"},
        {kRoomPlay, kGameCrossAgrams, "Anacrois\xE9s 7-3-2005"},
        {kRoomPlay, kGameSolvePosition, " 7-3-2005"},
        {kRoomClass, kGameClassic, " 7-3-2005"},
    };
    for (const auto& c : cases) {
        services::SetCurrentRoom(c.room);
        game->m_nGameType = c.type;
        char name[64];
        DefaultSaveName(game, name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(SaveCommandsTest, AGameSavedThroughTheDialogOpensAgain) {
    ClockSetWallTime(kMarch7th2005);
    // The script is set before the call because SaveGameAs returns only when the dialog is over.
    dialog_script::Play({Enter(kSaveDialog, IDC_FILE_NAME, "ma partie", IDC_FILE_SAVE)});
    ASSERT_TRUE(SaveGameAs(nullptr, game, nullptr));
    ASSERT_TRUE(dialog_script::Finished());
    // The text read is what the field held before "ma partie" was typed into it.
    EXPECT_EQ(dialog_script::Played()[0].read, "Lexadore 7-3-2005") << "the proposed name";
    EXPECT_TRUE(fs::exists(top / "ma partie.LXB")) << "the dialog adds the extension";
    ASSERT_FALSE(services::g_Shown.empty());
    // The literal is split after \xE9 because a hex escape takes in every hex digit that follows,
    // and "e" is one.
    EXPECT_EQ(services::g_Shown.back(), "Sauvegarde termin\xE9"
                                        "e.");
    Folder();
    dialog_script::Play({Enter(kOpenDialog, IDC_FILE_NAME, "ma partie.lxb", IDC_FILE_LOAD)});
    CGame* opened = OpenGameFile(nullptr, nullptr);
    ASSERT_NE(opened, nullptr) << "matched without regard to case";
    EXPECT_EQ(GetHistoryCount(opened), GetHistoryCount(game));
    EXPECT_STREQ(opened->m_pPlayers[1]->m_szName, "Alice");
    EXPECT_STREQ(GetHistoryRecordAt(opened, 1)->m_Racks[0], GetHistoryRecordAt(game, 1)->m_Racks[0]);
    // The opened game is a second record beside the fixture's own, so the test frees it.
    DestroyGameRecord(opened);
}

TEST_F(SaveCommandsTest, NoToReplaceAsksAgainAndACancelWritesNothing) {
    // The unnamed stream closes at the end of the statement, so the old file is complete before
    // the dialog looks for it.
    std::ofstream(top / "vieille.LXB", std::ios::binary) << "the old file";
    // The question's No (the box's answer when none is given): the dialog again, proposing the
    // name chosen; then cancelled.
    dialog_script::Play({Enter(kSaveDialog, IDC_FILE_NAME, "vieille", IDC_FILE_SAVE),
                         Enter(kSaveDialog, IDC_FILE_NAME, "", IDCANCEL)});
    EXPECT_FALSE(SaveGameAs(nullptr, game, nullptr));
    ASSERT_TRUE(dialog_script::Finished());
    // The second dialog proposes the name with its added extension but without its folder, as
    // SaveGameAs keeps only what follows the last backslash.
    EXPECT_EQ(dialog_script::Played()[1].read, "vieille.LXB");
    EXPECT_EQ(Bytes("vieille.LXB"), "the old file");
    ASSERT_EQ(services::g_Shown.size(), 1u) << "the question alone";
    EXPECT_EQ(services::g_Shown[0], "Remplacer\"vieille.LXB\"?");
    // Yes replaces it.
    services::g_Shown.clear();
    Folder();
    // Queued before the save, this answer is the one the replace question gets.
    services::g_Answers.push_back(IDYES);
    dialog_script::Play({Enter(kSaveDialog, IDC_FILE_NAME, "vieille", IDC_FILE_SAVE)});
    EXPECT_TRUE(SaveGameAs(nullptr, game, nullptr));
    EXPECT_NE(Bytes("vieille.LXB"), "the old file");
    // A saved game starts with its version byte, which shows that a real save replaced the text.
    EXPECT_EQ(Bytes("vieille.LXB")[0], kSavedGameVersion);
}

TEST_F(SaveCommandsTest, ASaveCutShortKeepsTheOldFile) {
    // Saving to a given path opens no dialog, and the second save below replaces this file without
    // a question.
    ASSERT_TRUE(SaveGameAs(Path("partie.LXB").c_str(), game, nullptr));
    std::string before = Bytes("partie.LXB");
    // The file must be well over the 1024 bytes allowed below, or the second save could fit and
    // nothing would be cut short.
    ASSERT_GT(before.size(), 2048u);
    // More moves make the new content differ from the old, so equal bytes afterwards mean the old
    // file was kept.
    for (int i = 0; i < 6; ++i) RecordPlayedMove(game, nullptr, nullptr);
    // The file system refuses the write after 1024 bytes.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Only the soft limit is lowered; with the hard limit unchanged, the process can raise it
    // again afterwards.
    small.rlim_cur = 1024;
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // fail with an error that the save can report.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    services::g_Shown.clear();
    int saved = SaveGameAs(Path("partie.LXB").c_str(), game, nullptr);
    // Limit and handler are restored before the checks, so a failed check can't leave them in
    // force for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Bytes("partie.LXB"), before) << "the old file is whole";
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], "Impossible d'\xE9"
                                    "crire le fichier " +
                                        Path("partie.LXB") + ".");
    int leftovers = 0;
    // Counts every name that begins with "partie.LXB", so a temporary file with a suffix would
    // raise the count above the one for the file itself.
    for (const auto& e : fs::directory_iterator(top))
        leftovers += e.path().filename().string().rfind("partie.LXB", 0) == 0;
    EXPECT_EQ(leftovers, 1) << "no temporary file is left";
}

TEST_F(SaveCommandsTest, ACrossAgramsGameIsSavedInItsOwnFileAndOpensAgain) {
    game->m_nGameType = kGameCrossAgrams;
    // The CrossAgrams writer is given only a path, so the words and the player have to be set in
    // this record, not in the game.
    CCrossAgrams* c = CreateCrossAgrams();
    std::strcpy(c->m_pPlayer->m_szName, "Alice");
    const char* words[] = {"chat", "anis"};
    for (int i = 0; i < 2; ++i) {
        // The first word lies at column 0, row 0 with direction 0, the second at column 1, row 2
        // with direction 1. Both have four letters, as the length says.
        MoveRecord& m = c->m_Words[i].move;
        std::strcpy(m.m_szWord, words[i]);
        m.m_nColumn = static_cast<uint8_t>(i);
        m.m_nRow = static_cast<uint8_t>(2 * i);
        m.m_nDirection = static_cast<uint8_t>(i);
        m.m_nLength = 4;
    }
    // The words were put straight into the array, so the count has to be set by hand.
    c->m_nWordCount = 2;
    RoomContext* room = GetRoomContext(kRoomPlay);
    room->boardGrid->SetCell('{', 0);
    room->boardGrid->SetCell('c', 1);
    // Rows are 16 cells apart, so cell 17 is row 1, column 1: the file must keep more than the
    // first row.
    room->boardGrid->SetCell('[', 17);
    room->workGrid->SetCell('h', 0);
    dialog_script::Play({Enter(kSaveDialog, IDC_FILE_NAME, "grille", IDC_FILE_SAVE)});
    ASSERT_TRUE(SaveGameAs(nullptr, game, nullptr));
    std::string bytes = Bytes("grille.LXB");
    ASSERT_GT(bytes.size(), 5u);
    EXPECT_EQ(bytes[0], static_cast<char>(kCrossAgramsFileFormat))
        << "the CrossAgrams file, not a saved game";
    EXPECT_EQ(ReadSavedGameKind(Path("grille.LXB").c_str()), kGameCrossAgrams);

    // Opened again into the play room through the dialog: the grids show the file's cells.
    room->boardGrid->Clear();
    // With both grids cleared and the record deleted, the letters and words checked below can come
    // only from the file.
    room->workGrid->Clear();
    DeleteCrossAgrams();
    Folder();
    dialog_script::Play({Enter(kOpenDialog, IDC_FILE_NAME, "grille.LXB", IDC_FILE_LOAD)});
    ASSERT_EQ(LoadSavedGame(nullptr), 1);
    CGame* opened = GetCurrentGame();
    ASSERT_NE(opened, game);
    game = opened; // the fixture frees the loaded game; the old one is gone
    EXPECT_EQ(opened->m_nGameType, kGameCrossAgrams);
    ASSERT_NE(g_pCrossAgrams, nullptr);
    EXPECT_EQ(g_pCrossAgrams->WordCount(), 2);
    // The context is fetched again after the load, so the checks look at the play room as it is
    // now.
    room = GetRoomContext(kRoomPlay);
    EXPECT_EQ(room->boardGrid->GetCells()[0].letter, '{');
    EXPECT_EQ(room->boardGrid->GetCells()[1].letter, 'c');
    EXPECT_EQ(room->boardGrid->GetCells()[17].letter, '[');
    EXPECT_EQ(room->workGrid->GetCells()[0].letter, 'h');
    EXPECT_EQ(room->boardGrid->GetCells()[1].owner, room->boardGrid) << "the grid owns its cells";
    DeleteCrossAgrams();
}

TEST_F(SaveCommandsTest, ACrossAgramsFileOfAnotherPlayerIsNotOpened) {
    game->m_nGameType = kGameCrossAgrams;
    CCrossAgrams* c = CreateCrossAgrams();
    std::strcpy(c->m_pPlayer->m_szName, "Bruno");
    ASSERT_EQ(WriteCrossAgramsFile(Path("bruno.LXB").c_str()), 0);
    // Deleted before the opening, so that a null record at the end shows the refused file left
    // none behind.
    DeleteCrossAgrams();
    services::g_Shown.clear();
    EXPECT_EQ(OpenGameFile(Path("bruno.LXB").c_str(), nullptr), nullptr);
    ASSERT_EQ(services::g_Shown.size(), 1u);
    // A search from position 0 that returns 0 means the message starts with this text; what
    // follows it is not checked.
    EXPECT_EQ(services::g_Shown[0].rfind("Le chargement de la partie a \xE9"
                                         "chou\xE9.\nLe profil",
                                         0),
              0u);
    EXPECT_EQ(g_pCrossAgrams, nullptr) << "the file was not read whole";
}

TEST_F(SaveCommandsTest, TheOpenDialogGivesTheFileAndItsKind) {
    ASSERT_TRUE(SaveGameAs(Path("une.LXB").c_str(), game, nullptr));
    char path[kGamePathSize];
    // Starts at a value that is no dialog type, so the check below proves the call stored one.
    int type = -1;
    Folder();
    dialog_script::Play({Enter(kOpenDialog, IDC_FILE_NAME, "une.LXB", IDC_FILE_LOAD)});
    ASSERT_TRUE(AskGameFileToOpen(path, &type));
    EXPECT_EQ(std::string(path), Path("une.LXB"));
    EXPECT_EQ(type, kGameFileDialogType);
    Folder();
    // A cancelled dialog must give false even though the call before it succeeded with the same
    // variables.
    dialog_script::Play({Click(kOpenDialog, IDCANCEL)});
    EXPECT_FALSE(AskGameFileToOpen(path, &type));
}

} // namespace
