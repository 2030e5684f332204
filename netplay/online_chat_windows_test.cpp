// The smaller online windows: the terms of use accepted and refused, the progress box with its
// log and its cancel, an information message shown until its box is ticked, the ladder page's
// address handed to the opener, and the friend page's time stamp checked; each window pictured.
#include "netplay/online_chat_windows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "netplay/netplay_test_support.h"
#include "netplay/network_front.h"
#include "netplay/online_handlers.h"
#include "netplay/online_session.h"
#include "platform/win32/process.h"
#include "platform/win32/profile.h"

namespace {

void SavePng(const std::string& name, HWND window) {
    std::filesystem::path folder = std::filesystem::path(LEXADORE_BINARY_DIR) / "e2e";
    std::filesystem::create_directories(folder);
    UpdateWindow(window);
    UserComposeScreen();
    RECT area;
    ASSERT_TRUE(GetWindowRect(window, &area));
    std::string path = (folder / ("online-" + name + ".png")).string();
    EXPECT_TRUE(DisplaySavePng(path.c_str(), &area)) << path;
}

std::string Text(HWND window, int control) {
    char text[2048] = {};
    GetDlgItemTextA(window, control, text, sizeof text);
    return text;
}

class OnlineWindows : public net_test::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        std::strcpy(GetCurrentUserRecord()->name, "Bob");
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        InitNetworkModule(GetModuleHandleA(nullptr), main);
        ResetOnlineSessionState();
    }
    void TearDown() override {
        CloseProgressBox();
        if (g_Online.infoWnd) DestroyWindow(g_Online.infoWnd);
        DestroyWindow(main);
        ResetOnlineSessionState();
        NetFixture::TearDown();
    }
    HWND main = nullptr;
};

// The answer inside the modal loop: the dialog pictured, then the button.
int s_TermsButton = 0;
std::string s_TermsText;
void CALLBACK AnswerTheTerms(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowA(nullptr, "Conditions d'utilisation");
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    s_TermsText = Text(dialog, kTermsText);
    if (s_TermsButton == kTermsAccept) SavePng("01-terms", dialog);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(s_TermsButton, BN_CLICKED), 0);
}

TEST_F(OnlineWindows, TheTermsOfUseAreAcceptedOrRefusedByTheirButtons) {
    for (int button : {kTermsAccept, kTermsRefuse}) {
        s_TermsButton = button;
        SetTimer(nullptr, 0, 50, AnswerTheTerms);
        EXPECT_EQ(RunTermsOfUseDialog(GetModuleHandleA(nullptr), main), button);
    }
    EXPECT_EQ(s_TermsText, OnlineTermsOfUse());
    EXPECT_NE(s_TermsText.find("J'accepte"), std::string::npos);
}

TEST_F(OnlineWindows, TheProgressBoxLogsStatusLinesAndItsCancelIsReadLater) {
    EXPECT_EQ(NetStatusLog("%s", "nothing"), -1) << "no box";
    HWND login = CreateWindowExA(0, "STATIC", "login", WS_POPUP | WS_VISIBLE, 300, 200, 300, 200, main, nullptr,
                                 nullptr, nullptr);
    g_Online.loginWnd = login;
    ShowProgressBox(kOnlineLogin);
    HWND box = g_Online.progressBox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box, kProgressText), "Connexion \xE0 Orvnet en cours...");
    EXPECT_FALSE(IsWindowEnabled(login)) << "the box holds its parent";
    EXPECT_EQ(g_nNetUiLocks, 1);
    NetStatusLog("%s", NetText(2));
    NetStatusLog("%s %d", "ligne", 2);
    HWND log = GetDlgItem(box, kProgressLog);
    ASSERT_EQ(SendMessageA(log, LB_GETCOUNT, 0, 0), 2);
    char line[128] = {};
    SendMessageA(log, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "Connexion au serveur de salles");
    SavePng("04-progress", box);
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(kProgressCancel, BN_CLICKED), 0);
    EXPECT_TRUE(g_Online.progressCancelled);
    EXPECT_EQ(g_Online.progressBox, nullptr);
    EXPECT_TRUE(IsWindowEnabled(login));
    EXPECT_EQ(g_nNetUiLocks, 0);
    DestroyWindow(login);
    ShowProgressBox(kOnlineJoin, true);
    ASSERT_NE(g_Online.progressBox, nullptr);
    EXPECT_EQ(Text(g_Online.progressBox, kProgressText), "Vous rejoignez la partie...");
    EXPECT_FALSE(g_Online.progressCancelled) << "a new box clears the flag";
}

