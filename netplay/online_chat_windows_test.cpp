// The smaller online windows: the terms of use accepted and refused, the progress box with its
// log and its cancel, an information message shown until its box is ticked, the ladder page's
// address handed to the opener, and the friend page's time stamp checked; each window pictured.
#include "netplay/online_chat_windows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "netplay/netplay_test_support.h"
#include "netplay/network_front.h"
#include "netplay/network_session.h"
#include "netplay/online_front.h"
#include "netplay/online_handlers.h"
#include "netplay/online_lobby_window.h"
#include "netplay/online_session.h"
#include "netplay/online_windows_test_support.h"
#include "platform/win32/process.h"
#include "platform/win32/profile.h"
#include "view/board_window.h"
#include "view/room_buttons.h"

namespace {

using online_test::ControlText;
using online_test::ListLines;
using online_test::SavePng;

// Each test starts and ends from the same lock state and leaves no progress box or information
// window behind. The tests below compare g_nNetUiLocks with exact values such as 0 and 1, so a
// lock kept from one test would make the next one fail.
class OnlineWindows : public net_test::OnlineWindowsFixture {
protected:
    void SetUp() override {
        OnlineWindowsFixture::SetUp();
        ResetNetUiEnabled();
    }
    void TearDown() override {
        ResetNetUiEnabled();
        // The progress box test ends with a box still open and relies on this call to close it.
        // The windows go first, then the base fixture is torn down.
        CloseProgressBox();
        if (g_Online.infoWnd) DestroyWindow(g_Online.infoWnd);
        OnlineWindowsFixture::TearDown();
    }
};

// The answer inside the modal loop: the dialog pictured, then the button.
int s_TermsButton = 0;
// Filled from inside the timer callback, because the dialog has already ended when
// RunTermsOfUseDialog returns and its control can no longer be read.
std::string s_TermsText;
// RunTermsOfUseDialog blocks in its own message loop, so the answer has to come from a timer that
// this loop dispatches. A tick that finds no visible dialog returns with the timer still running,
// and the next tick, about 50 ms later, tries again.
void CALLBACK AnswerTheTerms(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowA(nullptr, "Conditions d'utilisation");
    if (!dialog || !IsWindowVisible(dialog)) return;
    // SetTimer without a window makes up its own timer id, so the id passed to the callback is the
    // one to kill. It is killed before the click: a timer left over from the first pass would also
    // fire in the second pass's dialog.
    KillTimer(nullptr, timer);
    s_TermsText = ControlText(dialog, kTermsText);
    if (s_TermsButton == kTermsAccept) SavePng("01-terms", dialog);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(s_TermsButton, BN_CLICKED), 0);
}

TEST_F(OnlineWindows, TheTermsOfUseAreAcceptedOrRefusedByTheirButtons) {
    for (int button : {kTermsAccept, kTermsRefuse}) {
        s_TermsButton = button;
        // The timer must be set before the next call, which does not return until a button ends
        // the dialog. The dialog's result is the id of the button pressed, so the same value
        // serves as input and as expected result.
        SetTimer(nullptr, 0, 50, AnswerTheTerms);
        EXPECT_EQ(RunTermsOfUseDialog(GetModuleHandleA(nullptr), main), button);
    }
    EXPECT_EQ(s_TermsText, OnlineTermsOfUse());
    EXPECT_NE(s_TermsText.find("J'accepte"), std::string::npos);
}

