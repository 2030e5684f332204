// The lobby window: its list formats as a table, the refill of its lists in the lobby, in a room
// and in a game from a small directory, the clicks that choose and join, the buttons that wait
// for a request under way, and the create-game dialog's most players; its pages pictured.
#include "netplay/online_lobby_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "netplay/netplay_test_support.h"
#include "netplay/network_front.h"
#include "netplay/online_session.h"
#include "netplay/online_windows_test_support.h"

namespace {

using online_test::SavePng;

// Wraps the C string so that EXPECT_EQ compares characters; two char pointers would be compared by
// address.
std::string Line(const char* text) {
    return text;
}

// Builds the byte form that LobbyGame::config holds. The writer gets a bare pointer, so the vector
// must already have its full kGameSettingsSize bytes when it is called.
std::vector<uint8_t> ConfigBytes(const GameSettings& settings) {
    std::vector<uint8_t> bytes(kGameSettingsSize);
    WriteGameSettingsBytes(settings, bytes.data());
    return bytes;
}

// texts[0] is what FormatGameInfo prints as the creator, and FormatRoomMemberLine's "**" goes to
// that same name. Null settings leave config empty. Ids follow the lobby's sign rule: a game's is
// below 0, its parent room's above 0.
std::unique_ptr<LobbyGame> MakeGame(const char* name, int32_t id, int32_t parent, int32_t max, int32_t flags,
                                    const char* host, const GameSettings* settings) {
    auto game = std::make_unique<LobbyGame>();
    game->kind = 1;
    game->name = name;
    game->groupId = id;
    game->parentId = parent;
    game->maxPlayers = max;
    game->flags = flags;
    game->texts[0] = host;
    if (settings) game->config = ConfigBytes(*settings);
    return game;
}

// The order of groups matters: the formats look at a member's last group, so {101, -7} is someone
// in game -7 and {-7, 101} someone back in the room. The list must fit the groupIds array, which
// is filled by index.
LobbyMember Member(const char* name, std::vector<int32_t> groups, uint16_t status) {
    LobbyMember m;
    m.name = name;
    m.groupCount = static_cast<int32_t>(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) m.groupIds[i] = groups[i];
    m.status = status;
    return m;
}

TEST(LobbyFormats, EachListLineAsTheWindowShowsIt) {
    char line[160];
    LobbyRoom room;
    room.name = "Salon des lettres";
    room.memberCount = 12;
    FormatRoomLine(room, line, sizeof line);
    EXPECT_EQ(Line(line), "   <Salon des lettres>   12");

    // Times are in milliseconds: the 90000 per turn is what the information box later prints as
    // 1mn30s, while the 1500000 for a whole game stays out of a turn-timed text.
    GameSettings timed = {1, kModeDuplicate, 1, 1, kTimingTurnTime, 90000, 1500000, 0};
    struct GameCase {
        const char* what;
        int32_t max, flags, members;
        const char* expected;
    } games[] = {
        {"waiting", 4, 0, 2, " \"G\"   2/4   En attente des joueurs"},
        {"full", 4, 0, 4, " \"G\"   4/4   Partie pr\xEAte"},
        {"in session: the members twice", 4, kGameInSession, 3, " \"G\"   3/3   Partie en session"},
    };
    // Both lines of a game are checked from one expected text. They differ in session: with 3
    // members and a maximum of 4, the list line says 3/3 but the state line still says (3/4).
    for (const GameCase& c : games) {
        auto game = MakeGame("G", -7, 101, c.max, c.flags, "Ana", &timed);
        FormatGameLine(*game, c.members, line, sizeof line);
        EXPECT_EQ(Line(line), c.expected) << c.what;
        // FormatGameLine takes the member count as an argument, while FormatGameStateLine has only
        // the game to read it from, so the count is stored there first.
        game->playerCount = c.members;
        FormatGameStateLine(*game, line, sizeof line);
        std::string state = "(" + std::to_string(c.members) + "/" + std::to_string(c.max) + ") ";
        // The state is cut from the expected list line after its last run of three spaces: " \"G\"
        // 2/4   En attente des joueurs" leaves "En attente des joueurs", and the whole expectation
        // becomes "(2/4) En attente des joueurs".
        EXPECT_EQ(Line(line), state + (std::string(c.expected).substr(std::string(c.expected).rfind("   ") + 3)))
            << c.what;
    }

    // The table below keeps plain pointers to this game, so it has to live until the loop is done.
    auto game = MakeGame("G", -7, 101, 4, 0, "Ana", &timed);
    struct MemberCase {
        LobbyMember member;
        const LobbyGame* game;
        const char* expected;
    } members[] = {
        {Member("Ana", {101, -7}, 0), game.get(), "Ana**"},
        {Member("Bob", {101, -7}, 0x10), game.get(), "Bob* (In Game)"},
        {Member("Cleo", {-7, 101}, 0), game.get(), "Cleo"},
        {Member("Dan", {101}, 0x02), nullptr, "Dan (In Game)"},
        {Member("Eve", {101}, 0x04), nullptr, "Eve"},
    };
    // Cleo was in the game but her last group is the room, so she gets no star. Dan's 0x02 and
    // Bob's 0x10 each hit the playing mask 0x12; Eve's 0x04 misses it and adds nothing.
    for (const MemberCase& c : members) {
        FormatRoomMemberLine(c.member, c.game, line, sizeof line);
        EXPECT_EQ(Line(line), c.expected);
    }

    PlayerInfoBlock info;
    info.standardRating = 1510;
    info.duplicateRating = 1320;
    // The same block gives 1510 or 1320 depending on the mode alone. The two cases after that
    // separate a known member without ratings, "(?)", from an unknown name, which stays bare.
    FormatGameMemberLine("Ana", true, &info, kModeStandard, line, sizeof line);
    EXPECT_EQ(Line(line), "Ana (1510)");
    FormatGameMemberLine("Ana", true, &info, kModeDuplicate, line, sizeof line);
    EXPECT_EQ(Line(line), "Ana (1320)");
    FormatGameMemberLine("Bob", true, nullptr, kModeStandard, line, sizeof line);
    EXPECT_EQ(Line(line), "Bob (?)");
    FormatGameMemberLine("Zed", false, nullptr, kModeStandard, line, sizeof line);
    EXPECT_EQ(Line(line), "Zed");

    char text[512];
    FormatGameInfo(*game, text, sizeof text);
    // The literals are split after \xE9 because a hex escape takes every hex digit that follows:
    // the a of "ateur" and the e of "classée" would otherwise become part of the character code.
    EXPECT_EQ(Line(text), "Cr\xE9" "ateur:    Ana\r\nPartie class\xE9" "e\r\nType de la partie:    Duplicate\r\n"
                          "Control du temps: 1mn30s / tour\r\n");
    // Here the whole-game time is the one shown: 1530000 ms is 1530 s, or 25mn30s, and the 30000
    // per turn must not appear.
    GameSettings perGame = {0, kModeStandard, 0, 1, kTimingGameTime, 30000, 1530000, 0};
    game->config = ConfigBytes(perGame);
    FormatGameInfo(*game, text, sizeof text);
    EXPECT_NE(Line(text).find("Partie non class\xE9" "e\r\nType de la partie:    Standard\r\n"
                              "Control du temps: 25mn30s / partie\r\n"),
              std::string::npos);
    // The times and the timing kind stay set, so this shows that a cleared timedGame alone makes
    // the text "libre".
    perGame.timedGame = 0;
    game->config = ConfigBytes(perGame);
    FormatGameInfo(*game, text, sizeof text);
    EXPECT_NE(Line(text).find("Control du temps: libre\r\n"), std::string::npos);
    game->config.clear();
    FormatGameInfo(*game, text, sizeof text);
    EXPECT_EQ(Line(text), "Cr\xE9" "ateur:    Ana\r\n") << "no settings: the creator alone";
    FormatMemberRatings(info, text, sizeof text);
    EXPECT_EQ(Line(text), "Classement Standard : 1510\r\nClassement Duplicate : 1320\r\n");
}

// A lobby of two French rooms and an English one; room 101 holds Ana's waiting game and an
// empty game; every member is known lobby-wide with ratings.
class LobbyWindowTest : public net_test::OnlineWindowsFixture {
protected:
    // A fatal failure in the base SetUp only leaves that function, so it is asked for before
    // anything here builds on it. The lists are reset first because what the last refill showed
    // outlives a single test.
    void SetUp() override {
        OnlineWindowsFixture::SetUp();
        if (HasFatalFailure()) return;
        ResetLobbyLists();
        AddRoom("Salon des lettres", 101, 1, 3);
        AddRoom("Le Duplicate", 102, 1, 0);
        AddRoom("Word Lovers", 103, 0, 5);
        GameSettings settings = {1, kModeStandard, 1, 1, kTimingGameTime, 180000, 1500000, 0};
        directory.AddGame(MakeGame("Partie de Ana", -7, 101, 2, 0, "Ana", &settings));
        directory.AddGame(MakeGame("Vide", -8, 101, 2, 0, "Zed", &settings));
        // Ana joins the room and then the game, which makes the game her last group; that order
        // gives her the "**" in the room's member list.
        for (const char* name : {"Ana", "Bob", "Cleo"}) Join(name, 101);
        Join("Ana", -7);
        view.directory = &directory;
        view.players = &players;
        view.language = 1;
        view.userName = "Bob";
        window = CreateLobbyWindow(GetModuleHandleA(nullptr), main);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
    }
    // The window goes while the directory and member list it was filled from still exist, since
    // the fixture's members are destroyed after TearDown. Clearing g_OnlineActions drops callbacks
    // that point into a finished test's locals.
    void TearDown() override {
        if (window) DestroyWindow(window);
        ResetLobbyLists();
        g_OnlineActions = {};
        OnlineWindowsFixture::TearDown();
    }
    void AddRoom(const char* name, int32_t id, int32_t language, int32_t members) {
        auto room = std::make_unique<LobbyRoom>();
        room->name = name;
        room->groupId = id;
        room->language = language;
        room->memberCount = members;
        directory.AddRoom(std::move(room));
    }
    // Enters the member in both places the lists read: the directory's group and the lobby-wide
    // players. Ratings come from the first letter's code, so they can be told apart: Ana gets 1400
    // + 65 = 1465 and 1265, Bob 1466 and 1266.
    void Join(const char* name, int32_t group) {
        LobbyGroup* node = directory.FindGroup(group);
        directory.AddMemberToGroup(name, group, node ? node->parentId : 0);
        auto data = std::make_unique<PlayerInfoData>();
        data->info.standardRating = 1400 + name[0];
        data->info.duplicateRating = 1200 + name[0];
        players.AddMember(name, std::move(data), group);
    }
    std::vector<std::string> Lines(int control) { return online_test::ListLines(GetDlgItem(window, control)); }
    std::string Text(int control) { return online_test::ControlText(window, control); }
    // LB_SETCURSEL moves the selection without notifying the parent, so the notification a real
    // click causes is sent by hand. SendMessage returns after it is handled, which lets a test
    // check the result at once.
    void Click(int line, int code) {
        SendDlgItemMessageA(window, kLobbyGroups, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kLobbyGroups, code),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, kLobbyGroups)));
    }
    // The buttons belong to the page, not to the lobby window, so the command goes to the page's
    // own procedure.
    void Press(int page, int button) {
        HWND p = GetLobbyPage(page);
        SendMessageA(p, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(p, button)));
    }
    LobbyDirectory directory;
    CMemberList players;
    LobbyView view;
    HWND window = nullptr;
};

