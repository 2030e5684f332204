/*
 * Runs the application state against a throwaway program folder and checks the paths, settings and
 * refusals it yields. The fixture fakes the program's file name, fixes the benchmark and counts
 * heap blocks, so each test starts without a record and ends with a leak check. Most tests write
 * ini files, create the record, pick the current ini and then read through the getters. That order
 * matters: LastUser is read during creation, the other settings only by LoadUserSettings from the
 * ini current at that moment. The record is global, so a test that hangs its own users or rooms on
 * it must have them detached before it is destroyed.
 */
#include "shell/app_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_registry.h"
#include "platform/keystow/keystow.h"
#include "platform/tempiq/tempiq.h"
#include "players/user_record.h"
#include "shell/mem_helpers.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

// A program folder of its own under a temporary folder, with the user configuration folder
// (registry, win.ini) beside it.
class AppStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        program = top / "game";
        fs::create_directories(program / "Data" / "Users");
        // Must be set before a test touches the registry or profile functions, so that they work
        // in the temporary folder and not in the configuration of whoever runs the tests.
        setenv("XDG_CONFIG_HOME", (top / "config").c_str(), 1);
        // A fixed result makes the benchmark in the record predictable;
        // FoldersComeFromTheProgramFile expects 777 back from GetCpuBenchmark.
        TempiqSetFixedResult(777);
        // Taken before a test creates a record, so that TearDown can demand the same count after
        // the record is destroyed.
        liveBefore = memLiveBlocks(PROGRAM_HEAP_TAG);
    }
    void TearDown() override {
        if (GetApp()) {
            // The tests hang a local UserRecord here, which is already out of scope when TearDown
            // runs. The record counts this field as its own, so the pointer must go before the
            // destroy.
            GetApp()->m_currentUser = nullptr; // a test's own record
            DestroyApplicationState();
        }
        // Turns failure injection off whatever the test body left armed, so that it cannot leak
        // into the next test.
        memSetFailAfter(-1);
        // Meaningful only after the destroy above. Tests that destroyed their record themselves,
        // or never made one, pass through the same check.
        EXPECT_EQ(memLiveBlocks(PROGRAM_HEAP_TAG), liveBefore) << "blocks left behind";
        TempiqSetFixedResult(0);
        unsetenv("XDG_CONFIG_HOME");
    }

    // The Windows name of the program file inside the temporary program folder.
    std::string ModuleName() const { return HostPathToWindows((program / "lexadore").string()); }
    std::string WinProgram() const { return HostPathToWindows(program.string()); }
    // The program file itself is not created on disk, only its folder: the name alone has to be
    // enough. Also gives false when a record already exists.
    bool Create() { return CreateApplicationStateAt(ModuleName().c_str()); }
    // Binary mode keeps the \r\n of the texts as written. The temporary stream closes at the end
    // of its statement, so the file is complete before the code under test opens it.
    void WriteFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so a check that some text is absent
    // proves little unless another check finds text that must be present.
    std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared before top because members are initialised in declaration order and top takes its
    // path from this one.
    test_support::CTempFolder folder{"lexadore_app"};
    fs::path top = folder.Path(), program;
    size_t liveBefore = 0;
};