TEST_F(OnlineWindows, TheProgressBoxLogsStatusLinesAndItsCancelIsReadLater) {
    EXPECT_EQ(NetStatusLog("%s", "nothing"), -1) << "no box";
    // A plain STATIC popup plays the login window. It is stored in g_Online.loginWnd before the
    // box is shown because the box for the login state takes that window as its parent and
    // disables it.
    HWND login = CreateWindowExA(0, "STATIC", "login", WS_POPUP | WS_VISIBLE, 300, 200, 300, 200, main, nullptr,
                                 nullptr, nullptr);
    g_Online.loginWnd = login;
    ShowProgressBox(kOnlineLogin);
    HWND box = g_Online.progressBox;
    ASSERT_NE(box, nullptr);
    // \xE0 is the single byte for the accented a in the Western code page, the form in which the
    // controls hold their text. The space after it ends the hex escape.
    EXPECT_EQ(ControlText(box, kProgressText), "Connexion \xE0 Orvnet en cours...");
    EXPECT_FALSE(IsWindowEnabled(login)) << "the box holds its parent";
    EXPECT_EQ(g_nNetUiLocks, 1);
    NetStatusLog("%s", NetText(2));
    // The second line has two arguments, a string and a number, so the format is put to use. With
    // the line before it the log holds two entries, the older one at index 0.
    NetStatusLog("%s %d", "ligne", 2);
    HWND log = GetDlgItem(box, kProgressLog);
    ASSERT_EQ(SendMessageA(log, LB_GETCOUNT, 0, 0), 2);
    char line[128] = {};
    SendMessageA(log, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "Connexion au serveur de salles");
    SavePng("04-progress", box);
    // Cancel closes the box at once, enables the parent again and gives back the lock, but
    // g_Online.progressCancelled stays set. Code that looks later can therefore still learn of the
    // cancel when the box is gone.
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(kProgressCancel, BN_CLICKED), 0);
    EXPECT_TRUE(g_Online.progressCancelled);
    EXPECT_EQ(g_Online.progressBox, nullptr);
    EXPECT_TRUE(IsWindowEnabled(login));
    EXPECT_EQ(g_nNetUiLocks, 0);
    DestroyWindow(login);
    ShowProgressBox(kOnlineJoin, true);
    ASSERT_NE(g_Online.progressBox, nullptr);
    EXPECT_EQ(ControlText(g_Online.progressBox, kProgressText), "Vous rejoignez la partie...");
    EXPECT_FALSE(g_Online.progressCancelled) << "a new box clears the flag";
}

