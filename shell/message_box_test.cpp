/*
 * Drives the message boxes as a user would. An observer, called at the end of each box's set-up,
 * clicks a button or posts a close, which ends the blocking modal call and gives the test a result
 * to check. Observers and callbacks work through file-level variables: a test sets the wanted
 * caption before the box opens and reads what was seen after it ends. The fixture brings up the
 * boxes' lock and timer over ShellTest, and countdowns are run by advancing the driven clock.
 */
#include "shell/message_box.h"

#include <set>
#include <string>
#include <vector>

#include "netplay/network_front.h"
#include "netplay/network_session.h"
#include "netplay/session.h"
#include "shell/shell_test_support.h"

namespace {

// In the order of MessageBoxButtons: control 162, then 1 (IDOK) and 2 (IDCANCEL). The ids only
// find the buttons; what a button answers depends on the box's type.
const int kButtons[3] = {162, IDOK, IDCANCEL};

// What the observer saw of the last box, and the caption it clicks.
std::string s_Click;
// A set, so captions compare without regard to their place on the box.
std::set<std::string> s_Captions;

std::string Caption(HWND window) {
    char text[64] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Notes the shown buttons' captions of a modal box and clicks the one asked for through the
// display's input (modeless boxes are left to the test).
void ClickByCaption(HWND box, const char*, UINT, BOOL modal) {
    if (!modal) return;
    s_Captions.clear();
    HWND target = nullptr;
    for (int id : kButtons) {
        HWND button = GetDlgItem(box, id);
        // The button's own style bit is read because IsWindowVisible would also need its parents
        // visible, and the box may not be shown yet at this point.
        if (button == nullptr || !(GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE)) continue;
        s_Captions.insert(Caption(button));
        if (Caption(button) == s_Click) target = button;
    }
    // Without a match the box is closed with its negative answer, as the modal call would
    // otherwise go on waiting for a click.
    if (target == nullptr) {
        PostMessageA(box, WM_CLOSE, BOX_CLOSE_ANSWER, 0);
        return;
    }
    RECT r;
    GetWindowRect(target, &r);
    DisplayInjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2, DISPLAY_BUTTON_LEFT);
}

// Holds each call in order, so comparing the whole list shows a missing or repeated call as well
// as a wrong one.
std::vector<std::pair<int, int>> s_Heard;
void Heard(int result, int value) {
    s_Heard.push_back({result, value});
}

class MessageBoxTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        InitMessageBoxes();
        SetMessageBoxObserver(ClickByCaption);
        s_Heard.clear();
    }
    // Takes down in reverse: the observer first, so that no later box calls into a finished test,
    // and the shell last, after the boxes have released their lock and timer.
    void TearDown() override {
        SetMessageBoxObserver(nullptr);
        ShutdownMessageBoxes();
        ShellTest::TearDown();
    }
    // Moves the driven clock on by whole seconds, letting the boxes' timer run after each.
    static void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            ClockAdvance(1000);
            Pump();
        }
    }
};

