// The program's end-to-end test: the program's own WinMain, linked exactly as the program is (the
// empty answers of the services not built yet, no test stand-in), run headless on the driven
// clock with the build's data, driven through the display's input from a second thread: the
// splash, the main window, the display's close box with its question answered "Non", then Quit;
// and the skin command's chooser re-skinning the program to each skin and back, with the sounds the
// null device heard. It also runs the video-mode check of an 8-bit display and shows the shell's
// dialogs one by one. It takes the roads' fixture and steps (view/road_test_support.h): the
// program's thread ended with the test, and each input awaited until the program has handled it.
// Each step is saved as a PNG under LEXADORE_E2E_PNG (default: the build's e2e folder).
//
// The program finds its data beside its own file, so this test is built into the program folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/display/test_programs.h"
#include "platform/dmusic/mixer.h"
#include "platform/skinlor/skinlor.h"
#include "platform/skinlor/skinlor_test_support.h"
#include "platform/win32/codepage.h"
#include "platform/win32/path_map.h"
#include "platform/win32/resource_format.h"
#include "platform/win32/system_params.h"
#include "platform/win32/windows.h"
#include "shell/app_state.h"
#include "shell/credits.h"
#include "shell/file_dialog.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/program_entry.h"
#include "shell/program_handles.h"
#include "shell/program_resources.h"
#include "shell/room_record.h"
#include "shell/skin_setup.h"
#include "shell/sound.h"
#include "shell/splash.h"
#include "shell/video_mode.h"
#include "shell/wizard.h"
#include "view/lobby.h"
#include "view/road_test_support.h"

namespace fs = std::filesystem;

namespace {

using namespace road;

// The screen's pixel as 0x00RRGGBB.
DWORD ScreenAt(int x, int y) {
    return ScreenPixels()[y * kScreenWidth + x] & 0xFFFFFF;
}

// The roads' program folder (the ini and the named objects of this run kept apart, the driven
// clock, the program's resources and the skin library) on a first start: no user prepared, the
// folder's users and ini as they are. The PNGs keep their names without a road's prefix.
class ProgramTest : public ProgramRoad {
protected:
    void SetUp() override {
        PngPrefix() = "";
        // The file dialogs change the current folder.
        m_Folder = fs::current_path();
        ProgramRoad::SetUp();
    }
    void TearDown() override {
        ProgramRoad::TearDown();
        fs::current_path(m_Folder);
    }
    const char* UserName() const override { return nullptr; }
    fs::path m_Folder;
};

BOOL Setting(UINT action) {
    BOOL value = FALSE;
    SystemParametersInfoA(action, 0, &value, 0);
    return value;
}

bool BoxShown() {
    return GetOpenMessageBox() != nullptr && IsWindowVisible(GetOpenMessageBox());
}

TEST_F(ProgramTest, SplashMainWindowCloseBoxQuestionAndQuit) {
    // The splash's waits hold until this test moves the clock, so each picture can be seen.
    ClockSetReadStep(0);
    StartDisplay();
    const BOOL saverBefore = Setting(SPI_GETSCREENSAVEACTIVE), beepBefore = Setting(SPI_GETBEEP);
    const BOOL dragBefore = Setting(SPI_GETDRAGFULLWINDOWS), smoothingBefore = Setting(SPI_GETFONTSMOOTHING);
    Program program;

    // The logo, then the splash picture, centred and at their own size.
    ASSERT_TRUE(WaitUntil([] { return GetSplashWindow() != nullptr && IsWindowVisible(GetSplashWindow()); }));
    HWND splash = GetSplashWindow();
    RECT r;
    GetWindowRect(splash, &r);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);
    EXPECT_EQ(r.left, (kScreenWidth - 640) / 2);
    // The logo's blue, then the splash's green, at the picture's bottom-left corner.
    auto corner = [&] { return ScreenAt(r.left + 2, r.bottom - 3); };
    ASSERT_TRUE(WaitUntil([&] {
        UserComposeScreen();
        DWORD c = corner();
        return (c & 0xFF) > ((c >> 8) & 0xFF);
    })) << "the logo shows first";
    SavePng("01-splash-logo");
    DWORD logoStart = GetTickCount();
    ASSERT_TRUE(AdvanceUntil(
        [&] {
            UserComposeScreen();
            DWORD c = corner();
            return ((c >> 8) & 0xFF) > (c & 0xFF);
        },
        50))
        << "then the picture SPLASH";
    EXPECT_GE(GetTickCount() - logoStart, 3000u) << "the logo stays 3 s";
    SavePng("02-splash-picture");