TEST_F(OnlineWindows, AnInformationMessageShowsUntilItsBoxIsTicked) {
    ShowInfoMessageOnce(2, "Salle des As");
    HWND info = g_Online.infoWnd;
    ASSERT_NE(info, nullptr);
    // rfind with start position 0 can match only at index 0, so this tests how the text begins: 0
    // means the prefix is there, npos that it is not. The prefix includes the room name, which
    // shows that the argument went into the message.
    EXPECT_EQ(ControlText(info, kInfoText).rfind("Bienvenue dans la salle \"Salle des As\"! Vous pouvez maintenant", 0), 0u);
    SavePng("05-information", info);
    SendMessageA(info, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(g_Online.infoWnd, nullptr);
    // The default 7 is a value the dialog does not write. Reading 0 therefore proves that OK
    // stored an unticked state, where a missing key would give 7.
    EXPECT_EQ(GetPrivateProfileIntA("settings", "orvnet_lobby_welcome", 7, GetCurrentIniPath()), 0u);
    ShowInfoMessageOnce(2, "Salle des As");
    ASSERT_NE(g_Online.infoWnd, nullptr) << "not ticked: it shows again";
    // CheckDlgButton changes the box without sending a click notification, so the dialog has to
    // read the state when OK is pressed. Only then does the key become 1.
    CheckDlgButton(g_Online.infoWnd, kInfoNeverAgain, BST_CHECKED);
    SendMessageA(g_Online.infoWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(GetPrivateProfileIntA("settings", "orvnet_lobby_welcome", 7, GetCurrentIniPath()), 1u);
    ShowInfoMessageOnce(2, "Salle des As");
    EXPECT_EQ(g_Online.infoWnd, nullptr) << "ticked once: never again";
    EXPECT_EQ(g_nNetUiLocks, 0);
}

TEST_F(OnlineWindows, TheLadderPageGoesToTheOpenerWithTheAliasEncoded) {
    char address[512];
    // The space becomes %20 and the ampersand %26; a bare ampersand would end the alias and begin
    // another parameter. Language 1 gives eventid=1 and lan=fr, while the next call's language 0
    // gives eventid=0 and lan=en.
    FormatLadderAddress("Jo Ana&b", 1, address, sizeof address);
    EXPECT_STREQ(address, "http://127.0.0.1/index.asp?gamename=LEXADORE2005&eventid=1&lan=fr&SELECT_ALIAS=EXACT"
                          "&INPUT_ALIAS=Jo%20Ana%26b");
    FormatLadderAddress("Bob", 0, address, sizeof address);
    EXPECT_NE(std::string(address).find("eventid=0&lan=en&"), std::string::npos) << address;
    // The host is a setting (in a registry of the test's own); one that is no host name is not
    // put into the address.
    const char* oldConfig = getenv("XDG_CONFIG_HOME");
    // The value is copied before setenv runs, since changing the environment may invalidate the
    // pointer from getenv. Afterwards oldConfig is only tested for null, to tell a variable that
    // was unset from one that was empty.
    std::string keptConfig = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", (m_Folder / "config").c_str(), 1);
    struct HostCase {
        const char* value;
        const char* start;
    } hosts[] = {{"ladder.example.org", "http://ladder.example.org/index.asp?"},
                 {"evil.example/x?y=", "http://127.0.0.1/index.asp?"},
                 {"a b", "http://127.0.0.1/index.asp?"}};
    // The first value is a plain host name and is used. The second carries a slash and a query,
    // the third a space, and both fall back to the loopback address. Each pass overwrites the
    // value of the one before.
    for (const HostCase& c : hosts) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kNetRegistryKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        // The size of a REG_SZ value counts the terminating null, hence the + 1.
        RegSetValueExA(key, "LadderHost", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.value),
                       DWORD(std::strlen(c.value) + 1));
        RegCloseKey(key);
        FormatLadderAddress("Bob", 0, address, sizeof address);
        EXPECT_EQ(std::string(address).rfind(c.start, 0), 0u) << c.value << ": " << address;
    }
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kNetRegistryKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    // The value is deleted while XDG_CONFIG_HOME still points at the test's folder. Once the
    // variable is restored, the same call would reach the user's own settings instead.
    RegDeleteValueA(key, "LadderHost");
    RegCloseKey(key);
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // A recording opener: it writes its one argument to a file.
    std::string record = (m_Folder / "opened.txt").string();
    std::string opener = (m_Folder / "opener").string();
    {
        // The inner block closes the stream before the script is started. That writes out the
        // buffered text, and a file still open for writing cannot be executed on Linux.
        std::ofstream script(opener);
        // The script writes to a temporary name and then renames it. The loop below waits only for
        // the file to exist, so without the rename it could read a record that is still empty or
        // half written.
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << ".tmp' && mv '" << record << ".tmp' '" << record
               << "'\n";
    }
    chmod(opener.c_str(), 0700);
    SetDocumentOpener(opener.c_str());
    OpenLadderPage("Bob");
    // The opener runs as a process of its own, so its record may appear after OpenLadderPage
    // returns. The wait is at most 500 times 10 ms, about 5 seconds; if no file comes, the text
    // read is empty and the comparison fails.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SetDocumentOpener(nullptr);
    std::ifstream in(record);
    std::string opened((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // OpenLadderPage takes no language argument, so the expected address is built with the current
    // user's language.
    FormatLadderAddress("Bob", GetCurrentUserLanguage(), address, sizeof address);
    EXPECT_EQ(opened, address);
}

TEST(FriendPageTime, OnlyAValidStampIsWrittenAsAsctimeWould) {
    char text[64];
    // The 13 digits are years since 1900 (three digits), month from 0, day, hour, minute and
    // second (two each). 126 11 11 15 09 30 gives 2026, December, the 11th, 15:09:30. The weekday
    // is not in the stamp and has to be worked out; the newline at the end is asctime's.
    ASSERT_TRUE(FormatPageTime("1261111150930", text, sizeof text));
    EXPECT_STREQ(text, "Fri Dec 11 15:09:30 2026\n");
    ASSERT_TRUE(FormatPageTime("1000129000000", text, sizeof text)) << "a leap day";
    EXPECT_STREQ(text, "Tue Feb 29 00:00:00 2000\n");
    // In order: month 12 where 11 is the last, day 32, day 0, hour 24, minute 60, 29 February in
    // 2001, which is no leap year, then 11 digits, 14 digits, a letter among the digits, and an
    // empty string.
    const char* bad[] = {"1261215093007", "1260132093007", "1260100093007", "1261111240000", "1261111006000",
                         "1010129000000", "12611150930",   "12611150930077", "12611x5093007", ""};
    for (const char* stamp : bad) {
        EXPECT_FALSE(FormatPageTime(stamp, text, sizeof text)) << stamp;
    }
    EXPECT_FALSE(FormatPageTime(nullptr, text, sizeof text));
}

} // namespace

namespace {

// What the windows asked of the client.
std::vector<std::string> s_Asked;

// The entries of g_OnlineActions are replaced by recorders, so a test can compare the exact
// requests and their order without a client. The lists behind the view are members of the fixture
// and outlive the windows, which TearDown destroys.
class ChatAndFriends : public OnlineWindows {
protected:
    void SetUp() override {
        OnlineWindows::SetUp();
        s_Asked.clear();
        m_SavedGroup = g_iCurrentGroupId;
        // The recorders capture nothing, so they write to the file-level s_Asked, which is why
        // SetUp has to empty it for each test.
        g_OnlineActions.sayToRoom = [](const char* text) { s_Asked.push_back(std::string("say ") + text); };
        g_OnlineActions.deleteFriend = [](const char* name) { s_Asked.push_back(std::string("delete ") + name); };
        g_OnlineActions.addFriend = [](const char* name) { s_Asked.push_back(std::string("add ") + name); };
        g_OnlineActions.ignorePlayer = [](const char* name) { s_Asked.push_back(std::string("ignore ") + name); };
        // Only the length of the text is recorded, after the member's name: the 15 characters of
        // "Oui, vers 21 h." sent to Ana become "page Ana 15".
        g_OnlineActions.pagePlayer = [](const LobbyMember* member, const char* text) {
            s_Asked.push_back("page " + member->name + " " + std::to_string(std::strlen(text)));
        };
        AddFriend("Ana", 8);
        AddFriend("Cleo", 1);
        // Bob is in the lobby list and is also the view's user name, so the player list on the
        // manage page must leave him out and show Ana and Dan.
        for (const char* name : {"Bob", "Ana", "Dan"}) players.AddMember(name, nullptr, 101);
        ignored.AddMember("Zed", nullptr, 0);
        messages.AddLine("Ana", "Ana", 0, 0, "On joue ce soir ?");
        view.friends = &friends;
        view.ignored = &ignored;
        view.players = &players;
        view.messages = &messages;
        view.serviceUp = true;
        view.userName = "Bob";
    }
    void TearDown() override {
        if (g_Online.friendsWnd) DestroyWindow(g_Online.friendsWnd);
        if (g_Online.lobbyChatWnd) DestroyWindow(g_Online.lobbyChatWnd);
        if (g_Online.lobbyWnd) DestroyWindow(g_Online.lobbyWnd);
        g_OnlineActions = {};
        g_iCurrentGroupId = m_SavedGroup;
        OnlineWindows::TearDown();
    }
    void AddFriend(const char* name, uint16_t status) {
        auto record = std::make_unique<FriendRecord>();
        record->status = status;
        // The list takes over the record through the moved pointer, so the status has to be set
        // before this call.
        friends.AddMember(name, std::move(record), 0);
    }
    void Click(HWND window, int button) {
        // A real button click carries the control's handle in lParam, so it is passed here too.
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
    }
    CMemberList friends, ignored, players;
    ChatLineList messages;
    FriendsView view;
    int32_t m_SavedGroup = 0;
};

TEST_F(ChatAndFriends, TheLobbyChatSaysALineOnlyInARoomWithTheChatUp) {
    HWND chat = CreateLobbyChatWindow(GetModuleHandleA(nullptr), main);
    ASSERT_NE(chat, nullptr);
    ShowWindow(chat, SW_SHOW);
    // A static variable can be read by the lambda without a capture, so the test can switch the
    // chat on between two clicks while the same function stays installed.
    static bool s_up = false;
    g_OnlineActions.chatAvailable = [] { return s_up; };
    SetDlgItemTextA(chat, kChatInput, "Bonjour la salle");
    g_iCurrentGroupId = 101;
    Click(chat, kChatSend);
    EXPECT_EQ(services::g_Shown.back(), "Serveur de dialogue non disponible") << "even in a room";
    s_up = true;
    g_iCurrentGroupId = 0;
    Click(chat, kChatSend);
    EXPECT_EQ(services::g_Shown.back(), "Vous devez d'abord rejoindre une salle");
    EXPECT_TRUE(s_Asked.empty());
    g_iCurrentGroupId = 101;
    Click(chat, kChatSend);
    EXPECT_EQ(s_Asked, std::vector<std::string>{"say Bonjour la salle"});
    EXPECT_EQ(ControlText(chat, kChatInput), "") << "the input is emptied";
    Click(chat, kChatSend);
    EXPECT_EQ(s_Asked.size(), 1u) << "an empty input says nothing";
    SetDlgItemTextA(chat, kLobbyChatBox, "Ana: Bonjour\r\nBob: Bonjour la salle\r\n");
    SavePng("09-lobby-chat", chat);
}

// Enter in the chat's input, passed through the lobby's dialog filter as the main loop does,
// says the line as "Envoyer" does; Enter in an empty input says nothing.
TEST_F(ChatAndFriends, EnterInTheLobbyChatsInputSaysTheLineAsEnvoyerDoes) {
    HWND chat = CreateLobbyChatWindow(GetModuleHandleA(nullptr), main);
    ASSERT_NE(chat, nullptr);
    ShowWindow(chat, SW_SHOW);
    g_OnlineActions.chatAvailable = [] { return true; };
    g_iCurrentGroupId = 101;
    HWND input = GetDlgItem(chat, kChatInput);
    // One key press reaches the filter as two messages, the key down and then the character, as
    // the main loop would deliver them after translation. Together they must say the line once.
    // The focus is put on the input first.
    auto pressEnter = [&] {
        SetFocus(input);
        MSG down = {};
        down.hwnd = input;
        down.message = WM_KEYDOWN;
        down.wParam = VK_RETURN;
        EXPECT_TRUE(LobbyDialogFilter(&down)) << "the filter takes the key";
        MSG typed = down;
        typed.message = WM_CHAR;
        typed.wParam = '\r';
        LobbyDialogFilter(&typed);
    };
    SetWindowTextA(input, "Bonne partie");
    pressEnter();
    EXPECT_EQ(s_Asked, std::vector<std::string>{"say Bonne partie"});
    EXPECT_EQ(ControlText(chat, kChatInput), "") << "the input is emptied";
    pressEnter();
    EXPECT_EQ(s_Asked.size(), 1u) << "an empty input says nothing";
    SetWindowTextA(input, "Encore une");
    pressEnter();
    EXPECT_EQ(s_Asked, (std::vector<std::string>{"say Bonne partie", "say Encore une"}));
}

// Where a new profile's layout for a screen size puts an online pane: its left and top, from the
// "[onlineroom]" section of the template the build writes ("" when the key is missing).
RECT LayoutPlace(const std::string& size, const std::string& key) {
    std::ifstream in(std::string(LEXADORE_BINARY_DIR) + "/dist/Data/Layouts/Default(" + size + ").LAY");
    std::string line;
    bool inRoom = false;
    RECT place = {-1, -1, -1, -1};
    while (std::getline(in, line)) {
        // A file with Windows line ends leaves a carriage return on each line, which would make
        // the comparison with "[onlineroom]" fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Every section header sets or clears the flag, so the same key in another section is
        // passed over.
        if (!line.empty() && line[0] == '[') inRoom = line == "[onlineroom]";
        if (!inRoom || line.rfind(key + "=", 0) != 0) continue;
        int left = -1, top = -1;
        // Both numbers must be read, else the place keeps its -1, which the caller takes as
        // missing. Right and bottom are left at 0 because the layout's size is not used: the
        // caller measures the built window.
        if (std::sscanf(line.c_str() + key.size() + 1, "%d %d", &left, &top) == 2) place = {left, top, 0, 0};
    }
    return place;
}

// On each screen size a new profile's layout is made for, the lobby, its chat and the friends list
// (fixed-size panes: each keeps the size it is built with) stand wholly inside the room window
// (4 pixels in from the sides, 46 from the top, 24 from the bottom), the lobby at the top left,
// and none over another where the screen has the room (not on 800 x 600). The friends and chat
// buttons, on the board window that fills the room, stand in the Menu button's row left of it, in
// that order, apart, and over none of the panes where those stand apart.
TEST_F(ChatAndFriends, EachScreenSizesOnlinePanesStandInsideTheRoomApart) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND lobby = CreateLobbyWindow(instance, main);
    HWND chat = CreateLobbyChatWindow(instance, main);
    HWND friends = CreateFriendsWindow(instance, main);
    ASSERT_TRUE(lobby && chat && friends);
    struct Pane {
        const char* key;
        HWND window;
    };
    const Pane panes[] = {{"ORVNET LOBBY", lobby}, {"ORVNET CHAT", chat}, {"ORVNET LISTE D'AMIS", friends}};
    struct Screen {
        const char* size;
        int width, height;
        bool apart;
    };
    const Screen screens[] = {{"800x600", 800, 600, false}, {"1024x768", 1024, 768, true},
                              {"1280x1024", 1280, 1024, true}, {"1600x1200", 1600, 1200, true}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.size);
        // For 800 x 600 this gives 4, 46, 796, 576, a room of 792 by 530 pixels.
        const RECT room = {4, 46, screen.width - 4, screen.height - 24};
        std::vector<RECT> shown;
        for (const Pane& pane : panes) {
            RECT built, place = LayoutPlace(screen.size, pane.key);
            ASSERT_GE(place.left, 0) << pane.key << " has a place";
            GetWindowRect(pane.window, &built);
            RECT at = {place.left, place.top, place.left + built.right - built.left,
                       place.top + built.bottom - built.top};
            EXPECT_TRUE(at.left >= room.left && at.top >= room.top && at.right <= room.right &&
                        at.bottom <= room.bottom)
                << pane.key << " at " << at.left << "," << at.top << " to " << at.right << "," << at.bottom;
            // The apart flag is part of the loop condition, so on 800 x 600 no pair is compared.
            // Panes that only share an edge pass, since IntersectRect reports an overlap only when
            // the common area is not empty.
            for (size_t i = 0; screen.apart && i < shown.size(); ++i) {
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &shown[i], &at)) << pane.key << " over " << panes[i].key;
            }
            shown.push_back(at);
        }
        EXPECT_EQ(shown[0].left, room.left) << "the lobby at the left";
        EXPECT_EQ(shown[0].top, room.top) << "the lobby at the top";

        HWND savedBoard = g_hBoardWnd;
        // CreateMenuButton takes no parent, so the board window is supplied through the global
        // g_hBoardWnd. This one covers exactly the room, so each screen size gives the buttons a
        // different row to stand in.
        g_hBoardWnd = CreateWindowExA(0, "STATIC", "board", WS_POPUP | WS_VISIBLE, room.left, room.top,
                                      room.right - room.left, room.bottom - room.top, nullptr, nullptr, nullptr, nullptr);
        HWND menu = CreateMenuButton();
        OnlineCreateButtons(nullptr);
        ASSERT_TRUE(menu && g_hChatButton && g_hFriendsButton);
        EXPECT_FALSE(IsWindowVisible(g_hChatButton) || IsWindowVisible(g_hFriendsButton)) << "made hidden";
        RECT row[3];
        const char* names[3] = {"friends", "chat", "menu"};
        GetWindowRect(g_hFriendsButton, &row[0]);
        GetWindowRect(g_hChatButton, &row[1]);
        GetWindowRect(menu, &row[2]);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_TRUE(row[i].left >= room.left && row[i].right <= room.right && row[i].bottom <= room.bottom)
                << row[i].left << "," << row[i].top << " to " << row[i].right << "," << row[i].bottom;
            EXPECT_EQ(row[i].top, row[2].top) << "in the Menu button's row";
            EXPECT_EQ(row[i].bottom, row[2].bottom);
            if (i > 0) {
                EXPECT_LT(row[i - 1].right, row[i].left) << "apart, left of the next";
            }
            for (size_t p = 0; screen.apart && p < shown.size(); ++p) {
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &shown[p], &row[i])) << "over " << panes[p].key;
            }
        }
        // The buttons go before the board window they stand on, and DestroyMenuButton still needs
        // a valid g_hBoardWnd. The two handles are cleared so that the check in the next pass sees
        // newly made buttons and not old values.
        DestroyWindow(g_hChatButton);
        DestroyWindow(g_hFriendsButton);
        g_hChatButton = g_hFriendsButton = nullptr;
        DestroyMenuButton(g_hBoardWnd);
        DestroyWindow(g_hBoardWnd);
        g_hBoardWnd = savedBoard;
    }
}