TEST_F(MessageBoxTest, EachTypeShowsItsFrenchButtonsAndAnswersTheOneClicked) {
    // The captions are split after \xE9 because a hex escape takes in every hex digit that
    // follows, and the next letter, "e", is one.
    const struct {
        UINT type;
        std::set<std::string> shown;
        const char* click;
        int result;
    } cases[] = {
        {MB_OK, {"&OK"}, "&OK", IDOK},
        {MB_OKCANCEL, {"&OK", "&Annuler"}, "&Annuler", IDCANCEL},
        {MB_OKCANCEL | MB_ICONWARNING, {"&OK", "&Annuler"}, "&OK", IDOK},
        {MB_ABORTRETRYIGNORE,
         {"&Abandonner",
          "&R\xE9"
          "essayer",
          "&Ignorer"},
         "&Abandonner",
         IDABORT},
        {MB_ABORTRETRYIGNORE,
         {"&Abandonner",
          "&R\xE9"
          "essayer",
          "&Ignorer"},
         "&R\xE9"
         "essayer",
         IDRETRY},
        {MB_ABORTRETRYIGNORE,
         {"&Abandonner",
          "&R\xE9"
          "essayer",
          "&Ignorer"},
         "&Ignorer",
         IDIGNORE},
        {MB_YESNOCANCEL, {"&Oui", "&Non", "&Annuler"}, "&Non", IDNO},
        {MB_YESNOCANCEL, {"&Oui", "&Non", "&Annuler"}, "&Annuler", IDCANCEL},
        {MB_YESNO, {"&Oui", "&Non"}, "&Oui", IDYES},
        {MB_YESNO, {"&Oui", "&Non"}, "&Non", IDNO},
        {MB_RETRYCANCEL,
         {"&R\xE9"
          "essayer",
          "&Annuler"},
         "&R\xE9"
         "essayer",
         IDRETRY},
    };
    for (const auto& c : cases) {
        s_Click = c.click;
        EXPECT_EQ(ShowMessageBox("Une question ?", c.type), c.result) << c.type << " " << c.click;
        EXPECT_EQ(s_Captions, c.shown) << c.type;
        EXPECT_EQ(GetOpenMessageBox(), nullptr);
    }
}

TEST_F(MessageBoxTest, ClosingABoxAnswersItsNegativeAnswer) {
    const struct {
        UINT type;
        int result;
    } cases[] = {{MB_OK, IDOK},    {MB_OKCANCEL, IDCANCEL},    {MB_ABORTRETRYIGNORE, IDIGNORE},
                 {MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL}};
    // No button has this caption, so ClickByCaption takes its closing road and each row gets its
    // type's negative answer, such as IDNO for MB_YESNO.
    s_Click = "no such button";
    for (const auto& c : cases) EXPECT_EQ(ShowMessageBox("Fermer ?", c.type), c.result) << c.type;
}

TEST_F(MessageBoxTest, TheCallbackHearsTheAnswerAndItsValue) {
    s_Click = "&Non";
    EXPECT_EQ(ShowMessageBoxEx("Rejouer ?", MB_YESNO, Heard, 41), IDNO);
    EXPECT_EQ(s_Heard, (std::vector<std::pair<int, int>>{{IDNO, 41}}));
}

TEST_F(MessageBoxTest, AModelessBoxTimesOutAfterItsCountdownOnly) {
    HWND box = ShowModelessBox("Votre tour", MB_OK, Heard, 7, 2);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(IsWindowVisible(box));
    Seconds(1);
    EXPECT_TRUE(s_Heard.empty()) << "one second of two";
    // Three seconds in all against a countdown of two, so the check does not hang on the exact
    // tick that ends the box.
    Seconds(2);
    EXPECT_EQ(s_Heard, (std::vector<std::pair<int, int>>{{MB_RESULT_TIMEOUT, 7}}));
    EXPECT_FALSE(IsWindow(box));

    HWND still = ShowModelessBoxNoTimeout("Sans fin", MB_OK, Heard, 8);
    Seconds(100);
    EXPECT_TRUE(IsWindow(still)) << "no countdown, no time-out";
    EXPECT_EQ(s_Heard.size(), 1u);
    DestroyWindow(still);
}

TEST_F(MessageBoxTest, ANewerModelessBoxSupersedesTheOlderAndGivesBackOnlyItsOwnLock) {
    g_iNetMode = kNetworkLocal;
    ResetNetUiEnabled();
    // The first box holds a lock of the user interface, as a network information box does.
    SetNetUiEnabled(0);
    HWND first = ShowModelessBoxNoTimeout("Premier", MB_OK, Heard, 1);
    // The count rises in SetNetUiEnabled; this mark only ties that lock to the box, so that the
    // second box's arrival brings the count from 1 back to 0.
    SetModelessBoxNetLock(first);
    EXPECT_EQ(g_nNetUiLocks, 1);
    HWND second = ShowModelessBoxNoTimeout("Second", MB_OK, Heard, 2);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(s_Heard, (std::vector<std::pair<int, int>>{{MB_RESULT_SUPERSEDED, 1}}));
    EXPECT_EQ(g_nNetUiLocks, 0) << "the first box's lock comes back";
    EXPECT_FALSE(g_bNetUiDisabled);
    // Taken after the second box was shown and not marked on it, so the third box must leave the
    // count at 1.
    SetNetUiEnabled(0);
    HWND third = ShowModelessBoxNoTimeout("Troisi\xE8me", MB_OK, Heard, 3);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(g_nNetUiLocks, 1) << "the second box held no lock: the one taken since stays";
    ResetNetUiEnabled();
    DestroyWindow(third);
}