    // The main window over the whole display, once the splash has gone.
    ASSERT_TRUE(AdvanceUntil(
        [] {
            HWND main = cwGetAppMainWindow();
            return GetSplashWindow() == nullptr && main != nullptr && IsWindowVisible(main);
        },
        50));
    EXPECT_GE(GetTickCount() - logoStart, 7000u) << "then the picture 4 s";
    HWND main = cwGetAppMainWindow();
    GetWindowRect(main, &r);
    EXPECT_EQ(r.right - r.left, kScreenWidth);
    EXPECT_EQ(r.bottom - r.top, kScreenHeight);
    char caption[64] = "";
    GetWindowTextA(main, caption, sizeof caption);
    EXPECT_STREQ(caption, "LEXADORE\xAE \xC9"
                          "dition 2005");
    EXPECT_NE(cmGetMenu(main), nullptr) << "menu 1552";
    EXPECT_FALSE(Setting(SPI_GETSCREENSAVEACTIVE)) << "the screen saver is held off while the program runs";
    // The lobby, which greets a first user with a box before asking for a profile.
    ASSERT_TRUE(WaitUntil(BoxShown)) << "the lobby's welcome";
    Settle();
    SavePng("03-main-window");
    ASSERT_TRUE(AnswerBox("&OK"));
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() == nullptr; }));

    // The display's close box asks the quit question; "Non" keeps the program.
    DisplayInput quit = {};
    quit.kind = INPUT_QUIT;
    DisplayPostInput(&quit);
    ASSERT_TRUE(WaitUntil(BoxShown));
    Settle();
    SavePng("04-quit-question");
    ASSERT_TRUE(AnswerBox("&Non"));
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() == nullptr; }));
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(program.Running());

    // Quit ends the program without a question, with the settings put back.
    EXPECT_EQ(program.Quit(), 0);
    EXPECT_EQ(Setting(SPI_GETSCREENSAVEACTIVE), saverBefore);
    EXPECT_EQ(Setting(SPI_GETBEEP), beepBefore);
    EXPECT_EQ(Setting(SPI_GETDRAGFULLWINDOWS), dragBefore);
    EXPECT_EQ(Setting(SPI_GETFONTSMOOTHING), smoothingBefore);
    DisplayStop();
}

// The pixels of a picture file's column as ImageMagick reads them, 0x00RRGGBB from the top.
std::vector<DWORD> PictureColumn(const fs::path& picture, int x) {
    fs::path out = fs::temp_directory_path() / ("lexadore_e2e_column_" + std::to_string(getpid()) + ".rgb");
    std::vector<DWORD> column;
    if (RunProgram({"convert", picture.string(), "-crop", "1x100000+" + std::to_string(x) + "+0", "-depth",
                    "8", "rgb:" + out.string()}) != 0)
        return column;
    std::ifstream in(out, std::ios::binary);
    unsigned char rgb[3];
    while (in.read((char*)rgb, 3)) column.push_back((DWORD)rgb[0] << 16 | (DWORD)rgb[1] << 8 | rgb[2]);
    fs::remove(out);
    return column;
}

// Whether the main window's caption, away from its text and buttons, is the skin's caption
// picture (a column repeated along the caption from the window's top).
bool CaptionIsDrawnFrom(const std::string& skinFolder) {
    std::vector<DWORD> column = PictureColumn(
        fs::path(LEXADORE_DIST_DIR) / "Data/Skin" / skinFolder / "app_frame_caption_center_frame.bmp", 0);
    if (column.empty()) return false;
    UserComposeScreen();
    for (size_t y = 0; y < column.size(); ++y)
        if (ScreenAt(kScreenWidth / 2 + 100, (int)y) != column[y]) return false;
    return true;
}

// Clicks a list box's item at its centre.
void ClickListItem(HWND list, int item) {
    RECT r = {};
    ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, (WPARAM)item, (LPARAM)&r), LB_ERR);
    MapWindowPoints(list, nullptr, (POINT*)&r, 2);
    ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// The files the null device started on a channel, in order.
std::vector<std::string> Started(const std::vector<MixerEvent>& events, int channel) {
    std::vector<std::string> files;
    for (const MixerEvent& e : events)
        if (e.kind == MIXER_START && e.channel == channel) files.push_back(e.file);
    return files;
}

// A user the program connects at start, so the lobby asks for no profile.
class SkinTest : public ProgramTest {
protected:
    const char* UserName() const override { return "Skins"; }
};