TEST_F(ChatAndFriends, TheFriendsWindowListsFriendsWithPresenceAndItsButtonsAskTheClient) {
    HWND window = CreateFriendsWindow(GetModuleHandleA(nullptr), main);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    RefreshFriendsLists(view);
    EXPECT_EQ(ControlText(window, kFriendsNotes), "Les amis online : 1") << "the messages tab first";
    HWND messagesPage = GetFriendsPage(1);
    EXPECT_EQ(ListLines(GetDlgItem(messagesPage, kMessagesFriends)), (std::vector<std::string>{"Ana : " +
              std::string(PresenceStateName(8)), "Cleo : " + std::string(PresenceStateName(1))}));
    EXPECT_EQ(ControlText(messagesPage, kMessagesBox), "Ana: On joue ce soir ?\r\n");
    SavePng("10-friends-messages", window);
    // A message to Ana, cut to 255 characters while typed.
    SendDlgItemMessageA(messagesPage, kMessagesFriends, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no selection notice to the page, so the send button has to look up the
    // selected friend when it is clicked.
    Click(messagesPage, kMessagesSend);
    HWND message = g_Online.friendMessageDlg;
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(IsWindowEnabled(messagesPage));
    EXPECT_EQ(g_nNetUiLocks, 1);
    SetDlgItemTextA(message, kFriendMessageText, std::string(300, 'x').c_str());
    SetFocus(GetDlgItem(message, kFriendMessageText));
    // Text set by a program is not held to an edit control's typing limit, so 300 characters get
    // in. The change notice, sent with the focus in the field as during typing, makes the dialog
    // cut them to 255.
    SendMessageA(message, WM_COMMAND, MAKEWPARAM(kFriendMessageText, EN_CHANGE), 0);
    EXPECT_EQ(ControlText(message, kFriendMessageText).size(), 255u);
    SetDlgItemTextA(message, kFriendMessageText, "Oui, vers 21 h.");
    SavePng("11-friend-message", message);
    Click(message, kFriendMessageSend);
    EXPECT_EQ(g_Online.friendMessageDlg, nullptr);
    EXPECT_TRUE(IsWindowEnabled(messagesPage));

    // The manage page: the lobby's players but the user, the friends, the ignored.
    NMHDR change = {GetDlgItem(window, kFriendsTabs), static_cast<UINT_PTR>(kFriendsTabs), TCN_SELCHANGE};
    // TCM_SETCURSEL moves the tab without sending TCN_SELCHANGE, so the notice is sent by hand on
    // the next line. Tab 0 is the manage page and tab 1 the messages page, matching the argument
    // of GetFriendsPage.
    SendDlgItemMessageA(window, kFriendsTabs, TCM_SETCURSEL, 0, 0);
    SendMessageA(window, WM_NOTIFY, kFriendsTabs, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(ControlText(window, kFriendsNotes), "2 amis, 1 ignor\xE9s");
    HWND manage = GetFriendsPage(0);
    EXPECT_TRUE(IsWindowVisible(manage));
    EXPECT_FALSE(IsWindowVisible(messagesPage));
    EXPECT_EQ(ListLines(GetDlgItem(manage, kManagePlayers)), (std::vector<std::string>{"Ana", "Dan"}));
    EXPECT_EQ(ListLines(GetDlgItem(manage, kManageIgnored)), std::vector<std::string>{"Zed"});
    SavePng("12-friends-manage", window);
    Click(manage, kManageRemove);
    EXPECT_EQ(s_Asked, std::vector<std::string>{"page Ana 15"}) << "no selection: Retirer does nothing";
    SendDlgItemMessageA(manage, kManageFriends, LB_SETCURSEL, 1, 0);
    Click(manage, kManageRemove);
    // Row 1 is Dan because Bob is left out of the list; in players itself Dan stands at index 2.
    // The buttons therefore have to go by the row shown and not by the position in the lobby's
    // list.
    SendDlgItemMessageA(manage, kManagePlayers, LB_SETCURSEL, 1, 0);
    Click(manage, kManageAddFriend);
    Click(manage, kManageIgnorePlayer);
    EXPECT_EQ(s_Asked, (std::vector<std::string>{"page Ana 15", "delete Cleo", "add Dan", "ignore Dan"}));

    // With the service down, the notes line gives the reason in place of the counts, and the tabs
    // are disabled.
    view.serviceUp = false;
    RefreshFriendsLists(view);
    EXPECT_EQ(ControlText(window, kFriendsNotes), "Le serveur d'Amis n'est pas disponible");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kFriendsTabs)));
    EXPECT_EQ(g_nNetUiLocks, 0);
}

} // namespace