TEST_F(LobbyWindowTest, TheLobbyListsTheRoomsOfThePlayersLanguageAndAClickListsMembers) {
    RefreshLobbyLists(view);
    ShowLobbyPage(kLobbyPageRooms);
    EXPECT_EQ(Lines(kLobbyGroups), (std::vector<std::string>{"   <Salon des lettres>   3", "   <Le Duplicate>   0"}))
        << "Word Lovers speaks another language";
    // Ana is in a room and in a game but counts once, hence 3 and not 4.
    EXPECT_EQ(Text(kLobbyStatus), "Il y a 3 membre(s)");
    EXPECT_EQ(Text(kLobbyGroupsTitle), "Les salles");
    Click(0, LBN_SELCHANGE);
    EXPECT_EQ(Lines(kLobbyMembers), (std::vector<std::string>{"Ana", "Bob", "Cleo"}));
    EXPECT_EQ(g_Online.connectState.load(), kOnlineIdle) << "a single click only lists";
    SavePng("06-lobby-rooms", window);
    Click(0, LBN_DBLCLK);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineJoin);
    // An assertion that stops the test, as the next line reads through the pointer.
    ASSERT_NE(g_pSelectedGroup, nullptr);
    EXPECT_EQ(g_pSelectedGroup->groupId, 101);
}