TEST_F(SkinTest, TheSkinCommandReskinsTheProgramWithTheThemesSounds) {
    StartDisplay();
    Program program;
    ASSERT_TRUE(AdvanceUntil(
        [] {
            HWND main = cwGetAppMainWindow();
            return GetSplashWindow() == nullptr && main != nullptr && IsWindowVisible(main);
        },
        50));
    HWND main = cwGetAppMainWindow();
    // The standard skin, drawn from its pictures.
    ASSERT_TRUE(WaitUntil([] { return CaptionIsDrawnFrom("Standard"); })) << "the standard skin's caption";
    // The play room, where the themes' ambiance plays (the lobby has none).
    ASSERT_TRUE(WaitUntil(LobbyShown));
    HWND playButton = FirstButton(GetLobbyDialog(), kLobbyPlayButtons, std::size(kLobbyPlayButtons));
    ASSERT_NE(playButton, nullptr);
    ClickWindow(playButton);
    ASSERT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomPlay; }));
    MixerClearRecord();

    const struct {
        const char* folder; // the skin's pictures
        const char* name;   // as the chooser lists it
        const char* theme;
        const char* ambiance;
    } skins[] = {{"Spring", "Printemps", "Spring_theme.ini", "AmbSpring.wav"},
                 {"Summer", "\xC9t\xE9", "Summer_theme.ini", "AmbSummer.wav"},
                 {"Autumn", "Automne", "Autumn_theme.ini", "AmbAutumn.wav"},
                 {"Winter", "Hiver", "Winter_theme.ini", "AmbWinter.wav"},
                 {"Standard", "Standard", "standard_theme.ini", "AmbStandard.wav"}};
    for (const auto& skin : skins) {
        // The rooms' menu bars have no Options: the skin command is the main window's own, given
        // here as the program's other global commands are.
        PostMessageA(main, WM_COMMAND, CMD_CHOOSE_SKIN, 0);
        HWND chooser = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (chooser = VisibleWindow("Choose skin")) != nullptr; }))
            << skin.folder;
        HWND list = GetDlgItem(chooser, 1172);
        int item = (int)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)skin.name);
        ASSERT_GE(item, 0) << skin.name;
        ClickListItem(list, item);
        ASSERT_TRUE(WaitUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == item; }));
        Settle();
        SaveWindowPng(std::string("30-chooser-") + skin.folder, chooser);
        ClickWindow(GetDlgItem(chooser, IDOK));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(chooser); })) << skin.folder;
        ASSERT_TRUE(WaitUntil([&] { return CaptionIsDrawnFrom(skin.folder); })) << skin.folder << " caption";
        EXPECT_STREQ(GetApp()->m_settings->m_theme, skin.theme);
        Settle();
        SavePng(std::string("31-main-") + skin.folder);
    }

    // The null device heard each road: the chooser's OK, the theme's ambiance.
    std::vector<MixerEvent> events = MixerEvents();
    std::vector<std::string> effects = Started(events, GetSoundChannel(SOUND_EFFECTS));
    std::vector<std::string> road;
    for (size_t i = 0; i < 5; ++i) road.push_back("SBouOK1.wav");
    EXPECT_EQ(effects, road);
    std::vector<std::string> ambiances = Started(events, GetSoundChannel(SOUND_AMBIANCE));
    std::vector<std::string> themes;
    for (const auto& skin : skins) themes.push_back(skin.ambiance);
    EXPECT_EQ(ambiances, themes);
    for (const MixerEvent& e : events) {
        if (e.kind == MIXER_START && e.channel == GetSoundChannel(SOUND_AMBIANCE)) {
            EXPECT_EQ(e.repeats, MIXER_REPEAT_ENDLESS) << e.file;
        }
    }

    EXPECT_EQ(program.Quit(), 0);
    DisplayStop();
}

TEST_F(ProgramTest, AnEightBitDisplayGetsOnlyTheVideoModeDialog) {
    StartDisplay(8);
    Program program;
    ASSERT_TRUE(
        WaitUntil([] { return GetVideoModeDialog() != nullptr && IsWindowVisible(GetVideoModeDialog()); }));
    HWND dialog = GetVideoModeDialog();
    Settle();
    SaveWindowPng("05-video-mode", dialog);
    EXPECT_EQ(GetApp(), nullptr) << "the application state is never made";
    // "Oui" twice: nothing to run, the dialog stays once the program has handled the click (no
    // main window: the dialog's thread at rest).
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    for (int i = 0; i < 2; ++i) {
        ClickWindow(GetDlgItem(dialog, IDOK));
        EXPECT_TRUE(UserWaitForThreadIdle(thread, 60000));
        EXPECT_TRUE(IsWindow(dialog));
    }
    ClickWindow(GetDlgItem(dialog, IDC_VIDEO_QUIT));
    EXPECT_EQ(program.Wait(), 0);
    DisplayStop();
}

