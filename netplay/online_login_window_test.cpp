// The login window over the saved logins (filled from the file, an entry chosen, "Autre", the
// login data and the connect state, no password stored unless kept, the private key file) and
// the new-account dialog's filters and checks; both windows pictured.
#include "netplay/online_login_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "netplay/netplay_test_support.h"
#include "netplay/network_front.h"
#include "netplay/online_chat_windows.h"
#include "netplay/online_session.h"
#include "netplay/online_windows_test_support.h"
#include "netplay/saved_logins.h"
#include "platform/win32/profile.h"

namespace {

using online_test::ControlText;
using online_test::SavePng;

// Each test gets its own saved-logins folder and key, then drives the real window through g_Online
// and control messages. The window's parent, main, comes from the base fixture, so the base SetUp
// has to succeed first.
class LoginWindow : public net_test::OnlineWindowsFixture {
protected:
    void SetUp() override {
        OnlineWindowsFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be asked
        // about here before the rest goes on.
        if (HasFatalFailure()) return;
        char folder[MAX_PATH];
        GetOnlineLoginsFolder(folder, sizeof folder);
        // The folder is a Win32 path, while std::filesystem, ifstream and stat below need the
        // host's path, which m_User keeps.
        ASSERT_TRUE(MapPathToHost(folder, &m_User));
        std::filesystem::create_directories(m_User);
        // The account hint is not shown in these tests unless asked.
        WritePrivateProfileStringA("settings", InfoMessageKey(0), "1", GetCurrentIniPath());
        ASSERT_TRUE(CreatePasswordCipher(folder));
    }
    // g_Online outlives a test, so windows still open are destroyed here, before the base fixture
    // is taken down.
    void TearDown() override {
        if (g_Online.infoWnd) DestroyWindow(g_Online.infoWnd);
        if (g_Online.loginWnd) DestroyWindow(g_Online.loginWnd);
        DestroyPasswordCipher();
        OnlineWindowsFixture::TearDown();
    }
    // Creating and filling are separate calls. Opening again after a DestroyWindow therefore shows
    // what was stored, not what was last typed.
    HWND Open() {
        HWND window = CreateLoginWindow(GetModuleHandleA(nullptr), main);
        if (window) {
            FillLoginWindow(window);
            ShowWindow(window, SW_SHOW);
        }
        return window;
    }
    // Logs in as a player would: the fields, the box, the button; then the state machine's
    // success stores the entry.
    void LogIn(HWND window, const char* name, const char* password, bool keep) {
        SetDlgItemTextA(window, kLoginName, name);
        SetDlgItemTextA(window, kLoginPassword, password);
        CheckDlgButton(window, kLoginKeep, keep ? BST_CHECKED : BST_UNCHECKED);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kLoginConnect, BN_CLICKED), 0);
        SaveLoginAfterLogin();
    }
    // Gives an empty string when the file can't be opened, so the size checks in the tests fail
    // before any offset into the bytes is used.
    std::string FileBytes() {
        std::ifstream in(m_User + "/" + kSavedLoginsFileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Choose(HWND window, int line) {
        // LB_SETCURSEL moves the selection without notifying the parent, so the LBN_SELCHANGE a
        // click would cause is sent by hand, with the list's handle in lParam.
        SendDlgItemMessageA(window, kLoginAccounts, LB_SETCURSEL, line, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kLoginAccounts, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, kLoginAccounts)));
    }
    std::string m_User;
};