// Runs with no current user, so the user folder ends in a backslash and the adjourned games
// folder, which adds its own separator, gets two in a row. That expected text is split after \xe9
// because a hex escape takes in all hex digits that follow, and the next letter, e, is one.
TEST_F(AppStateTest, FoldersComeFromTheProgramFile) {
    ASSERT_TRUE(Create());
    std::string p = WinProgram();
    struct Case {
        LPCSTR (*getter)();
        std::string expected;
    } cases[] = {
        {GetProgramFolder, p},
        {GetGlobalIniPath, p + "\\lexadore.ini"},
        {GetCurrentIniPath, p + "\\lexadore.ini"},
        {GetEGDBFolder, p + "\\EGDB"},
        {GetDataFolder, p + "\\Data"},
        {GetSkinFolder, p + "\\Data\\Skin"},
        {GetSoundFolder, p + "\\Data\\Sound"},
        {GetExercisesFolder, p + "\\Data\\Exercices"},
        {GetQuizzesFolder, p + "\\Data\\Quizzes"},
        {GetTipsFolder, p + "\\Data\\Tips"},
        {GetCGamesFolder, p + "\\Data\\cgames"},
        {GetLibraryFolder, p + "\\Data\\Library"},
        {GetUsersFolder, p + "\\Data\\Users"},
        {GetThemesFolder, p + "\\Data\\Themes"},
        {GetPersonalitiesFolder, p + "\\Data\\Personalities"},
        {GetLayoutsFolder, p + "\\Data\\Layouts"},
        {GetWallpaperFolder, p + "\\Data\\Wallpaper"},
        {GetOpeningBooksFolder, p + "\\Data\\Opening Books"},
        {GetTutorialsFolder, p + "\\Data\\Tutorials"},
        {GetRafeGamesFolder, p + "\\Data\\Rafe Games"},
        {GetMidiFolder, p + "\\Data\\Midi"},
        {GetDatabaseFolder, p + "\\Data\\Database"},
        {GetRateMyPlayFolder, p + "\\Data\\Rate My Play"},
        {GetZVSetsFolder, p + "\\Data\\ZVSets"},
        // No user connected: the users folder with a trailing backslash.
        {GetUserFolder, p + "\\Data\\Users\\"},
        {GetAdjournedGamesFolder, p + "\\Data\\Users\\\\Parties Ajourn\xe9"
                                      "es"},
    };
    // Each result is compared before the next getter runs, since the formatted folders overwrite
    // one another's buffer.
    for (const Case& c : cases) {
        LPCSTR got = c.getter();
        ASSERT_NE(got, nullptr) << c.expected;
        EXPECT_EQ(std::string(got), c.expected);
    }
    EXPECT_EQ(GetCpuBenchmark(), 777u);
    EXPECT_NE(GetApp()->m_gameRegistry, nullptr);
}

// Cutting the file name from "C:\lexadore" leaves "C:\", whose backslash is part of the root. The
// derived paths still add a separator, so two backslashes after the drive are the expected result.
TEST_F(AppStateTest, DriveRootKeepsItsBackslash) {
    ASSERT_TRUE(CreateApplicationStateAt("C:\\lexadore"));
    EXPECT_STREQ(GetProgramFolder(), "C:\\");
    EXPECT_STREQ(GetGlobalIniPath(), "C:\\\\lexadore.ini");
    EXPECT_STREQ(GetDataFolder(), "C:\\\\Data");
}

// The text behind the first pointer changes with the second call: users now reads as the Themes
// path. This is why callers must copy a result they want to keep.
TEST_F(AppStateTest, FormattedFoldersShareOneBuffer) {
    ASSERT_TRUE(Create());
    LPCSTR users = GetUsersFolder();
    LPCSTR themes = GetThemesFolder();
    EXPECT_EQ(users, themes);
    EXPECT_EQ(std::string(users), WinProgram() + "\\Data\\Themes");
}

TEST_F(AppStateTest, FormattedFolderThatWouldNotFitIsRefused) {
    // A program folder long enough that "...\Data\Users\<name>\Parties Ajournées" passes 259
    // characters while the data folder itself still fits.
    std::string folder = "C:\\" + std::string(215, 'p');
    // The local string hides the fixture member of the same name. The program folder has 218
    // characters, "\Data\Users" makes 229 and the 21-letter user name with its separator 251,
    // which fits. "\Parties Ajournées" adds 18 and gives 269, over the limit of 259.
    ASSERT_TRUE(CreateApplicationStateAt((folder + "\\lexadore").c_str()));
    UserRecord user;
    strcpy(user.name, "Marguerite-Antoinette");
    GetApp()->m_currentUser = &user;
    ASSERT_NE(GetUsersFolder(), nullptr);
    ASSERT_NE(GetUserFolder(), nullptr);
    EXPECT_EQ(GetAdjournedGamesFolder(), nullptr);
    // The user folder of 251 characters, a separator and a 64-character file name make 316, so the
    // call must fail without touching the current path.
    EXPECT_FALSE(SetCurrentIniFile((std::string(60, 'n') + ".ini").c_str(), TRUE));
    EXPECT_EQ(std::string(GetCurrentIniPath()), folder + "\\lexadore.ini") << "the old path is kept";
}