// ---- the shell's dialogs, each saved once it is up and then closed

std::string s_Shot;
UINT_PTR s_nShotTimer = 0;

// Saves the active window and cancels it: run from a thread timer inside the dialog's loop.
void CALLBACK ShootAndClose(HWND, UINT, UINT_PTR, DWORD) {
    HWND active = GetActiveWindow();
    if (active == nullptr || !IsWindowVisible(active)) return;
    KillTimer(nullptr, s_nShotTimer);
    s_nShotTimer = 0;
    SaveWindowPng(s_Shot, active);
    PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void ShootNextDialog(const std::string& name, UINT afterMs = 100) {
    s_Shot = name;
    s_nShotTimer = SetTimer(nullptr, 0, afterMs, ShootAndClose);
}

INT_PTR CALLBACK WizardOwnerProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

INT_PTR CALLBACK WizardPage(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// The wizard's templates (the program has no wizard of its own yet): the owner with the four
// buttons, and two pages with their titles in control 300.
const int kWizardOwner = 9100;

bool RegisterWizardDialogs() {
    skin_test::CTestDialog owner(SKLR_DIALOG_CLASS, "Assistant", WS_POPUP | WS_CAPTION, 250, 110);
    const char* labels[] = {"< &Pr\xE9"
                            "c\xE9"
                            "dent",
                            "&Suivant >", "&Terminer", "&Annuler"};
    const int ids[] = {297, 296, 298, 299};
    for (int i = 0; i < 4; ++i)
        owner.Item(SKLR_BUTTON_CLASS, labels[i], BS_PUSHBUTTON, ids[i], 8 + 60 * i, 90, 56, 14);
    bool ok = skin_test::RegisterTestDialog("#" + std::to_string(kWizardOwner), owner);
    const char* titles[] = {"Premier pas", "Second pas"};
    const char* texts[] = {"La premi\xE8re page de l'assistant : le choix des joueurs.",
                           "La seconde page : le r\xE9glage de la partie, puis Terminer."};
    for (int p = 0; p < 2; ++p) {
        skin_test::CTestDialog page(SKLR_DIALOG_CLASS, "", WS_CHILD, 230, 70);
        page.Item(SKLR_STATIC_CLASS, titles[p], SS_LEFT, 300, 6, 6, 200, 12)
            .Item(SKLR_STATIC_CLASS, texts[p], SS_LEFT, 301, 6, 24, 218, 30);
        ok = skin_test::RegisterTestDialog("#" + std::to_string(kWizardOwner + 1 + p), page) && ok;
    }
    return ok;
}

class DialogGallery : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        StartDisplay();
        SetProgramInstance(GetModuleHandleA(nullptr));
        ASSERT_TRUE(CreateApplicationState());
        InitPaneRegistry();
        InitMessageBoxes();
        ASSERT_NE(SetUpSkin(), nullptr) << "the standard skin of the build";
        ASSERT_TRUE(RegisterMainWindowClass());
        main = CreateMainWindow();
        ASSERT_NE(main, nullptr);
        ShowWindow(main, SW_SHOW);
    }
    void TearDown() override {
        if (IsWindow(main)) DestroyWindow(main);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        UnregisterMainWindowClass();
        ShutdownMessageBoxes();
        ReleaseSkin(GetProgramInstance());
        DestroyApplicationState();
        DisplayStop();
        ProgramTest::TearDown();
    }
    HWND main = nullptr;
};

