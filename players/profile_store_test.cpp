// The profile store: the name rules, creation from the templates, the user list, connecting and
// disconnecting, and deletion, over a program folder of the test's own.
#include "players/profile_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "platform/display/screen.h"
#include "platform/win32/codepage.h"
#include "platform/win32/profile.h"
#include "play/options.h"
#include "players/players_test_support.h"
#include "shell/date_helpers.h"
#include "shell/file_dialog.h"
#include "shell/layout_file.h"
#include "shell/window_helpers.h"
#include "view/game_panels.h"
#include "view/game_screen.h"

namespace {

using players_test::PlayersFixture;
namespace fs = std::filesystem;

// Each test starts from a program folder holding the settings template, four layout templates and
// a 1024 x 768 screen. The helpers reach profiles through files and ini keys, so a test can
// compare what the store wrote with what its functions return.
class ProfileStoreTest : public PlayersFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, since the lines below write into the program folder it
        // provides.
        PlayersFixture::SetUp();
        // The template has an empty play room section and none for the tournament or class rooms,
        // so player names found there later were added by the store.
        WriteFile(program / "ZVDEFAULT.INI", "[settings]\r\ntheme=standard_theme.ini\r\n[lexadoreroom]\r\n");
        // Each layout template holds its own size as text, which lets a test tell from the copied
        // file which one was chosen.
        for (const char* size : {"1600x1200", "1280x1024", "1024x768", "800x600"})
            WriteFile(program / "Data" / "Layouts" / (std::string("Default(") + size + ").LAY"),
                      std::string("[Desktop]\r\nsize=") + size + "\r\n");
        // With this screen a new profile gets the 1024x768 layout, unless a test configures
        // another size first.
        ScreenConfigure(1024, 768, 0);
    }
    // Creates a profile with the same folder and display name, an empty about text, language 1,
    // age 30, sex 0 and level 1. There is no owner window, and the result is false when the store
    // refuses.
    bool Create(const char* typed, int rating = 1500) {
        char name[kUserNameSize];
        std::snprintf(name, sizeof name, "%s", typed);
        return CreateUserProfile(name, name, "", 1, 0, rating, 30, 0, 1, nullptr);
    }
    // Reads one key back through the profile API. The "(none)" default separates a missing key
    // from one that is present but empty, a difference the deletion test relies on.
    std::string Ini(const fs::path& file, const char* section, const char* key) {
        char value[256];
        GetPrivateProfileString(section, key, "(none)", value, sizeof value, WindowsPath(file).c_str());
        return value;
    }
    // A folder that counts as a profile: its name and its .usr.
    void MakeProfileFolder(const std::string& name) { WriteFile(UserFile(name), "x"); }
    // An empty string stands for "nothing shown", so a test that expects a message fails on its
    // comparison and does not read the back of an empty list.
    std::string LastShown() const { return services::g_Shown.empty() ? "" : services::g_Shown.back(); }
    static std::string Text(int id) { return LoadText(nullptr, id); }
};