// The record is created before the user is set, so these paths must be formatted from the current
// user at call time, not stored at creation.
TEST_F(AppStateTest, UserFoldersFollowTheCurrentUser) {
    ASSERT_TRUE(Create());
    UserRecord user;
    strcpy(user.name, "Alice");
    GetApp()->m_currentUser = &user;
    EXPECT_STREQ(GetCurrentUserName(), "Alice");
    EXPECT_EQ(std::string(GetUserFolder()), WinProgram() + "\\Data\\Users\\Alice");
    EXPECT_EQ(std::string(GetAdjournedGamesFolder()), WinProgram() +
                                                          "\\Data\\Users\\Alice\\Parties Ajourn\xe9"
                                                          "es");
    // A name without its terminator in the name field reads as no name.
    memset(user.name, 'x', kLastUserSize);
    EXPECT_STREQ(GetCurrentUserName(), "");
}

// No Bob folder exists on disk; the call only has to build the path. With no name and FALSE the
// result is Data\lexadore.ini, a different file from the global ini of the same name in the
// program folder.
TEST_F(AppStateTest, CurrentIniFollowsSetCurrentIniFile) {
    ASSERT_TRUE(Create());
    UserRecord user;
    strcpy(user.name, "Bob");
    GetApp()->m_currentUser = &user;
    ASSERT_TRUE(SetCurrentIniFile("Bob.ini", TRUE));
    EXPECT_EQ(std::string(GetCurrentIniPath()), WinProgram() + "\\Data\\Users\\Bob\\Bob.ini");
    ASSERT_TRUE(SetCurrentIniFile(nullptr, FALSE));
    EXPECT_EQ(std::string(GetCurrentIniPath()), WinProgram() + "\\Data\\lexadore.ini");
    EXPECT_EQ(std::string(GetGlobalIniPath()), WinProgram() + "\\lexadore.ini")
        << "the global ini never moves";
}

// The 40-letter name is cut to 31, which with the terminator fills the 32-byte field. The ini must
// exist before Create, which reads LastUser, and its section and key are written in another letter
// case to show that case does not matter.
TEST_F(AppStateTest, LastUserIsCutTo31Characters) {
    std::string name(40, 'u');
    WriteFile(program / "lexadore.ini", "[Settings]\r\nlastuser=" + name + "\r\n");
    ASSERT_TRUE(Create());
    EXPECT_EQ(std::string(GetApp()->m_settings->m_lastUser), name.substr(0, 31));
}