TEST_F(LobbyWindowTest, ARoomListsItsGamesWithMembersAndMarksTheSelectedGamesPlayers) {
    view.groupId = 101;
    RefreshLobbyLists(view);
    ShowLobbyPage(kLobbyPageRoom);
    EXPECT_EQ(Text(kLobbyGroupsTitle), "Salle : Salon des lettres");
    EXPECT_EQ(Lines(kLobbyGroups), std::vector<std::string>{" \"Partie de Ana\"   1/2   En attente des joueurs"})
        << "the game without members is not listed";
    // The status counts both games of the room, including the empty one that the list leaves out.
    EXPECT_EQ(Text(kLobbyStatus), "Il y a 2 partie(s), 3 membre(s)");
    Click(0, LBN_SELCHANGE);
    EXPECT_EQ(Lines(kLobbyMembers), (std::vector<std::string>{"Ana**", "Bob", "Cleo"}));
    EXPECT_NE(Text(kLobbyGameInfo).find("Cr\xE9" "ateur:    Ana"), std::string::npos);
    SendDlgItemMessageA(window, kLobbyMembers, LB_SETCURSEL, 1, 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kLobbyMembers, LBN_SELCHANGE), 0);
    EXPECT_EQ(Text(kLobbyMemberInfo), "Classement Standard : 1466\r\nClassement Duplicate : 1266\r\n");
    SavePng("07-lobby-room", window);
    // The join button: without a line the refusal, with one the join.
    SendDlgItemMessageA(window, kLobbyGroups, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Press(kLobbyPageRoom, kLobbyJoinGame);
    // Fatal on purpose: back() on an empty vector is undefined.
    ASSERT_FALSE(services::g_Shown.empty());
    EXPECT_EQ(services::g_Shown.back(), "Vous devez d'abord choisir une partie");
    SendDlgItemMessageA(window, kLobbyGroups, LB_SETCURSEL, 0, 0);
    Press(kLobbyPageRoom, kLobbyJoinGame);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineJoin);
    // A request under way: the buttons wait.
    Press(kLobbyPageRoom, kLobbyLeaveRoom);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineJoin);
    // The pending request is ended by hand, after which the very press that was ignored above
    // takes effect.
    g_Online.connectState = kOnlineIdle;
    Press(kLobbyPageRoom, kLobbyLeaveRoom);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineLeave);
}