// The cases share one Users folder and their order counts: "LUCIOLE" is refused as taken because "
// Luciole " was created first. Trimming precedes the other checks, so "abc. " loses its space and
// is then refused for its full stop, and "   " is refused as empty.
TEST_F(ProfileStoreTest, NamesAreTrimmedThenCheckedInOrder) {
    char reserved[512];
    struct Case {
        const char* typed;
        int text; // 0: created
        const char* folder;
    } cases[] = {
        {" Luciole ", 0, "Luciole"}, {"a*b", 2432, nullptr},      {"abc.", 2433, nullptr},
        {"com1", 2167, nullptr},     {"LPT9.txt", 2167, nullptr}, {"   ", 2430, nullptr},
        {" .abc", 2436, nullptr},    {" con", 2167, nullptr},     {"abc. ", 2433, nullptr},
        {"LUCIOLE", 2427, nullptr},  {"a|b", 2432, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        services::g_Shown.clear();
        // Creation must succeed exactly for the cases whose text number is 0.
        EXPECT_EQ(Create(c.typed), c.text == 0);
        if (c.text == 0) {
            EXPECT_TRUE(services::g_Shown.empty());
            EXPECT_TRUE(fs::exists(UserFile(c.folder)));
        } else if (c.text == 2167) {
            // Text 2167 is a format that takes the name. The expected message is built from the
            // typed name without its leading spaces, so " con" must be reported as "con".
            std::string name = c.typed;
            name.erase(0, name.find_first_not_of(' '));
            std::snprintf(reserved, sizeof reserved, Text(2167).c_str(), name.c_str());
            EXPECT_EQ(LastShown(), reserved);
        } else {
            EXPECT_EQ(LastShown(), Text(c.text));
        }
    }
    // After eleven attempts a single folder may exist, the one for "Luciole". A refusal that came
    // after the folder was made would be caught here.
    int folders = 0;
    for (const auto& entry : fs::directory_iterator(Users())) folders += entry.is_directory();
    EXPECT_EQ(folders, 1) << "nothing is made for a refused name";
}

// Follows one creation through its results: the record read back from disk, the adjourned games
// folder, the ini made from the template and the copied layout.
TEST_F(ProfileStoreTest, NewProfileHasItsRecordIniAndLayout) {
    ASSERT_TRUE(Create("Luciole", 2000));
    UserRecord record;
    ASSERT_EQ(ReadUserRecord("Luciole", &record), kUserRecordRead);
    EXPECT_STREQ(record.displayName, "Luciole");
    EXPECT_EQ(record.language, 1);
    EXPECT_EQ(record.age, 30);
    struct tm when;
    // The starting rating goes to every play record slot, as both the rating and the best rating,
    // so 2000 is expected twice in each.
    for (int slot = 0; slot < kPlayRecordSlots; ++slot) {
        const PlayRecord& p = PlayRecordSlot(record, slot);
        EXPECT_EQ(p.rating, 2000) << slot;
        EXPECT_EQ(p.bestRating, 2000) << slot;
        EXPECT_EQ(ParseDateTimeText(p.bestScoreDate, &when), 0) << p.bestScoreDate;
        // Equal dates show that the best rating and the best word got the same stamp at creation.
        EXPECT_STREQ(p.bestRatingDate, p.bestWordDate);
        EXPECT_STREQ(p.bestWord, "");
        // The five counters are checked by their sum, which is enough as long as none of them is
        // negative.
        EXPECT_EQ(p.wins + p.losses + p.draws + p.games + p.ratedGames, 0);
    }
    // The first and last pairs are sampled to show that the whole table of 100 was filled, and not
    // just its start.
    EXPECT_EQ(record.reservedPairs[0][0], 10000);
    EXPECT_EQ(record.reservedPairs[99][0], 10000);
    EXPECT_EQ(record.reservedPairs[99][1], 0);
    EXPECT_TRUE(record.opponents.empty());
    // The folder name is UTF-8 and its literal is split on purpose: "e" is a hexadecimal digit, so
    // written in one piece the escape would run on into "es" and give another character.
    EXPECT_TRUE(fs::is_directory(Users() / "Luciole" /
                                 "Parties Ajourn\xc3\xa9"
                                 "es"));

    const fs::path ini = Users() / "Luciole" / "Luciole.ini";
    EXPECT_EQ(Ini(ini, "settings", "theme"), "standard_theme.ini");
    // The new user's name is written as the white player of these three rooms. The lobby section
    // must not get one, which the check after the loop confirms.
    for (const char* section : {"lexadoreroom", "tournamentroom", "classroom"})
        EXPECT_EQ(Ini(ini, section, "white_player_name"), "Luciole") << section;
    EXPECT_EQ(Ini(ini, "lobbyroom", "white_player_name"), "(none)");
    // The layout must match its template byte for byte, line ends included.
    EXPECT_EQ(ReadFile(Users() / "Luciole" / "Luciole.lay"), "[Desktop]\r\nsize=1024x768\r\n");
}

// The largest template that fits in both width and height is expected. A 1920 x 1080 screen is
// wide enough for 1600x1200 but too low, so it gets 1280x1024; 1000 x 768 misses 1024 by its width
// and gets 800x600. A screen smaller than all four, 640 x 480, still gets the smallest.
TEST_F(ProfileStoreTest, LayoutTemplateFollowsTheScreen) {
    struct Case {
        int width, height;
        const char* chosen;
    } cases[] = {{1600, 1200, "1600x1200"}, {1920, 1080, "1280x1024"}, {1280, 960, "1024x768"},
                 {1280, 1024, "1280x1024"}, {1024, 768, "1024x768"},   {1000, 768, "800x600"},
                 {640, 480, "800x600"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        ScreenConfigure(c.width, c.height, 0);
        // A fresh name for each case, "Joueur0", "Joueur1" and so on, because creating an existing
        // profile is refused.
        std::string name = "Joueur" + std::to_string(n++);
        ASSERT_TRUE(Create(name.c_str()));
        EXPECT_EQ(ReadFile(Users() / name / (name + ".lay")),
                  std::string("[Desktop]\r\nsize=") + c.chosen + "\r\n");
    }
}

TEST_F(ProfileStoreTest, TemplatesCopiedWritableAndMissingOnesReported) {
    // The template is made read-only to show that the copy doesn't inherit this. The profile's ini
    // has to stay writable, since the user's settings are kept in it.
    chmod((program / "ZVDEFAULT.INI").c_str(), 0444);
    ASSERT_TRUE(Create("Luciole"));
    const fs::path ini = Users() / "Luciole" / "Luciole.ini";
    EXPECT_NE(fs::status(ini).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(services::g_Shown.empty());

    // With both templates gone, creation must still succeed and report each missing copy once, the
    // ini before the layout.
    fs::remove(program / "ZVDEFAULT.INI");
    fs::remove(program / "Data" / "Layouts" / "Default(1024x768).LAY");
    ASSERT_TRUE(Create("Papillon")) << "the profile is made without its templates";
    ASSERT_EQ(services::g_Shown.size(), 2u);
    // A search from the end limited to position 0 finds the text only at the start of the message,
    // so this is a prefix test; the file's name follows it.
    EXPECT_EQ(services::g_Shown[0].rfind(Text(2124), 0), 0u);
    EXPECT_NE(services::g_Shown[0].find("Papillon.ini"), std::string::npos);
    EXPECT_NE(services::g_Shown[1].find("Papillon.lay"), std::string::npos);
    EXPECT_TRUE(fs::exists(UserFile("Papillon")));
}

// One hundred folders, P1000 to P1099, still allow one more. That makes 101, and the next creation
// is refused before its folder is made.
TEST_F(ProfileStoreTest, ProfileLimit) {
    for (int i = 0; i < 100; ++i) MakeProfileFolder("P" + std::to_string(1000 + i));
    ASSERT_TRUE(Create("Centieme")) << "100 profiles: one more is made";
    services::g_Shown.clear();
    EXPECT_FALSE(Create("Deuxcent"));
    EXPECT_EQ(LastShown(), Text(3071));
    EXPECT_FALSE(fs::exists(Users() / "Deuxcent"));
}

TEST_F(ProfileStoreTest, UserListRules) {
    // "b" and "B" must be two folders, so this test needs a file system that tells case apart.
    for (const char* name : {"b", "B", "a", "\xc3\xa9tienne", "zoe"}) MakeProfileFolder(name);
    fs::create_directories(Users() / "nofile");             // no .usr
    WriteFile(Users() / ".hidden" / ".hidden.usr", "x");    // begins with "."
    MakeProfileFolder(std::string(31, 'l'));                // the longest name
    fs::create_directories(Users() / std::string(32, 'm')); // too long for a profile
    WriteFile(Users() / std::string(32, 'm') / (std::string(32, 'm') + ".usr"), "x");
    WriteFile(Users() / "plain.usr", "x"); // a file, not a folder
    // Six names count: the five made first and the one of 31 letters. The folder without a .usr,
    // the hidden one, the one of 32 letters and the plain file are left out.
    ASSERT_EQ(ListUsers(), 6);
    // The folder's name is UTF-8 on disk and the list holds it in code page 1252, where the
    // accented letter is the single byte E9. Compared as an unsigned byte it comes after "z",
    // which puts this name last.
    const std::vector<std::string> expected = {"B", "a", "b", std::string(31, 'l'), "zoe", "\xe9tienne"};
    EXPECT_EQ(GetUserList(), expected) << "byte order";
    FreeUserList();
    EXPECT_TRUE(GetUserList().empty());
    // The list keeps "b" and "B" apart, but the existence test ignores case, so a name that
    // differs only in case counts as taken.
    EXPECT_TRUE(UserExists("ZOE"));
    EXPECT_TRUE(UserExists("\xc9TIENNE")) << "accented letters fold too";
    EXPECT_FALSE(UserExists("nofile"));

    // Adds Q100 to Q202, which makes 109 profiles against a limit of 101. In byte order "B" comes
    // before "Q" and "Q" before the small letters, so the list is "B" followed by Q100 to Q199.
    for (int i = 0; i < 103; ++i) MakeProfileFolder("Q" + std::to_string(100 + i));
    ASSERT_EQ(ListUsers(), kMaxListedUsers);
    EXPECT_EQ(GetUserList().front(), "B");
    EXPECT_EQ(GetUserList().back(), "Q199") << "the first 101 in byte order";
    EXPECT_EQ(CountUsers(), kMaxListedUsers);
}

// Takes one user through a whole session: connecting moves the ini, the record, the layout, the
// file dialog folder and the options to the profile, and disconnecting saves them and points the
// ini back to the program's data folder.
TEST_F(ProfileStoreTest, ConnectAndDisconnect) {
    ASSERT_TRUE(Create("Bob", 1700));
    // Appending keeps the settings copied from the template. The temporary stream closes at the
    // end of this statement, so the section is on disk before the user connects.
    std::ofstream(Users() / "Bob" / "Bob.ini", std::ios::app) << "[Options]\r\nBoard=2\r\n";
    // The class room's opponent's rack of the user before.
    ASSERT_NE(EnsureOpponentRackGrid(), nullptr);
    ASSERT_TRUE(ConnectUser("Bob"));
    // This points to the store's own current record, not to a copy: the change made to it below is
    // what the disconnect saves, and its name reads empty afterwards.
    UserRecord* current = GetCurrentUserRecord();
    EXPECT_STREQ(current->name, "Bob");
    EXPECT_EQ(current->playRecords[kSlotRatedClassic].rating, 1700);
    const std::string userFolder = WindowsPath(Users() / "Bob");
    EXPECT_EQ(std::string(GetCurrentIniPath()), userFolder + "\\Bob.ini");
    EXPECT_EQ(std::string(current->filePath), userFolder + "\\Bob.usr");
    EXPECT_EQ(std::string(GetCurrentLayoutFile()), userFolder + "\\Bob.lay") << "the user's layout is read";
    EXPECT_EQ(std::string(GetFileDialogFolder()), userFolder);
    EXPECT_EQ(g_UserOptions.m_nBoard, 2) << "the user's options are read";
    // The options are global, so the board choice read from Bob's ini is put back to the defaults
    // and doesn't reach later tests.
    SetDefaultOptions(g_UserOptions);
    EXPECT_EQ(GetOpponentRackGrid(), nullptr) << "the opponent's rack grid is released";

    // Changed in memory only. Reading 4 back from the file further down proves that the disconnect
    // wrote the record.
    current->playRecords[kSlotRatedClassic].wins = 4;
    ASSERT_TRUE(DisconnectUser());
    EXPECT_STREQ(current->name, "");
    // The layout is written back with the desktop it was saved on.
    EXPECT_EQ(Ini(Users() / "Bob" / "Bob.lay", "Desktop", "width"), "1024");
    EXPECT_EQ(Ini(Users() / "Bob" / "Bob.lay", "Desktop", "height"), "768");
    EXPECT_EQ(std::string(GetCurrentIniPath()), WindowsPath(program / "Data") + "\\lexadore.ini");
    // The last user's name goes to the ini in the program folder, where the profiles dialog can
    // preselect it at the next opening.
    EXPECT_EQ(Ini(program / "lexadore.ini", "settings", "LastUser"), "Bob");
    UserRecord saved;
    ASSERT_EQ(ReadUserRecord("Bob", &saved), kUserRecordRead);
    EXPECT_EQ(saved.playRecords[kSlotRatedClassic].wins, 4);
    EXPECT_FALSE(DisconnectUser()) << "nobody is connected";
}

TEST_F(ProfileStoreTest, MissingProfileFileGivesAFreshRecord) {
    // A folder without its .usr file can still be connected; the record then starts from defaults
    // and not from a file.
    fs::create_directories(Users() / "Nouveau");
    ASSERT_TRUE(ConnectUser("Nouveau"));
    const UserRecord* current = GetCurrentUserRecord();
    for (int slot = 0; slot < kPlayRecordSlots; ++slot) {
        const PlayRecord& p = PlayRecordSlot(*current, slot);
        // In a fresh record slots 3 and 4 start at 1500 and the others at 0. A created profile
        // differs, as it has its starting rating in every slot.
        EXPECT_EQ(p.rating, slot == 3 || slot == 4 ? 1500 : 0) << slot;
        EXPECT_EQ(p.bestRating, 0) << slot;
    }
    ASSERT_TRUE(DisconnectUser());
    EXPECT_EQ(fs::file_size(UserFile("Nouveau")), kUserFileFixedSize) << "the next disconnect writes it";
}

TEST_F(ProfileStoreTest, UnreadableProfileIsRefusedAndThePreviousUserStays) {
    ASSERT_TRUE(Create("Bob"));
    ASSERT_TRUE(Create("Abime"));
    ASSERT_TRUE(ConnectUser("Bob"));
    // The profile is created properly first and then overwritten with 100 bytes of "x", so the
    // refusal comes from the file's content and not from its name or folder.
    WriteFile(UserFile("Abime"), std::string(100, 'x'));
    services::g_Shown.clear();
    EXPECT_FALSE(ConnectUser("Abime"));
    EXPECT_STREQ(GetCurrentUserRecord()->name, "Bob");
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0].rfind(Text(2128), 0), 0u);
    EXPECT_EQ(ReadFile(UserFile("Abime")), std::string(100, 'x')) << "never replaced by a blank record";
    // The ini path must still be Bob's, which shows that the refusal came before any part of the
    // session was switched.
    EXPECT_EQ(std::string(GetCurrentIniPath()), WindowsPath(Users() / "Bob") + "\\Bob.ini");
}

// A profile file whose name field was damaged: it is refused with the damaged-file text naming the
// file as the system shows it, and connecting it never writes any profile's file.
TEST_F(ProfileStoreTest, RecordWhoseNameIsNotItsProfilesIsRefused) {
    struct Case {
        const char* what;
        size_t offset; // in the name field
        std::string bytes;
    } cases[] = {
        {"one byte changed: another player's name", 4, "a"},
        {"another player's name, case apart", 0, "b"},
        {"one byte changed: not a profile name", 2, ":"},
        {"a trailing full stop", 4, "."},
        {"a leading full stop", 0, "."},
        {"emptied", 0, std::string(1, '\0')},
        {"cut short", 3, std::string(1, '\0')},
        {"longer: its terminator changed", 5, "s"},
        {"a device name", 0, std::string("COM1") + '\0'},
    };
    ASSERT_TRUE(Create("Bravo", 1700));
    ASSERT_TRUE(Create("Brava", 1900));
    ASSERT_TRUE(Create("Mentor", 1500));
    // Both files are kept in memory: one to build each damaged copy from, the other to prove that
    // Brava's profile is not written.
    const std::string bravo = ReadFile(UserFile("Bravo")), brava = ReadFile(UserFile("Brava"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round ends with a disconnect, so Mentor is connected again to be the previous user
        // who must stay.
        ASSERT_TRUE(ConnectUser("Mentor"));
        std::string damaged = bravo;
        // The bytes replace as many others, so the file keeps its length and only the name
        // differs. The field starts the file: offset 4 with "a" turns "Bravo" into "Brava", offset
        // 3 with a zero byte leaves "Bra", and offset 5 overwrites the terminator.
        damaged.replace(c.offset, c.bytes.size(), c.bytes);
        WriteFile(UserFile("Bravo"), damaged);
        services::g_Shown.clear();
        UserRecord record;
        EXPECT_EQ(ReadUserRecord("Bravo", &record), kUserRecordUnreadable);
        EXPECT_FALSE(ConnectUser("Bravo"));
        EXPECT_STREQ(GetCurrentUserRecord()->name, "Mentor") << "the previous user stays";
        ASSERT_EQ(services::g_Shown.size(), 1u);
        // The fixture's path is UTF-8, while the message is in code page 1252, so the path is
        // converted before the two are compared.
        EXPECT_EQ(services::g_Shown[0], Text(2128) + " " + Utf8ToCp1252(UserFile("Bravo").string()) + ".")
            << "the file as the player knows it";
        // Disconnecting writes the current user's record. Doing it before the comparisons shows
        // that this save goes to Mentor and reaches neither of the other two files.
        ASSERT_TRUE(DisconnectUser());
        EXPECT_EQ(ReadFile(UserFile("Bravo")), damaged) << "the damaged file is left as it was";
        EXPECT_EQ(ReadFile(UserFile("Brava")), brava) << "the other player's file is untouched";
        ASSERT_EQ(ReadUserRecord("Brava", &record), kUserRecordRead);
        EXPECT_EQ(record.playRecords[kSlotRatedClassic].rating, 1900);
    }
    // With its original bytes back the profile connects, so the refusals above came from the
    // changed name alone.
    WriteFile(UserFile("Bravo"), bravo);
    ASSERT_TRUE(ConnectUser("Bravo")) << "the whole file connects";
    ASSERT_TRUE(DisconnectUser());
}

// A record is written only to the file it was read from, whatever its name became since.
TEST_F(ProfileStoreTest, RecordIsWrittenOnlyToTheFileItWasReadFrom) {
    ASSERT_TRUE(Create("Bravo", 1700));
    ASSERT_TRUE(Create("Brava", 1900));
    const std::string brava = ReadFile(UserFile("Brava"));
    UserRecord record;
    ASSERT_EQ(ReadUserRecord("Bravo", &record), kUserRecordRead);
    // Six bytes are the five letters and the terminator. The record now carries another existing
    // player's name, and writing it must fail and leave Brava's file as it was.
    std::memcpy(record.name, "Brava", 6);
    EXPECT_FALSE(WriteUserRecord(&record));
    EXPECT_EQ(ReadFile(UserFile("Brava")), brava);
    // With its own name back, the same record can be written again, so the earlier refusal did not
    // spoil it.
    std::memcpy(record.name, "Bravo", 6);
    record.age = 44;
    ASSERT_TRUE(WriteUserRecord(&record));
    ASSERT_EQ(ReadUserRecord("Bravo", &record), kUserRecordRead);
    EXPECT_EQ(record.age, 44);
}

// A save killed before its rename leaves its temporary file; the next start removes it, in the
// Users folder, the profiles' folders and their adjourned games.
TEST_F(ProfileStoreTest, LeftoversOfKilledSavesAreRemovedAtStart) {
    ASSERT_TRUE(Create("Bravo"));
    const fs::path adjourned = Users() / "Bravo" / "Parties Ajourn\xc3\xa9" "es";
    // Four leftovers in the three kinds of folder, each a file name followed by ".tmp" and six
    // letters or digits.
    const fs::path leftovers[] = {Users() / "Bravo" / "Bravo.usr.tmpAb3xZ9", Users() / "Bravo" / "Bravo.ini.tmp0a1B2c",
                                  adjourned / "Partie.LXA.tmpQ7w2Er", Users() / "lexadore.ini.tmpYoung1"};
    for (const fs::path& f : leftovers) WriteFile(f, "half a save");
    const std::string record = ReadFile(UserFile("Bravo"));
    // The result is the number of files removed. The checks after it make sure that the real
    // record, the ini and the adjourned folder remain.
    EXPECT_EQ(RemoveLeftoverSaveFiles(), 4);
    for (const fs::path& f : leftovers) EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_EQ(ReadFile(UserFile("Bravo")), record);
    EXPECT_TRUE(fs::exists(Users() / "Bravo" / "Bravo.ini"));
    EXPECT_TRUE(fs::is_directory(adjourned));
}

TEST_F(ProfileStoreTest, SwitchingUsersDropsTheRoomsGames) {
    ASSERT_TRUE(Create("Bob"));
    ASSERT_TRUE(Create("Eve"));
    ASSERT_TRUE(ConnectUser("Bob"));
    // The game is handed over to the registry; the test keeps no pointer to it and asks for it by
    // its room from here on.
    RegisterGame(new CGame(), 2);
    ASSERT_NE(GetGameOfRoom(2), nullptr);
    // Every room has been set up; the lobby is current.
    services::MakeRoomGrids(15, 7);
    services::SetCurrentRoom(kRoomLobby);
    // Marks the rooms as set up by hand, so that a flag found cleared after the switch was cleared
    // by the connection.
    for (int room = 0; room <= 4; ++room) GetRoomContext(room)->initialised = 1;
    // Eve is connected while Bob still is. The store has to end Bob's session itself, which is why
    // LastUser holds "Bob" at the end of the test.
    ASSERT_TRUE(ConnectUser("Eve"));
    EXPECT_EQ(GetGameOfRoom(2), nullptr);
    for (int room = 1; room <= 4; ++room)
        EXPECT_FALSE(GetRoomContext(room)->initialised) << room << ": set up again on its next entry";
    EXPECT_TRUE(GetRoomContext(kRoomLobby)->initialised) << "the current room is left as it is";
    // The current room and the grids are shared with the other tests, so they are given back here.
    services::SetCurrentRoom(kNoRoom);
    services::FreeRoomGrids();
    EXPECT_STREQ(GetCurrentUserRecord()->name, "Eve");
    EXPECT_EQ(Ini(program / "lexadore.ini", "settings", "LastUser"), "Bob");
}

// The answer the next modal box gives, by its button's command: the store's fixture has no
// fonts or main window for the box to be clicked. Every box's text is recorded.
int s_nBoxAnswer = IDOK;
// The answer is posted, not sent, so it waits in the queue until the box runs its message loop. A
// command with a high word of 0 reads as a button click.
void PostBoxAnswer(HWND box, const char* text, UINT, BOOL modal) {
    services::g_Shown.push_back(text);
    if (modal) PostMessageA(box, WM_COMMAND, s_nBoxAnswer, 0);
}

// A layout saved on a larger desktop than this screen is read only when the user agrees.
TEST_F(ProfileStoreTest, LayoutOfALargerDesktopIsReadOnlyWhenAccepted) {
    SetMessageBoxObserver(PostBoxAnswer);
    // The first two layouts exceed the 1024 x 768 screen by a single pixel, one in width and one
    // in height, and each must raise the question. The third is exactly the screen's size and must
    // not.
    struct Case {
        const char* desktop;
        int answer; // 0: no question
        bool connected;
        const char* recommended; // the resolution the question recommends: the layout's own
    } cases[] = {{"width=1025\r\nheight=768", IDCANCEL, false, "de 1025 x 768."},
                 {"width=1024\r\nheight=769", IDOK, true, "de 1024 x 769."},
                 {"width=1024\r\nheight=768", 0, true, ""}};
    ASSERT_TRUE(Create("Bob"));
    // A floating pane of the play room, placed differently by each case's file.
    const int slot = 1;
    const std::string key = Text(PaneLayoutKey(slot));
    ASSERT_FALSE(key.empty());
    int left = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        // The pane's left edge is 11, 12 and 13 in turn, so a position left over from an earlier
        // case can't pass for the one in this file.
        ++left;
        WriteFile(Users() / "Bob" / "Bob.lay", std::string("[Desktop]\r\n") + c.desktop + "\r\n[lexadoreroom]\r\n" +
                                                   key + "=" + std::to_string(left) + " 22 133 144 0 0\r\n");
        services::g_Shown.clear();
        s_nBoxAnswer = c.answer;
        // A refused layout makes the call return false although the user is connected, as the
        // checks below confirm. Callers that need to know who is connected must look at the
        // current record.
        EXPECT_EQ(ConnectUser("Bob"), c.connected);
        if (c.answer) {
            ASSERT_EQ(services::g_Shown.size(), 1u);
            EXPECT_EQ(services::g_Shown[0].rfind("Cette mise en page", 0), 0u) << services::g_Shown[0];
            EXPECT_NE(services::g_Shown[0].find(c.recommended), std::string::npos) << services::g_Shown[0];
        } else {
            EXPECT_TRUE(services::g_Shown.empty()) << "no question for a layout that fits";
        }
        RECT placed = {};
        ASSERT_TRUE(GetLayoutPaneRect(kRoomPlay, slot, &placed));
        EXPECT_EQ(placed.left == left, c.connected) << "the file's panes are taken only when accepted";
        EXPECT_STREQ(GetCurrentUserRecord()->name, "Bob") << "connected, with its ini, though refused";
        EXPECT_EQ(std::string(GetCurrentIniPath()), WindowsPath(Users() / "Bob") + "\\Bob.ini");
        ASSERT_TRUE(DisconnectUser());
    }
    services::PrepareShell();
}

TEST_F(ProfileStoreTest, DeletingProfiles) {
    ASSERT_TRUE(Create("Bob"));
    ASSERT_TRUE(Create("Eve"));
    // Nobody disconnects in this test, so the last user's name is written by hand.
    WritePrivateProfileString("settings", "LastUser", "Bob", WindowsPath(program / "lexadore.ini").c_str());
    EXPECT_FALSE(ProfileHasSavedGames("Bob"));
    // One saved game goes in the profile's own folder and one among the adjourned games.
    WriteFile(Users() / "Bob" / "partie.lxs", "game");
    WriteFile(Users() / "Bob" /
                  "Parties Ajourn\xc3\xa9"
                  "es" /
                  "x.ADG",
              "adjourned");
    EXPECT_TRUE(ProfileHasSavedGames("Bob"));

    ASSERT_TRUE(DeleteUserProfile("Eve"));
    EXPECT_FALSE(fs::exists(Users() / "Eve"));
    EXPECT_EQ(Ini(program / "lexadore.ini", "settings", "LastUser"), "Bob") << "another profile's name stays";
    ASSERT_TRUE(DeleteUserProfile("Bob"));
    EXPECT_FALSE(fs::exists(Users() / "Bob"));
    // An empty value, and not "(none)", is expected: the key stays in the file and just loses the
    // deleted name.
    EXPECT_EQ(Ini(program / "lexadore.ini", "settings", "LastUser"), "");
    EXPECT_TRUE(services::g_Shown.empty());
    EXPECT_FALSE(DeleteUserProfile("..")) << "no folder outside the users' is touched";
}

TEST_F(ProfileStoreTest, ForeignFolderIsLeftWithAMessage) {
    ASSERT_TRUE(Create("Bob"));
    WriteFile(Users() / "Bob" / "Photos" / "moi.png", "png");
    // Deletion reports success although the folder stays. The store removes its own files and
    // leaves the foreign "Photos" folder, which one message names.
    ASSERT_TRUE(DeleteUserProfile("Bob"));
    EXPECT_TRUE(fs::exists(Users() / "Bob" / "Photos" / "moi.png"));
    EXPECT_FALSE(fs::exists(UserFile("Bob")));
    EXPECT_FALSE(fs::exists(Users() / "Bob" /
                            "Parties Ajourn\xc3\xa9"
                            "es"));
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_NE(services::g_Shown[0].find("Photos"), std::string::npos);
    // Without its .usr file the remaining folder no longer counts as a profile.
    EXPECT_FALSE(UserExists("Bob"));
}

} // namespace