TEST_F(AppStateTest, SettingsDefaultsWhenTheIniHasNothing) {
    ASSERT_TRUE(Create());
    ASSERT_TRUE(LoadUserSettings());
    const SettingsRecord& s = *GetApp()->m_settings;
    // The values stand in the same order as the fields in got; a new setting must be added at the
    // same position in both.
    const int expected[] = {3, 1, 0, 0, 150, 2, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    const int got[] = {s.m_notationStyle,
                       s.m_matchBoardsPieces,
                       s.m_championshipCheat,
                       s.m_blunderAlert,
                       s.m_blunderAlertThreshold,
                       s.m_transpositionTableSize,
                       s.m_maxBestLines,
                       s.m_pieceSounds,
                       s.m_nlaVoice,
                       s.m_ivaVoice,
                       s.m_tutorialVoice,
                       s.m_illegalMoveVoice,
                       s.m_windowCloseSound,
                       s.m_buddyAlert,
                       s.m_chatTellAlert,
                       s.m_challengeAlert};
    for (size_t i = 0; i < sizeof expected / sizeof *expected; ++i)
        EXPECT_EQ(got[i], expected[i]) << "field " << i;
    EXPECT_STREQ(s.m_theme, "standard_theme.ini");
    EXPECT_STREQ(s.m_lastUser, "");
}

TEST_F(AppStateTest, SettingsReadFromTheCurrentIni) {
    WriteFile(program / "Data" / "lexadore.ini",
              "[settings]\r\nnotation_style=1\r\nWINDOWCLOSE=0\r\nblunder_alert_thresh=-40\r\n"
              "theme=Spring_theme.ini\r\n[mentor]\r\nttable_size=8\r\nMaxBestLines=5\r\n"
              "[debug]\r\nchamp_cheat=1\r\n");
    // The global ini has other values: they must not be read.
    WriteFile(program / "lexadore.ini", "[settings]\r\nnotation_style=2\r\nLastUser=Carol\r\n");
    // Creation takes LastUser, here Carol, from the global ini. The later load must leave that
    // name alone while it fills the other settings from the ini in the data folder.
    ASSERT_TRUE(Create());
    // Raised first so that the check for a cleared flag below can fail if the load does not clear
    // it.
    GetApp()->m_settingsFlag = TRUE;
    // Must come before the load: until then the current ini is the global one, and notation_style
    // would come out as 2 instead of 1.
    ASSERT_TRUE(SetCurrentIniFile(nullptr, FALSE));
    ASSERT_TRUE(LoadUserSettings());
    EXPECT_EQ(GetNotationStyle(), 1);
    EXPECT_EQ(GetWindowCloseSound(), 0);
    EXPECT_EQ(GetBlunderAlertThreshold(), -40);
    EXPECT_EQ(GetTranspositionTableSize(), 8);
    EXPECT_EQ(GetMaxBestLines(), 5);
    EXPECT_EQ(GetApp()->m_settings->m_championshipCheat, 1);
    EXPECT_STREQ(GetApp()->m_settings->m_theme, "Spring_theme.ini");
    EXPECT_STREQ(GetApp()->m_settings->m_lastUser, "Carol");
    EXPECT_FALSE(GetSettingsFlag()) << "LoadUserSettings clears the flag";
    // Piece sounds and challenge alert are missing from the ini, so these two show that absent
    // keys fall back to their defaults beside keys that are present.
    EXPECT_EQ(GetPieceSounds(), 0);
    EXPECT_EQ(GetChallengeAlert(), 1);
}

TEST_F(AppStateTest, SaveUserSettingsWritesBackWhatLoadReads) {
    WriteFile(program / "Data" / "lexadore.ini", "; kept\r\n[engine]\r\nttable_size=4\r\nother=1\r\n");
    ASSERT_TRUE(Create());
    ASSERT_TRUE(SetCurrentIniFile(nullptr, FALSE));
    ASSERT_TRUE(LoadUserSettings());
    // The four values differ from the defaults 0, 150, 2 and 1, so getting them back after the
    // reload shows that they went through the file.
    SetBlunderAlert(1);
    SetBlunderAlertThreshold(99);
    SetTranspositionTableSize(6);
    SetMaxBestLines(3);
    GetApp()->m_settings->m_championshipCheat = 1; // never written
    ASSERT_TRUE(SaveUserSettings());

    std::string current = ReadFile(program / "Data" / "lexadore.ini");
    EXPECT_NE(current.find("; kept"), std::string::npos);
    EXPECT_EQ(current.find("champ_cheat"), std::string::npos);
    EXPECT_EQ(current.find("ttable_size=4"), std::string::npos) << "[engine] ttable_size is deleted";
    EXPECT_NE(current.find("other=1"), std::string::npos);
    char egdb[MAX_PATH];
    GetPrivateProfileString("settings", "EGDBPath", "", egdb, sizeof egdb, GetGlobalIniPath());
    EXPECT_STREQ(egdb, GetEGDBFolder());

    // Reloading gives back the same record.
    SettingsRecord saved = *GetApp()->m_settings;
    // Scrambles the integer settings so that one the load fails to fill shows up. It stops at
    // m_lastUser because LoadUserSettings does not read that name and could not restore it.
    memset(GetApp()->m_settings, 0x55, offsetof(SettingsRecord, m_lastUser));
    ASSERT_TRUE(LoadUserSettings());
    // The cheat setting was 1 in memory but is not saved, so the reload yields its default 0 and
    // the copy has to be adjusted before the comparison.
    saved.m_championshipCheat = 0;
    // Compares raw bytes, including those behind the terminators of the texts, so the reload must
    // leave these unchanged too.
    EXPECT_EQ(memcmp(&saved, GetApp()->m_settings, sizeof saved), 0);
    EXPECT_EQ(GetBlunderAlert(), 1);
    EXPECT_EQ(GetTranspositionTableSize(), 6);
}

TEST_F(AppStateTest, RoomSectionNames) {
    ASSERT_TRUE(Create());
    const char* names[] = {"lobbyroom",  "lexadoreroom", "tournamentroom", "classroom",
                           "onlineroom", "libraryroom",  "databaseroom",   "kidsroom"};
    for (int room = 0; room < 8; ++room) {
        char buffer[kRoomSectionNameSize] = "";
        EXPECT_TRUE(GetRoomSectionName(buffer, room));
        EXPECT_STREQ(buffer, names[room]);
    }
    // Numbers just outside the valid range and a far larger one must leave the preset text intact,
    // not merely return FALSE.
    for (int room : {8, 9, -2, 1000}) {
        char buffer[kRoomSectionNameSize] = "untouched";
        EXPECT_FALSE(GetRoomSectionName(buffer, room));
        EXPECT_STREQ(buffer, "untouched");
    }
    // -1 is the current room, found among the five room contexts.
    alignas(8) char rooms[kRoomContextCount][8];
    // The slots are bare storage, not real room contexts: the lookup may compare their addresses
    // but must not read through them. Distinct addresses are enough for m_rooms[3] to resolve to
    // room 3, "classroom".
    for (int i = 0; i < kRoomContextCount; ++i)
        GetApp()->m_rooms[i] = reinterpret_cast<RoomContext*>(rooms[i]);
    char current[kRoomSectionNameSize] = "untouched";
    EXPECT_FALSE(GetRoomSectionName(current, -1)) << "no current room";
    EXPECT_STREQ(current, "untouched");
    GetApp()->m_currentRoom = GetApp()->m_rooms[3];
    EXPECT_TRUE(GetRoomSectionName(current, -1));
    EXPECT_STREQ(current, "classroom");
    // The slots live on this test's stack, so the record must drop all pointers to them before
    // TearDown destroys it.
    GetApp()->m_currentRoom = nullptr;
    for (RoomContext*& room : GetApp()->m_rooms) room = nullptr;
    char small[9] = "small";
    // "lexadoreroom" needs 13 bytes with its terminator and the buffer has 9, so the name is
    // refused rather than cut.
    EXPECT_FALSE(GetRoomSectionName(small, 1, sizeof small));
    EXPECT_STREQ(small, "small");
}

TEST_F(AppStateTest, OneLineReaders) {
    WriteFile(program / "lexadore.ini", "[debug]\r\nNoAudio=1\r\n");
    WriteFile(program / "Data" / "Users" / "Dora" / "Dora.ini", "[settings]\r\nskin=Spring_skin.ini\r\n");
    WriteFile(program / "Data" / "lexadore.ini", "[classroom]\r\ndatadir=Data\\Lessons\r\n");
    ASSERT_TRUE(Create());
    EXPECT_EQ(ReadNoAudioSetting(), 1);
    char buffer[MAX_PATH];
    // Dora is not the current user: the ini is found by the name passed in. Nobody has no ini at
    // all and gets the default skin.
    ReadThemeSkinOfUser("Dora", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Spring_skin.ini");
    ReadThemeSkinOfUser("Nobody", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "standard_skin.ini");
    ASSERT_TRUE(SetCurrentIniFile(nullptr, FALSE));
    // Room 3 maps to [classroom], which has a datadir; room 1 maps to a section missing from this
    // ini and falls back to the default.
    ReadRoomDataDir(3, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Data\\Lessons");
    ReadRoomDataDir(1, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Data\\AnimRooms");
}

TEST_F(AppStateTest, InstallDirectoryFromTheRegistry) {
    ASSERT_TRUE(Create());
    ASSERT_TRUE(regInitKeys("Orvanti", "Lexadore 2005"));
    char buffer[MAX_PATH];
    // The key is there but the value is not yet, which must count as a failure.
    EXPECT_FALSE(ReadInstallDirectory(buffer, sizeof buffer));
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orvanti\\Lexadore 2005", 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    const char dir[] = "C:\\Games\\Lexadore";
    // sizeof dir includes the terminator, which a REG_SZ value is expected to store.
    ASSERT_EQ(RegSetValueExA(key, "Directory", 0, REG_SZ, reinterpret_cast<const BYTE*>(dir), sizeof dir),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(ReadInstallDirectory(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, dir);
}

TEST_F(AppStateTest, BoardSettingsDefaultsAndRoundTrip) {
    ASSERT_TRUE(Create());
    BoardSettings board;
    ASSERT_TRUE(LoadBoardSettings(&board, "Alice"));
    const int defaults[] = {1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 984};
    // Guards the memcmp below: it holds while the struct is nothing but as many ints as the list.
    // It does not catch reordered fields, so the list must follow the declaration order.
    static_assert(sizeof defaults == sizeof(BoardSettings));
    EXPECT_EQ(memcmp(&board, defaults, sizeof defaults), 0);
    // One changed field from each section, quick entry from [board_settings] and teach mode from
    // [Alice], so that the checks below show both sections being written.
    board.m_quickEntry = 1;
    board.m_teachMode = 3;
    ASSERT_TRUE(SaveBoardSettings(&board, "Alice"));
    EXPECT_EQ(GetPrivateProfileInt("board_settings", "quick_entry", -1, GetCurrentIniPath()), 1u);
    EXPECT_EQ(GetPrivateProfileInt("Alice", "teach_mode", -1, GetCurrentIniPath()), 3u);
    BoardSettings again;
    ASSERT_TRUE(LoadBoardSettings(&again, "Alice"));
    EXPECT_EQ(memcmp(&board, &again, sizeof board), 0);
}

TEST_F(AppStateTest, LayoutFilePathIsBounded) {
    ASSERT_TRUE(Create());
    EXPECT_TRUE(SetLayoutFilePath("C:\\x\\Alice.lay"));
    EXPECT_STREQ(GetCurrentLayoutFile(), "C:\\x\\Alice.lay");
    // 260 characters need 261 bytes with the terminator, one more than the field holds; 259 is the
    // longest path that fits.
    EXPECT_FALSE(SetLayoutFilePath(std::string(kSettingsPathSize, 'l').c_str()));
    EXPECT_STREQ(GetCurrentLayoutFile(), "C:\\x\\Alice.lay");
}

TEST_F(AppStateTest, FlagsAndProgramFolder) {
    ASSERT_TRUE(Create());
    EXPECT_FALSE(IsAppActive());
    SetAppActive(TRUE);
    EXPECT_TRUE(IsAppActive());
    SetSettingsFlag(TRUE);
    EXPECT_TRUE(GetSettingsFlag());
    ClearSettingsFlag();
    EXPECT_FALSE(GetSettingsFlag());
    ASSERT_TRUE(SetProgramFolder("C:\\elsewhere"));
    EXPECT_STREQ(GetProgramFolder(), "C:\\elsewhere");
    // The data folder was built at creation and is a string of its own, so replacing the program
    // folder does not move it.
    EXPECT_EQ(std::string(GetDataFolder()), WinProgram() + "\\Data") << "the other folders stay";
}

TEST_F(AppStateTest, EveryAllocationFailureIsReportedAndLeavesNothing) {
    // Fail the n-th allocation of the creation, for every n until creation succeeds.
    int n = 0;
    for (;; ++n) {
        // Stops the loop if creation keeps failing for a reason other than the injected one.
        ASSERT_LT(n, 100);
        memSetFailAfter(n);
        BOOL created = Create();
        // Switched off before the result is looked at, so that the checks and the record that
        // finally succeeds work with normal allocation.
        memSetFailAfter(-1);
        if (created) break;
        EXPECT_EQ(GetApp(), nullptr);
        EXPECT_EQ(memLiveBlocks(PROGRAM_HEAP_TAG), liveBefore) << "after failing allocation " << n;
    }
    // The loop ends at the first n that creation survives, so n tells how many allocations it
    // makes: at least 1 + 12 + 1 + 1 = 15. A smaller number would mean that some of them escaped
    // the injected failures.
    EXPECT_GE(n, 15) << "the record, twelve folders, the settings and the registry";
    EXPECT_NE(GetApp()->m_settings, nullptr);
}

TEST_F(AppStateTest, WithoutARecord) {
    EXPECT_EQ(GetApp(), nullptr);
    EXPECT_FALSE(DestroyApplicationState());
    EXPECT_EQ(GetDataFolder(), nullptr);
    EXPECT_EQ(GetUsersFolder(), nullptr);
    EXPECT_EQ(GetCurrentUserRecord(), nullptr);
    EXPECT_STREQ(GetCurrentUserName(), "");
    // The fallback without a record differs from the ini default: 2 here against 3 after a load
    // from an empty ini. The window close sound below likewise gives 0 instead of 1.
    EXPECT_EQ(GetNotationStyle(), 2);
    EXPECT_EQ(GetCpuBenchmark(), 0u);
    EXPECT_EQ(GetWindowCloseSound(), 0);
    EXPECT_FALSE(LoadUserSettings());
    EXPECT_FALSE(SetCurrentIniFile("x.ini", FALSE));
    // The ini paths fall back to the program's own file.
    char module[MAX_PATH];
    ASSERT_NE(GetModuleFileName(nullptr, module, sizeof module), 0u);
    std::string expected = module;
    // Cuts the running test program's own path at its last backslash. The expected text is a copy,
    // so the buffer behind GetGlobalIniPath cannot alter it.
    expected = expected.substr(0, expected.rfind('\\')) + "\\lexadore.ini";
    ASSERT_NE(GetGlobalIniPath(), nullptr);
    EXPECT_EQ(std::string(GetGlobalIniPath()), expected);
    EXPECT_EQ(std::string(GetCurrentIniPath()), expected);
}

TEST_F(AppStateTest, OneRecordAtATime) {
    ASSERT_TRUE(Create());
    ApplicationState* first = GetApp();
    // A second creation must fail and leave the first record in place, or the pointers callers
    // hold into it would dangle.
    EXPECT_FALSE(Create());
    EXPECT_EQ(GetApp(), first);
    EXPECT_TRUE(DestroyApplicationState());
    EXPECT_EQ(GetApp(), nullptr);
}

TEST_F(AppStateTest, ProgramFileWithoutAFolderIsRefused) {
    // A bare name has no backslash to cut at, so no program folder can be derived. TearDown's
    // block count also shows that neither refusal leaves memory behind.
    EXPECT_FALSE(CreateApplicationStateAt("lexadore"));
    EXPECT_FALSE(CreateApplicationStateAt(nullptr));
    EXPECT_EQ(GetApp(), nullptr);
}

} // namespace