// A modal box shown while a timed modeless one is up: the modeless one timing out under it leaves
// the modal one the box on screen.
HWND s_Modeless = nullptr;
HWND s_Modal = nullptr;
HWND s_OnScreenAfterTimeOut = nullptr;
void OutlastTheModeless(HWND box, const char*, UINT, BOOL modal) {
    if (!modal) return;
    s_Modal = box;
    // Runs inside the modal box's set-up, pumping messages itself so that the modeless box's timer
    // is served. Ten seconds is the limit: a box that never times out then fails a check instead
    // of hanging the test.
    for (int i = 0; i < 10 && IsWindow(s_Modeless); ++i) {
        ClockAdvance(1000);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    // Read while the modal box is still up, since the on-screen box is null again once
    // ShowMessageBox has returned.
    s_OnScreenAfterTimeOut = GetOpenMessageBox();
    PostMessageA(box, WM_CLOSE, BOX_CLOSE_ANSWER, 0);
}

TEST_F(MessageBoxTest, AModelessBoxTimingOutUnderAModalOneLeavesTheModalOneOnScreen) {
    s_Modeless = ShowModelessBox("Il a pass\xE9", MB_OK, nullptr, 0, 1);
    ASSERT_NE(s_Modeless, nullptr);
    SetMessageBoxObserver(OutlastTheModeless);
    EXPECT_EQ(ShowMessageBox("Fin de la partie", MB_OK), IDOK);
    EXPECT_FALSE(IsWindow(s_Modeless)) << "the modeless box timed out under the modal one";
    ASSERT_NE(s_Modal, nullptr);
    EXPECT_EQ(s_OnScreenAfterTimeOut, s_Modal) << "the modal box is still the one on screen";
    EXPECT_EQ(GetOpenMessageBox(), nullptr);
}

RECT s_BoxRect;
// The rectangle is taken before the click, because the window is gone by the time the modal call
// returns.
void MeasureAndClick(HWND box, const char* text, UINT type, BOOL modal) {
    GetWindowRect(box, &s_BoxRect);
    ClickByCaption(box, text, type, modal);
}

TEST_F(MessageBoxTest, TheBoxFitsItsTextAndStandsOverItsParent) {
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 50, 800, 600, nullptr, nullptr,
                                  nullptr, nullptr);
    SetMessageBoxObserver(MeasureAndClick);
    s_Click = "&OK";
    ASSERT_EQ(ShowMessageBoxOver("Court.", MB_OK, parent), IDOK);
    RECT small = s_BoxRect;
    std::string longText;
    for (int i = 0; i < 6; ++i) longText += "Une longue ligne de texte pour voir la bo\xEEte grandir. ";
    ASSERT_EQ(ShowMessageBoxOver(longText.c_str(), MB_OK, parent), IDOK);
    RECT large = s_BoxRect;
    EXPECT_GT(large.bottom - large.top, small.bottom - small.top) << "more lines, a taller box";
    for (const RECT& r : {small, large}) {
        // The parent's middle is 100 + 800 / 2 = 500 across and 50 + 600 / 2 = 350 down; one pixel
        // of slack covers the halving of odd sizes.
        EXPECT_NEAR((r.left + r.right) / 2, 100 + 400, 1);
        EXPECT_NEAR((r.top + r.bottom) / 2, 50 + 300, 1);
    }
    DestroyWindow(parent);
}

} // namespace