TEST_F(LobbyWindowTest, AGameShowsItsStateAndItsMembersRatingsAndTheHostKicks) {
    // Bob must join before the refill: the second member fills the game of two, which turns its
    // state into "Partie prête".
    Join("Bob", -7);
    view.groupId = -7;
    RefreshLobbyLists(view);
    ShowLobbyPage(kLobbyPageOwnGame);
    EXPECT_EQ(Text(kLobbyGroupsTitle), "Partie : Partie de Ana");
    EXPECT_EQ(Lines(kLobbyGroups), std::vector<std::string>{"(2/2) Partie pr\xEAte"});
    EXPECT_EQ(Lines(kLobbyMembers), (std::vector<std::string>{"Ana (1465)", "Bob (1466)"}));
    SavePng("08-lobby-own-game", window);
    std::vector<std::string> kicked;
    // A lambda without captures can use a static but not the local vector, so it reaches the
    // vector through this pointer. TearDown clears the action once the test is over.
    static std::vector<std::string>* s_kicked = &kicked;
    g_OnlineActions.kickPlayer = [](const LobbyMember* member) { s_kicked->push_back(member->name); };
    Press(kLobbyPageOwnGame, kLobbyKick);
    EXPECT_EQ(services::g_Shown.back(), "S\xE9lectionnez le joueur \xE0 \xE9jecter");
    SendDlgItemMessageA(window, kLobbyMembers, LB_SETCURSEL, 0, 0);
    Press(kLobbyPageOwnGame, kLobbyKick);
    EXPECT_EQ(services::g_Shown.back(), "Vous ne pouvez pas vous \xE9jecter vous-m\xEAme");
    SendDlgItemMessageA(window, kLobbyMembers, LB_SETCURSEL, 1, 0);
    // The answer has to be queued before the press, because the question is asked and answered
    // while Press is still running.
    services::g_Answers.push_back(IDYES);
    Press(kLobbyPageOwnGame, kLobbyKick);
    EXPECT_EQ(services::g_Shown.back(), "Voulez-vous rejeter Bob ?");
    EXPECT_EQ(kicked, std::vector<std::string>{"Bob"});
    Press(kLobbyPageOwnGame, kLobbyStartGame);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineHostStart);
}