TEST_F(OnlineWindows, AnInformationMessageShowsUntilItsBoxIsTicked) {
    ShowInfoMessageOnce(2, "Salle des As");
    HWND info = g_Online.infoWnd;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Text(info, kInfoText).rfind("Bienvenue dans la salle \"Salle des As\"! Vous pouvez maintenant", 0), 0u);
    SavePng("05-information", info);
    SendMessageA(info, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(g_Online.infoWnd, nullptr);
    EXPECT_EQ(GetPrivateProfileIntA("settings", "orvnet_lobby_welcome", 7, GetCurrentIniPath()), 0u);
    ShowInfoMessageOnce(2, "Salle des As");
    ASSERT_NE(g_Online.infoWnd, nullptr) << "not ticked: it shows again";
    CheckDlgButton(g_Online.infoWnd, kInfoNeverAgain, BST_CHECKED);
    SendMessageA(g_Online.infoWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(GetPrivateProfileIntA("settings", "orvnet_lobby_welcome", 7, GetCurrentIniPath()), 1u);
    ShowInfoMessageOnce(2, "Salle des As");
    EXPECT_EQ(g_Online.infoWnd, nullptr) << "ticked once: never again";
    EXPECT_EQ(g_nNetUiLocks, 0);
}

TEST_F(OnlineWindows, TheLadderPageGoesToTheOpenerWithTheAliasEncoded) {
    char address[512];
    FormatLadderAddress("Jo Ana&b", 1, address, sizeof address);
    EXPECT_STREQ(address, "http://127.0.0.1/index.asp?gamename=LEXADORE2005&eventid=1&lan=fr&SELECT_ALIAS=EXACT"
                          "&INPUT_ALIAS=Jo%20Ana%26b");
    FormatLadderAddress("Bob", 0, address, sizeof address);
    EXPECT_NE(std::string(address).find("eventid=0&lan=en&"), std::string::npos) << address;
    // A recording opener: it writes its one argument to a file.
    std::string record = (m_Folder / "opened.txt").string();
    std::string opener = (m_Folder / "opener").string();
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << ".tmp' && mv '" << record << ".tmp' '" << record
               << "'\n";
    }
    chmod(opener.c_str(), 0700);
    SetDocumentOpener(opener.c_str());
    OpenLadderPage("Bob");
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SetDocumentOpener(nullptr);
    std::ifstream in(record);
    std::string opened((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FormatLadderAddress("Bob", GetCurrentUserLanguage(), address, sizeof address);
    EXPECT_EQ(opened, address);
}

TEST(FriendPageTime, OnlyAValidStampIsWrittenAsAsctimeWould) {
    char text[64];
    ASSERT_TRUE(FormatPageTime("1261111150930", text, sizeof text));
    EXPECT_STREQ(text, "Fri Dec 11 15:09:30 2026\n");
    ASSERT_TRUE(FormatPageTime("1000129000000", text, sizeof text)) << "a leap day";
    EXPECT_STREQ(text, "Tue Feb 29 00:00:00 2000\n");
    const char* bad[] = {"1261215093007", "1260132093007", "1260100093007", "1261111240000", "1261111006000",
                         "1010129000000", "12611150930",   "12611150930077", "12611x5093007", ""};
    for (const char* stamp : bad) {
        EXPECT_FALSE(FormatPageTime(stamp, text, sizeof text)) << stamp;
    }
    EXPECT_FALSE(FormatPageTime(nullptr, text, sizeof text));
}

} // namespace