namespace {

// The handlers' status lines reach the progress box, and their flags the session's state.
TEST_F(OnlineWindows, TheHandlersCallsLandInTheProgressBoxAndTheSessionsState) {
    InstallOnlineSessionCalls();
    ShowNetStatus(24);
    EXPECT_EQ(g_Online.progressBox, nullptr) << "no box: nothing to write into";
    ShowProgressBox(kOnlineLogin);
    ASSERT_NE(g_Online.progressBox, nullptr);
    // The same status as before, but now there is a box. The log then holds one line and not two,
    // so the earlier call was dropped and not kept for later.
    ShowNetStatus(24);
    HWND log = GetDlgItem(g_Online.progressBox, kProgressLog);
    ASSERT_EQ(SendMessageA(log, LB_GETCOUNT, 0, 0), 1);
    char line[128] = {};
    SendMessageA(log, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "Connexion au serveur de dialogue");
    RequestLobbyRefreshCall();
    EXPECT_TRUE(g_Online.lobbyRefresh.load());
    g_OnlineSessionCalls.setLoggedIn(true);
    g_OnlineSessionCalls.setKicked();
    g_OnlineSessionCalls.setGameStarted();
    EXPECT_TRUE(g_Online.loggedIn.load());
    EXPECT_TRUE(g_Online.kicked.load());
    EXPECT_TRUE(g_Online.gameStarted.load());
    EXPECT_FALSE(g_OnlineSessionCalls.loginCancelled());
    SendMessageA(g_Online.progressBox, WM_COMMAND, MAKEWPARAM(kProgressCancel, BN_CLICKED), 0);
    // The answer comes from the cancel flag and not from the box, which the click has just closed.
    EXPECT_TRUE(g_OnlineSessionCalls.loginCancelled());
    // Without a client the windows' requests go nowhere.
    ASSERT_EQ(g_pOnlineClient, nullptr);
    EXPECT_FALSE(g_OnlineActions.chatAvailable());
    g_OnlineActions.sayToRoom("rien");
    // This fixture's TearDown does not touch the two call tables, so the test empties them itself;
    // otherwise the installed functions would stay in place for later tests.
    g_OnlineSessionCalls = {};
    g_OnlineActions = {};
}

} // namespace