TEST_F(LoginWindow, ALoginSetsTheDataAndStateAndAPasswordIsStoredOnlyWhenKept) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_Online.loginWnd, window);
    EXPECT_EQ(ControlText(window, kLoginName), "");
    LogIn(window, "Ana", "secret-ana", false);
    EXPECT_STREQ(g_Online.login.name, "Ana");
    EXPECT_STREQ(g_Online.login.password, "secret-ana");
    EXPECT_EQ(g_Online.connectState.load(), kOnlineLogin);
    std::string bytes = FileBytes();
    // An assertion, not an expectation: the pointers below reach into these bytes at fixed
    // offsets.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kSavedLoginsFileBytes));
    const char* entry = bytes.data() + kSavedLoginsHeaderBytes;
    EXPECT_STREQ(entry, "Ana");
    // Both strings are built with an explicit length, so every byte of the password field is
    // compared. A C string comparison would stop at the first zero and miss leftovers behind it.
    EXPECT_EQ(std::string(entry + kSavedLoginNameBytes, kSavedPasswordBytes), std::string(kSavedPasswordBytes, '\0'))
        << "no password in the file when keep is clear";
    EXPECT_EQ(bytes.find("secret"), std::string::npos);

    LogIn(window, "Cleo", "motdepasse", true);
    // The pointer led into the old contents of bytes, which the next line replaces.
    entry = nullptr;
    bytes = FileBytes();
    // Cleo is a new name, so her entry lies one entry size after Ana's instead of over it.
    EXPECT_STREQ(bytes.data() + kSavedLoginsHeaderBytes + kSavedLoginBytes, "Cleo");
    EXPECT_EQ(bytes.find("motdepasse"), std::string::npos) << "a kept password is enciphered";
    struct stat st;
    ASSERT_EQ(stat((m_User + "/" + kPasswordKeyFileName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the key is its owner's alone";

    // Opened again: the last used entry with its kept password, then Ana without one, "Autre".
    DestroyWindow(window);
    window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(SendDlgItemMessageA(window, kLoginAccounts, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageA(window, kLoginAccounts, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(ControlText(window, kLoginName), "Cleo");
    // The file does not hold this text in clear, so finding it here shows that the stored password
    // is deciphered again with the key.
    EXPECT_EQ(ControlText(window, kLoginPassword), "motdepasse");
    EXPECT_EQ(IsDlgButtonChecked(window, kLoginKeep), static_cast<UINT>(BST_CHECKED));
    UpdateWindow(window);
    SavePng("02-login", window);
    Choose(window, 0);
    EXPECT_EQ(ControlText(window, kLoginName), "Ana");
    EXPECT_EQ(ControlText(window, kLoginPassword), "") << "an entry not kept shows an empty password";
    EXPECT_EQ(IsDlgButtonChecked(window, kLoginKeep), static_cast<UINT>(BST_UNCHECKED));
    // Ana's line already left the password empty and the box clear. Going back to Cleo fills all
    // three controls, so that "Autre" has something to empty.
    Choose(window, 1);
    Choose(window, 2);
    EXPECT_EQ(ControlText(window, kLoginName), "") << "Autre empties both fields";
    EXPECT_EQ(ControlText(window, kLoginPassword), "");
    EXPECT_EQ(IsDlgButtonChecked(window, kLoginKeep), static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(LoginWindow, ANewAccountIsStoredWithoutItsPassword) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    // Filled directly, in place of the new-account dialog, because SaveNewLoginFromLoginData reads
    // its account from g_Online.login.
    std::snprintf(g_Online.login.name, sizeof g_Online.login.name, "Dora");
    std::snprintf(g_Online.login.password, sizeof g_Online.login.password, "nouveau-mdp");
    SaveNewLoginFromLoginData();
    EXPECT_EQ(ControlText(window, kLoginName), "Dora");
    EXPECT_EQ(ControlText(window, kLoginPassword), "nouveau-mdp") << "the fields take the new account";
    std::string bytes = FileBytes();
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kSavedLoginsFileBytes));
    EXPECT_STREQ(bytes.data() + kSavedLoginsHeaderBytes, "Dora");
    // The keep flag is the last byte of an entry, hence the offset of header plus one entry minus
    // 1.
    EXPECT_EQ(bytes[kSavedLoginsHeaderBytes + kSavedLoginBytes - 1], 0) << "keep flag clear";
    EXPECT_EQ(std::string(bytes.data() + kSavedLoginsHeaderBytes + kSavedLoginNameBytes, kSavedPasswordBytes),
              std::string(kSavedPasswordBytes, '\0'));
}

TEST_F(LoginWindow, WithoutAFileTheFieldsAreEmptyAndTheAccountHintShowsOnce) {
    // Undoes the "1" that SetUp wrote under this key, which would hold the hint back.
    WritePrivateProfileStringA("settings", InfoMessageKey(0), "0", GetCurrentIniPath());
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ControlText(window, kLoginName), "");
    // With nothing saved the list has no line at all, not even "Autre".
    EXPECT_EQ(SendDlgItemMessageA(window, kLoginAccounts, LB_GETCOUNT, 0, 0), 0);
    ASSERT_NE(g_Online.infoWnd, nullptr) << "the hint about creating an account";
    EXPECT_NE(ControlText(g_Online.infoWnd, kInfoText).find("vous devez cr\xE9" "er un compte Orvnet"), std::string::npos);
}

TEST(NewAccount, TheChecksComeInTheirOrderEachWithItsText) {
    // Each refused row breaks one rule only. Names of 2 and 21 characters give 3115, a first
    // character that is no letter 3116, passwords of 5 and 17 characters 3117, and a different
    // confirmation 3118. The last row shows that a password may begin with spaces.
    struct Case {
        const char* name;
        const char* password;
        const char* confirm;
        int text;
    } cases[] = {
        {"Al", "secret1", "secret1", 3115},         {"UnNomBeaucoupTropLong", "secret1", "secret1", 3115},
        {"9lives", "secret1", "secret1", 3116},     {"_ana", "secret1", "secret1", 3116},
        {"Ana", "court", "court", 3117},            {"Ana", "dix-sept-caracter", "dix-sept-caracter", 3117},
        {"Ana", "secret1", "secret2", 3118},        {"Ana", "secret1", "secret1", 0},
        {"A.b-c_9", "  espace", "  espace", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckNewAccount(c.name, c.password, c.confirm), c.text) << c.name;
    for (unsigned char ok : {'a', 'Z', '0', '-', '.', '_'}) EXPECT_TRUE(AcceptNameChar(ok)) << ok;
    // '\xE9' may be a negative char. The unsigned loop variable turns it into 233, the value the
    // filter has to refuse.
    for (unsigned char no : {' ', '@', '/', '\xE9'}) EXPECT_FALSE(AcceptNameChar(no)) << no;
    // Space and '~' are the two ends of printable ASCII, so these lines test the limits of the
    // range.
    EXPECT_TRUE(AcceptPasswordChar(' '));
    EXPECT_TRUE(AcceptPasswordChar('~'));
    EXPECT_FALSE(AcceptPasswordChar(0xE9));
    EXPECT_FALSE(AcceptPasswordChar('\t'));
}

// Inside the modal dialog: typed characters through the filters, a refused name, then a good
// account; the dialog pictured.
std::string s_NameTyped;
// Both strings are at namespace scope because a timer callback gets no pointer of the test's own.
// The test reads them once the dialog has closed.
std::string s_PasswordTyped;
void CALLBACK FillTheNewAccount(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowA(nullptr, "Cr\xE9" "er un compte");
    // The timer may fire before the dialog is up. Returning without killing it means another try
    // 50 ms later.
    if (!dialog || !IsWindowVisible(dialog)) return;
    // Killed before any message is sent, so that a message loop run further down can't enter this
    // function a second time.
    KillTimer(nullptr, timer);
    HWND name = GetDlgItem(dialog, kNewAccountName);
    // Without the space and the '@' the text is "Anabl-1.x_ABCDEFGHIJ", which the limit of 15 cuts
    // after "ABCDE". The cast keeps a char above 127 from being sign-extended in wParam.
    for (char c : std::string("Ana b@l-1.x_ABCDEFGHIJ")) SendMessageA(name, WM_CHAR, static_cast<unsigned char>(c), 0);
    s_NameTyped = ControlText(dialog, kNewAccountName);
    HWND password = GetDlgItem(dialog, kNewAccountPassword);
    for (char c : std::string("mot\tde passe\xE9-tres-long")) SendMessageA(password, WM_CHAR, static_cast<unsigned char>(c), 0);
    s_PasswordTyped = ControlText(dialog, kNewAccountPassword);
    // The filtered name and password both pass their checks, so the confirmation is the one thing
    // left to refuse.
    SetDlgItemTextA(dialog, kNewAccountConfirm, "autre");
    UpdateWindow(dialog);
    SavePng("03-new-account", dialog);
    // The answer is queued first because the message about the confirmation is shown while the
    // click below is still being handled.
    services::g_Answers.push_back(IDOK);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kNewAccountCreate, BN_CLICKED), 0);
    SetDlgItemTextA(dialog, kNewAccountName, "Elsa");
    SetDlgItemTextA(dialog, kNewAccountPassword, "bonjour1");
    SetDlgItemTextA(dialog, kNewAccountConfirm, "bonjour1");
    // This time every check passes and the dialog ends, which lets the SendMessage in the test
    // return.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kNewAccountCreate, BN_CLICKED), 0);
}

TEST_F(LoginWindow, TheNewAccountDialogFiltersTypingAndAsksForTheAccount) {
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    // Set before the click, because that SendMessage does not return until the modal dialog
    // closes. The dialog's own message loop runs the callback.
    SetTimer(nullptr, 0, 50, FillTheNewAccount);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kLoginNewAccount, BN_CLICKED), 0);
    EXPECT_EQ(s_NameTyped, "Anabl-1.x_ABCDE") << "letters, digits, - . _ and 15 at most";
    EXPECT_EQ(s_PasswordTyped, "motde passe-tres") << "printable ASCII and 16 at most";
    ASSERT_FALSE(services::g_Shown.empty());
    EXPECT_EQ(services::g_Shown.front(), "Veuillez retaper le mot de passe");
    EXPECT_STREQ(g_Online.login.name, "Elsa");
    EXPECT_STREQ(g_Online.login.password, "bonjour1");
    EXPECT_EQ(g_Online.connectState.load(), kOnlineCreateAccount);
    EXPECT_FALSE(IsWindowEnabled(window)) << "the login window waits for the account";
}

} // namespace