TEST_F(DialogGallery, MessageBoxesCreditsFileDialogsAndAWizard) {
    const struct {
        UINT type;
        const char* name;
    } boxes[] = {{MB_OK, "10-box-ok"},
                 {MB_OKCANCEL, "11-box-ok-cancel"},
                 {MB_ABORTRETRYIGNORE, "12-box-abort-retry-ignore"},
                 {MB_YESNOCANCEL, "13-box-yes-no-cancel"},
                 {MB_YESNO, "14-box-yes-no"},
                 {MB_RETRYCANCEL, "15-box-retry-cancel"}};
    for (const auto& b : boxes) {
        HWND box =
            ShowModelessBox("Une question du jeu, sur deux lignes au plus, pour voir la disposition des "
                            "boutons de la bo\xEEte.",
                            b.type, nullptr, 0, MB_NO_COUNTDOWN);
        ASSERT_NE(box, nullptr) << b.name;
        UpdateWindow(box);
        SaveWindowPng(b.name, box);
        DestroyWindow(box);
    }

    // The credits box once its first lines have scrolled up (a pixel every 40 ms).
    ShootNextDialog("20-credits", 8000);
    EXPECT_EQ(DialogBoxParamA(GetProgramInstance(), CREDIT_TEMPLATE, main, CreditsDialogProc, 0), IDOK);
    EXPECT_EQ(s_nShotTimer, 0u) << "the credits were shown";

    // Both file dialogs over a folder of saved games (two of this format, one older, a folder and
    // a text the game filter leaves out), and the new-folder dialog.
    fs::path games = m_Runtime / "Parties";
    fs::create_directories(games / "Tournoi de Lyon");
    const struct {
        const char* name;
        BYTE format;
    } saved[] = {{"Partie du lundi.lxb", 9}, {"Duplicate \xE0 trois.lxb", 9}, {"Ancienne partie.lxb", 6}};
    for (const auto& g : saved) {
        std::string bytes(SAVED_GAME_MIN_SIZE, '\0');
        bytes[SAVED_GAME_KIND_BYTE] = (char)g.format;
        std::ofstream(games / Cp1252ToUtf8(g.name), std::ios::binary) << bytes;
    }
    std::ofstream(games / "notes.txt") << "pas un jeu";
    SetFileDialogFolder(HostPathToWindows(games.string()).c_str());
    char path[MAX_PATH] = "partie";
    ShootNextDialog("21-file-open");
    EXPECT_EQ(RunFileDialog(GetProgramInstance(), main, path, nullptr, 0, 2, 1, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(s_nShotTimer, 0u) << "the open dialog was shown";
    SetFileDialogFolder(HostPathToWindows(games.string()).c_str());
    ShootNextDialog("22-file-save");
    EXPECT_EQ(RunFileDialog(GetProgramInstance(), main, path, nullptr, 1, 2, 0, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(s_nShotTimer, 0u) << "the save dialog was shown";
    ShootNextDialog("23-new-folder");
    EXPECT_EQ(DialogBoxParamA(GetProgramInstance(), NEW_FOLDER_TEMPLATE, main, NewFolderDialogProc, 0),
              IDCANCEL);
    EXPECT_EQ(s_nShotTimer, 0u) << "the new-folder dialog was shown";

    // A two-page wizard: its owner dialog with the four buttons and the host, its two pages.
    ASSERT_TRUE(RegisterWizardDialogs());
    ASSERT_TRUE(RegisterWizardClass(GetProgramInstance()));
    HWND owner =
        CreateDialogParamA(GetProgramInstance(), MAKEINTRESOURCEA(kWizardOwner), main, WizardOwnerProc, 0);
    ASSERT_NE(owner, nullptr);
    HWND host = CreateWindowExA(0, WIZARD_HOST_CLASS, "", WS_CHILD | WS_VISIBLE, 8, 8, 490, 160, owner,
                                nullptr, GetProgramInstance(), nullptr);
    static const int kPages[] = {kWizardOwner + 1, kWizardOwner + 2};
    static const DLGPROC kProcedures[] = {WizardPage, WizardPage};
    WizardDescriptor wizard = {};
    wizard.instance = GetProgramInstance();
    wizard.pageParent = host;
    wizard.templates = kPages;
    wizard.procedures = kProcedures;
    wizard.nextId = 296;
    wizard.backId = 297;
    wizard.finishId = 298;
    wizard.cancelId = 299;
    wizard.titleWindow = owner;
    wizard.titleControl = 300;
    wizard.pageCount = 2;
    SetWizard(&wizard);
    ShowWindow(owner, SW_SHOW);
    HWND first = StartWizard();
    ASSERT_NE(first, nullptr);
    skin_test::PumpMessages();
    SaveWindowPng("24-wizard-page-1", owner);
    char title[64] = "";
    GetWindowTextA(owner, title, sizeof title);
    EXPECT_STREQ(title, "Premier pas");
    SendMessageA(first, WM_COMMAND, MAKEWPARAM(296, BN_CLICKED), 0);
    EXPECT_EQ(GetWizardPage(), 1);
    skin_test::PumpMessages();
    SaveWindowPng("25-wizard-page-2", owner);
    GetWindowTextA(owner, title, sizeof title);
    EXPECT_STREQ(title, "Second pas");
    SetWizard(nullptr);
    DestroyWindow(owner);
    UnregisterWizardClass(GetProgramInstance());
}

} // namespace