// Inside the modal dialog: 17 players asked for a standard game.
void CALLBACK AskSeventeen(HWND, UINT, UINT_PTR timer, DWORD) {
    // The timer may fire before the dialog is up; such a call returns with the timer still running
    // and the next one tries again. Once the dialog is visible the timer is killed first, so the
    // steps run once.
    HWND dialog = FindWindowA(nullptr, "Cr\xE9" "er Partie");
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    // 32 characters, 10 more than the name field keeps; the test expects the first 22.
    SetDlgItemTextA(dialog, 1308, "Une partie au nom bien trop long");
    CheckRadioButton(dialog, kPageStandardRadio, kPageDuplicateRadio, kPageStandardRadio);
    // CheckRadioButton only changes the marks and sends no click, so the dialog is told of the
    // mode by hand.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kPageStandardRadio, BN_CLICKED), 0);
    // MAKELONG(2, 17) puts the minimum in the low word and the maximum in the high one; the range
    // is widened to 17 before that value is set.
    SendDlgItemMessageA(dialog, 1310, SKLR_MSG_SPIN_RANGE, static_cast<WPARAM>(-1), MAKELONG(2, 17));
    SendDlgItemMessageA(dialog, 1310, SKLR_MSG_SPIN_SET, 17, 0);
    SavePng("13-create-game", dialog);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(LobbyWindowTest, AStandardGameAskedForSeventeenIsCreatedForFour) {
    view.groupId = 101;
    RefreshLobbyLists(view);
    ShowLobbyPage(kLobbyPageRoom);
    // Press does not return until the modal dialog closes, so the timer has to be running
    // beforehand. With no window of its own, its callback is called by whichever message loop the
    // thread runs, here the dialog's.
    SetTimer(nullptr, 0, 50, AskSeventeen);
    Press(kLobbyPageRoom, kLobbyCreateGame);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineCreateGame);
    EXPECT_EQ(g_OnlineCreateChoice.maxPlayers, 4);
    EXPECT_EQ(std::string(g_OnlineCreateChoice.name), "Une partie au nom bien") << "22 characters";
    EXPECT_EQ(g_OnlineCreateChoice.settings.mode, kModeStandard);
    // The enabled state of the network windows is global, so it is put back for the tests that
    // follow.
    ResetNetUiEnabled();
}

} // namespace
