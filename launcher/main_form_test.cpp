// Tests of the panel window on the headless screen: pictures of each layer and state, hit boxes
// at their boundary pixels, labels, page changes, closing keys, dragging, the maximised window and
// the disc watch.
#include "launcher/main_form.h"

#include <filesystem>
#include <set>
#include <thread>

#include "launcher/system_host.h"
#include "launcher/temp_fonts.h"
#include "launcher/test_fixture.h"
#include "platform/display/display.h"
#include "platform/display/screen.h"

namespace {

const int kScreenWidth = 320, kScreenHeight = 240;
// The pictures' colours (0x00RRGGBB as the screen holds them) and how ImageMagick names them.
const DWORD kBack = 0x202020, kRed = 0xFF0000, kBlue = 0x0000FF, kLime = 0x00FF00, kYellow = 0xFFFF00,
            kWindowColor = 0x000080;

// A host that closes the real form for the Quit action.
class CFormHost : public CScriptedHost {
public:
    void ClosePanel() override {
        CScriptedHost::ClosePanel();
        if (frmMainForm* form = frmMainForm::Current()) form->Close();
    }
};

// Panel 160 x 60: a background, a button (LEFT at 10,10, 11 x 5, changes to page 2), a CENTER
// strip at 100,40 (51 x 5) that opens a document, a page-2 picture (30,20, 10 x 10) that quits,
// and a label.
const char kPanelIni[] = "[INT]\r\n"
                         "WindowTitle=Panel Test\r\n"
                         "WindowBackGroundColor=&H00800000&\r\n"
                         "WindowState=%STATE%\r\n"
                         "nbCompositeImages=4\r\n"
                         "CompositeImageDefault=Button,0,0,LEFT,Gfx,,Nothing,Always\r\n"
                         "CompositeImage1=Back,0,0,LEFT,,,Nothing,Always\r\n"
                         "CompositeImage2=,10,10,,,,ChangePage(2),IfPage(1)\r\n"
                         "CompositeImage3=Strip,100,40,CENTER,,,Run(notes.txt),IfPage(1)\r\n"
                         "CompositeImage4=Page2,30,20,,,,Quit,IfPage(2)\r\n"
                         "nbLabels=1\r\n"
                         "LabelDefault=Go,130,8,LEFT,DejaVu "
                         "Sans,12,True,False,&H0000FFFF&,&H00FF00FF&,&H00FFFF00&,,Nothing,Always\r\n"
                         "Label1=WW,,,,,,,,,,,,ChangePage(2),IfPage(1)\r\n"
                         "nbTempFonts=%FONTS%\r\n"
                         "TempFont1=Fonts\\Panel.ttf\r\n";

class PanelTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        SetLauncherHost(&formHost);
        UserResetForTests();
        ReleaseEverything();
        ScreenConfigure(kScreenWidth, kScreenHeight, 0);
        WriteBitmap("Gfx/Back.bmp", 160, 60, "'#202020'");
        WriteBitmap("Gfx/Button.bmp", 11, 5, "'#FF0000'");
        WriteBitmap("Gfx/Button_Click.bmp", 11, 5, "'#0000FF'");
        WriteBitmap("Gfx/Button_HighLight.bmp", 11, 5, "'#00FF00'");
        WriteBitmap("Gfx/Strip.bmp", 51, 5, "'#00FF00'");
        WriteBitmap("Gfx/Page2.bmp", 10, 10, "'#FFFF00'");
        WriteFile("notes.txt", "notes");
    }
    void TearDown() override {
        form.reset();
        UserResetForTests();
        ReleaseEverything();
        SetLauncherHost(&host);
        LauncherTest::TearDown();
    }

    // No button or modifier key stays held from an earlier test.
    static void ReleaseEverything() {
        DisplayClearInput();
        for (UINT button : {DISPLAY_BUTTON_LEFT, DISPLAY_BUTTON_RIGHT, DISPLAY_BUTTON_MIDDLE}) {
            DisplayInput e = {};
            e.kind = INPUT_BUTTON_UP;
            e.button = button;
            DisplayPostInput(&e);
        }
        for (UINT vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
            DisplayInput e = {};
            e.kind = INPUT_KEY_UP;
            e.vk = vk;
            DisplayPostInput(&e);
        }
        UserPumpInput();
        DisplayClearInput();
    }

    // Writes the panel's ini (and its font file when it names one) and loads it.
    void LoadPanel(int windowState, bool withFont) {
        std::string ini = kPanelIni;
        ini.replace(ini.find("%STATE%"), 7, std::to_string(windowState));
        ini.replace(ini.find("%FONTS%"), 7, withFont ? "1" : "0");
        if (withFont) {
            std::filesystem::create_directories(HostPath("Fonts"));
            std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                       HostPath("Fonts/Panel.ttf"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        WriteFile("autorun.ini", ini);
        int exitCode = -1;
        ASSERT_TRUE(LoadConfiguration(folder + "\\autorun.ini", &exitCode));
        CurrentPage = 1;
    }

    // Loads the configuration and opens the panel.
    void Open(int windowState = 0, bool withFont = false) {
        LoadPanel(windowState, withFont);
        form = std::make_unique<frmMainForm>();
        ASSERT_TRUE(form->Load());
        form->Show();
        form->Pump();
        ASSERT_TRUE(form->IsOpen());
        RECT frame;
        GetWindowRect(form->Window(), &frame);
        originX = frame.left;
        originY = frame.top;
    }

    // A pixel of the composed screen at panel coordinates.
    DWORD PanelPixel(LONG x, LONG y) const {
        LONG sx = originX + form->Logic().m_lngOffsetX + x, sy = originY + form->Logic().m_lngOffsetY + y;
        return ScreenPixels()[sy * ScreenWidth() + sx] & 0xFFFFFF;
    }
    // Counts the pixels of one colour in a panel rectangle.
    int CountColor(LONG left, LONG top, LONG right, LONG bottom, DWORD color) const {
        int n = 0;
        for (LONG y = top; y < bottom; ++y)
            for (LONG x = left; x < right; ++x)
                if (PanelPixel(x, y) == color) ++n;
        return n;
    }

    // Input at panel coordinates, each handled before the next.
    void Post(UINT kind, LONG x, LONG y, UINT button = 0) {
        DisplayInput e = {};
        e.kind = kind;
        e.x = originX + form->Logic().m_lngOffsetX + x;
        e.y = originY + form->Logic().m_lngOffsetY + y;
        e.button = button;
        DisplayPostInput(&e);
        form->Pump();
    }
    void MoveTo(LONG x, LONG y) { Post(INPUT_MOUSE_MOVE, x, y); }
    void Press(LONG x, LONG y) { Post(INPUT_BUTTON_DOWN, x, y, DISPLAY_BUTTON_LEFT); }
    void Release(LONG x, LONG y) { Post(INPUT_BUTTON_UP, x, y, DISPLAY_BUTTON_LEFT); }
    void Click(LONG x, LONG y) {
        MoveTo(x, y);
        Press(x, y);
        Release(x, y);
    }
    // A key pressed and released with the modifier keys given (virtual keys) held around it.
    void Key(UINT vk, std::vector<UINT> modifiers = {}) {
        auto post = [&](UINT kind, UINT key) {
            DisplayInput e = {};
            e.kind = kind;
            e.vk = key;
            DisplayPostInput(&e);
            if (form->IsOpen()) form->Pump();
        };
        for (UINT m : modifiers) post(INPUT_KEY_DOWN, m);
        post(INPUT_KEY_DOWN, vk);
        post(INPUT_KEY_UP, vk);
        for (UINT m : modifiers) post(INPUT_KEY_UP, m);
    }

    CompositeImage* Button() { return g_CompositeImages.item(2); }

    // Opens the launcher folder at hostFolder as the program does and returns its panel's pixels
    // (row by row); empty when it could not be opened. The boxes it showed stay in formHost.
    std::vector<DWORD> OpenFolderPanel(const std::string& hostFolder, LONG* width, LONG* height) {
        form.reset();
        ResetLauncherState();
        SetLauncherIdentity(HostPathToWindows(hostFolder), "orvautorun", "Lexadore");
        formHost.boxes.clear();
        int exitCode = -1;
        if (!LoadConfiguration(AddBackslash(GetLauncherFolder()) + "orvautorun.ini", &exitCode)) return {};
        CurrentPage = 1;
        form = std::make_unique<frmMainForm>();
        if (!form->Load()) return {};
        form->Show();
        form->Pump();
        RECT frame;
        GetWindowRect(form->Window(), &frame);
        *width = frame.right - frame.left;
        *height = frame.bottom - frame.top;
        std::vector<DWORD> pixels;
        for (LONG y = frame.top; y < frame.bottom; ++y)
            for (LONG x = frame.left; x < frame.right; ++x)
                pixels.push_back(ScreenPixels()[y * ScreenWidth() + x] & 0xFFFFFF);
        form.reset();
        return pixels;
    }

    CFormHost formHost;
    std::unique_ptr<frmMainForm> form;
    LONG originX = 0, originY = 0;
};

TEST_F(PanelTest, BorderlessWindowOfTheLargestImageCentredOnTheScreen) {
    Open();
    EXPECT_EQ(form->PanelWidth(), 160);
    EXPECT_EQ(form->PanelHeight(), 60);
    RECT frame, client;
    GetWindowRect(form->Window(), &frame);
    GetClientRect(form->Window(), &client);
    EXPECT_EQ(frame.left, (kScreenWidth - 160) / 2);
    EXPECT_EQ(frame.top, (kScreenHeight - 60) / 2);
    EXPECT_EQ(client.right, 160);
    EXPECT_EQ(client.bottom, 60);
    char caption[64] = {};
    GetWindowTextA(form->Window(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Panel Test");
    EXPECT_EQ(GetWindowLongA(form->Window(), GWL_STYLE) & (WS_CAPTION | WS_BORDER | WS_THICKFRAME), 0);
    EXPECT_TRUE(host.boxes.empty() && formHost.boxes.empty());
}

TEST_F(PanelTest, EachStateDrawsItsOwnLayer) {
    Open();
    EXPECT_EQ(PanelPixel(0, 0), kBack);
    EXPECT_EQ(PanelPixel(10, 10), kRed);
    EXPECT_EQ(PanelPixel(20, 14), kRed);
    EXPECT_EQ(PanelPixel(21, 14), kBack); // drawn 11 wide
    EXPECT_EQ(PanelPixel(20, 15), kBack); // and 5 high
    MoveTo(15, 12);
    EXPECT_EQ(Button()->state, eStateHover);
    EXPECT_EQ(PanelPixel(10, 10), kLime);
    Press(15, 12);
    EXPECT_EQ(Button()->state, eStatePressed);
    EXPECT_EQ(PanelPixel(20, 14), kBlue);
    // Off the button with the button held: back to normal, no drag since the press was on it.
    RECT before;
    GetWindowRect(form->Window(), &before);
    Post(INPUT_MOUSE_MOVE, 60, 30);
    EXPECT_EQ(Button()->state, eStateNormal);
    EXPECT_EQ(PanelPixel(10, 10), kRed);
    RECT after;
    GetWindowRect(form->Window(), &after);
    EXPECT_EQ(after.left, before.left);
    // Released elsewhere: no action ran.
    Release(60, 30);
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_TRUE(formHost.starts.empty());
}

TEST_F(PanelTest, AStateWithoutItsOwnPictureDrawsTheNormalOne) {
    Open();
    MoveTo(100, 40);
    EXPECT_EQ(g_CompositeImages.item(3)->state, eStateHover);
    EXPECT_EQ(PanelPixel(100, 40), kLime);
    Press(100, 40);
    EXPECT_EQ(g_CompositeImages.item(3)->state, eStatePressed);
    EXPECT_EQ(PanelPixel(100, 40), kLime);
}

TEST_F(PanelTest, HitBoxesAtTheirBoundaryPixels) {
    Open();
    // The CENTER strip, 51 wide at 100: drawn from 74, answering from 75 to 125; 5 high at 40:
    // drawn from 38 (37.5 to even), answering from 38 (37.5) to 42 (42.5).
    EXPECT_EQ(PanelPixel(73, 40), kBack);
    EXPECT_EQ(PanelPixel(74, 40), kLime);
    EXPECT_EQ(PanelPixel(124, 40), kLime);
    EXPECT_EQ(PanelPixel(125, 40), kBack);
    struct Case {
        LONG item, x, y;
        bool in;
    } cases[] = {
        // LEFT button at 10,10, 11 x 5: the box is one pixel wider and taller than drawn.
        {2, 9, 10, false},   {2, 10, 10, true},  {2, 21, 15, true},  {2, 22, 15, false},  {2, 21, 16, false},
        {2, 10, 9, false},   {3, 74, 40, false}, {3, 75, 40, true},  {3, 125, 40, true},  {3, 126, 40, false},
        {3, 100, 37, false}, {3, 100, 38, true}, {3, 100, 42, true}, {3, 100, 43, false},
    };
    for (const Case& c : cases) {
        MoveTo(c.x, c.y);
        EXPECT_EQ(g_CompositeImages.item(c.item)->state, c.in ? eStateHover : eStateNormal)
            << "image " << c.item << " at " << c.x << "," << c.y;
    }
}

TEST_F(PanelTest, LabelsDrawOverImagesInTheColourOfTheirState) {
    Open();
    uLabel* label = g_uLabels.item(1);
    ASSERT_NE(label, nullptr);
    ASSERT_GT(label->Width, 0);
    ASSERT_GT(label->Height, 0);
    LONG right = label->Left + label->Width, bottom = label->Top + label->Height;
    EXPECT_GT(CountColor(label->Left, label->Top, right, bottom, 0xFFFF00), 0); // &H0000FFFF& is yellow
    MoveTo(label->Left + label->Width / 2, label->Top + label->Height / 2);
    EXPECT_EQ(label->state, eStateHover);
    EXPECT_EQ(CountColor(label->Left, label->Top, right, bottom, 0xFFFF00), 0);
    EXPECT_GT(CountColor(label->Left, label->Top, right, bottom, 0xFF00FF), 0); // &H00FF00FF& magenta
    Press(label->Left + label->Width / 2, label->Top + label->Height / 2);
    EXPECT_GT(CountColor(label->Left, label->Top, right, bottom, 0x00FFFF), 0); // &H00FFFF00& cyan
}

TEST_F(PanelTest, PageChangesShowTheirImagesAndQuitCloses) {
    Open();
    EXPECT_EQ(PanelPixel(30, 20), kBack);
    Click(15, 12);
    EXPECT_EQ(CurrentPage, 2);
    EXPECT_EQ(PanelPixel(10, 10), kBack);   // page 1's button is gone
    EXPECT_EQ(PanelPixel(30, 20), kYellow); // page 2's picture is shown
    EXPECT_EQ(PanelPixel(39, 29), kYellow);
    Click(35, 25);
    EXPECT_EQ(formHost.closes, 1);
    EXPECT_FALSE(form->IsOpen());
    EXPECT_EQ(g_CompositeImages.Count(), 0); // released as the panel closed
    EXPECT_EQ(g_uLabels.Count(), 0);
}

// The build's sample folder, copied under folders whose names begin with "n" and "N" (which a
// shown text reads as a line break after a backslash), shows the same panel, pixel for pixel.
TEST_F(PanelTest, TheSampleFolderShowsTheSamePanelWhereverItIsCopied) {
    namespace fs = std::filesystem;
    const fs::path dist = fs::path(LEXADORE_BINARY_DIR) / "dist";
    ASSERT_TRUE(fs::exists(dist / "orvautorun.ini") && fs::exists(dist / "Autorun" / "Background.bmp"))
        << "the build makes the sample folder in " << dist;
    const fs::path copy = HostPath("newuser/Nero/nDisc");
    fs::create_directories(copy);
    fs::copy_file(dist / "orvautorun.ini", copy / "orvautorun.ini");
    fs::copy(dist / "Autorun", copy / "Autorun", fs::copy_options::recursive);
    ScreenConfigure(640, 480, 0);

    LONG width = 0, height = 0, copyWidth = 0, copyHeight = 0;
    std::vector<DWORD> original = OpenFolderPanel(dist.string(), &width, &height);
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(formHost.boxes.empty()) << formHost.boxes[0].text;
    std::vector<DWORD> copied = OpenFolderPanel(copy.string(), &copyWidth, &copyHeight);
    ASSERT_FALSE(copied.empty()) << (formHost.boxes.empty() ? "" : formHost.boxes[0].text);
    EXPECT_TRUE(formHost.boxes.empty()) << formHost.boxes[0].text;
    EXPECT_EQ(copyWidth, width);
    EXPECT_EQ(copyHeight, height);
    EXPECT_TRUE(copied == original);
    // A real panel: pictures and labels in several colours, not one filled rectangle.
    std::set<DWORD> colours(original.begin(), original.end());
    EXPECT_GT(colours.size(), 3u);
}

TEST_F(PanelTest, AReleaseRunsTheActionOfTheItemUnderIt) {
    Open();
    Click(110, 41);
    ASSERT_EQ(formHost.starts.size(), 1u);
    EXPECT_EQ(formHost.starts[0].program, folder + "\\notes.txt");
    EXPECT_TRUE(form->IsOpen());
}

TEST_F(PanelTest, ClosingKeys) {
    struct Case {
        UINT vk;
        std::vector<UINT> modifiers;
        bool closes;
    } cases[] = {
        {VK_ESCAPE, {}, true}, {VK_ESCAPE, {VK_SHIFT, VK_CONTROL}, true}, {VK_F4, {VK_MENU}, true},
        {VK_F4, {}, false},    {VK_F4, {VK_CONTROL, VK_MENU}, false},     {VK_RETURN, {}, false},
    };
    for (const Case& c : cases) {
        Open();
        Key(c.vk, c.modifiers);
        EXPECT_EQ(!form->IsOpen(), c.closes)
            << "key " << c.vk << " with " << c.modifiers.size() << " modifiers";
        form.reset();
        UserResetForTests();
        ResetLauncherState();
    }
}

TEST_F(PanelTest, DraggingAnEmptySpotMovesTheWindow) {
    Open();
    RECT before;
    GetWindowRect(form->Window(), &before);
    MoveTo(60, 30);
    Press(60, 30);
    Post(INPUT_MOUSE_MOVE, 61, 31); // starts the move
    Post(INPUT_MOUSE_MOVE, 75, 37);
    Post(INPUT_MOUSE_MOVE, 80, 40);
    RECT after;
    GetWindowRect(form->Window(), &after);
    // The first move starts the drag at its own point; the window follows from there.
    EXPECT_EQ(after.left - before.left, 19);
    EXPECT_EQ(after.top - before.top, 9);
    // The window was moved by the panel's client point: the release ends the move there.
    DisplayInput up = {};
    up.kind = INPUT_BUTTON_UP;
    up.x = before.left + 80;
    up.y = before.top + 40;
    up.button = DISPLAY_BUTTON_LEFT;
    DisplayPostInput(&up);
    form->Pump();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(form->IsOpen());
    EXPECT_EQ(CurrentPage, 1);
}

TEST_F(PanelTest, AMaximisedWindowCentresThePanelAndDoesNotMove) {
    Open(eWindowMaximized);
    EXPECT_TRUE(IsZoomed(form->Window()));
    EXPECT_EQ(form->Logic().m_lngOffsetX, (kScreenWidth - 160) / 2);
    EXPECT_EQ(form->Logic().m_lngOffsetY, (kScreenHeight - 60) / 2);
    EXPECT_EQ(PanelPixel(10, 10), kRed);
    EXPECT_EQ(PanelPixel(-1, 10), kWindowColor); // the back colour around the panel
    EXPECT_EQ(PanelPixel(160, 59), kWindowColor);
    RECT before;
    GetWindowRect(form->Window(), &before);
    MoveTo(60, 30);
    Press(60, 30);
    Post(INPUT_MOUSE_MOVE, 12, 12);
    RECT after;
    GetWindowRect(form->Window(), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(Button()->state, eStatePressed); // the moving mouse presses what it is over
    Release(12, 12);
}

TEST_F(PanelTest, WithoutAnImageTheWindowCannotBeShown) {
    WriteFile("autorun.ini", "[INT]\r\nnbCompositeImages=0\r\nnbLabels=0\r\nnbTempFonts=0\r\n");
    int exitCode = -1;
    ASSERT_TRUE(LoadConfiguration(folder + "\\autorun.ini", &exitCode));
    frmMainForm empty;
    EXPECT_FALSE(empty.Load());
    EXPECT_FALSE(empty.IsOpen());
    ASSERT_EQ(formHost.boxes.size(), 1u);
    EXPECT_EQ(formHost.boxes[0].text, "Cannot display the main window\r\nYou must provide at least one valid "
                                      "Composite image in the config file to display the form");
    EXPECT_EQ(formHost.boxes[0].caption, "Test Product");
    EXPECT_EQ(formHost.boxes[0].icon, eBoxError);
}

TEST_F(PanelTest, MediaRemovalClosesThePanelAndReleasesItsFonts) {
    Open(eWindowNormal, true);
    std::string font = folder + "\\Fonts\\Panel.ttf";
    // Registered while open: one registration can be taken off (and is put back).
    ASSERT_TRUE(RemoveFontResourceA(font.c_str()));
    ASSERT_GT(AddFontResourceA(font.c_str()), 0);

    struct Case {
        VolumeChange change;
        bool closes;
    } cases[] = {
        {{DBT_DEVICEARRIVAL, 1u << 3, DBTF_MEDIA}, false},
        {{DBT_DEVICEREMOVECOMPLETE, 1u << 3, 0}, false}, // the drive itself, not its medium
        {{DBT_DEVICEREMOVECOMPLETE, 1u << 3, DBTF_MEDIA}, true},
    };
    for (const Case& c : cases) {
        BroadcastVolumeChange(c.change);
        form->Pump();
        EXPECT_EQ(!form->IsOpen(), c.closes) << c.change.event << " flags " << c.change.flags;
    }
    EXPECT_FALSE(RemoveFontResourceA(font.c_str()));
    EXPECT_EQ(g_TempFonts.Count(), 0);
}

TEST_F(PanelTest, AClosingDuringAnActionWaitsForTheActionToEnd) {
    Open();
    // A message box of the action runs a nested message loop; the disc goes out meanwhile.
    class CBoxHost : public CFormHost {
    public:
        void ShowMessageBox(const std::string& text, const std::string& caption,
                            LauncherBoxIcon icon) override {
            CFormHost::ShowMessageBox(text, caption, icon);
            BroadcastVolumeChange({DBT_DEVICEREMOVECOMPLETE, 0, DBTF_MEDIA});
            stillOpen = frmMainForm::Current() != nullptr && g_CompositeImages.Count() > 0;
        }
        bool stillOpen = false;
    } boxHost;
    SetLauncherHost(&boxHost);
    Button()->SetAction("Msgbox(Bye)&ChangePage(2)");
    Click(15, 12);
    EXPECT_TRUE(boxHost.stillOpen);
    EXPECT_EQ(CurrentPage, 2); // the action ran to its end
    EXPECT_FALSE(form->IsOpen());
    SetLauncherHost(&formHost);
}

// The program's own host: real message boxes, the panel run to its end by a removal reported
// from another thread, as the udev watch reports it.
TEST_F(PanelTest, TheSystemHostRunsThePanelUntilTheDiscIsRemoved) {
    CSystemHost system;
    SetLauncherHost(&system);
    LoadPanel(eWindowNormal, true);

    std::thread remover([] {
        // Waits for the panel's window, then reports the removal (bounded: 20 s).
        for (int tries = 0; tries < 20000; ++tries) {
            if (HWND panel = FindWindowExA(nullptr, nullptr, "frmMainForm", "Panel Test")) {
                if (IsWindowVisible(panel)) {
                    PostVolumeChange(panel, {DBT_DEVICEREMOVECOMPLETE, 0, DBTF_MEDIA});
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_EQ(system.RunPanel(), 0);
    remover.join();
    EXPECT_FALSE(RemoveFontResourceA((folder + "\\Fonts\\Panel.ttf").c_str()));
    EXPECT_EQ(g_TempFonts.Count(), 0);
    EXPECT_EQ(FindWindowExA(nullptr, nullptr, "frmMainForm", nullptr), nullptr);
    SetLauncherHost(&formHost);
}

TEST_F(PanelTest, TheSystemHostShowsItsBoxesThroughTheWindowLayer) {
    CSystemHost system;
    MessageBoxSetAutoAnswer(IDYES);
    EXPECT_TRUE(system.AskYesNoBox("Install now?", "Setup"));
    EXPECT_STREQ(MessageBoxLastText(), "Install now?");
    EXPECT_STREQ(MessageBoxLastCaption(), "Setup");
    MessageBoxSetAutoAnswer(IDNO);
    EXPECT_FALSE(system.AskYesNoBox("Install now?", "Setup"));
    MessageBoxSetAutoAnswer(IDOK);
    system.ShowMessageBox("Done", "Setup", eBoxInformation);
    EXPECT_STREQ(MessageBoxLastText(), "Done");
    MessageBoxSetAutoAnswer(0);
}

TEST_F(PanelTest, TheSystemHostFindsWindowsByClassAndCaption) {
    Open();
    CSystemHost system;
    EXPECT_TRUE(system.FindTopLevelWindow("", "Panel Test", false));
    EXPECT_TRUE(system.FindTopLevelWindow("frmMainForm", "", true));
    EXPECT_FALSE(system.FindTopLevelWindow("", "Other", false));
    EXPECT_FALSE(system.FindTopLevelWindow("NoSuchClass", "", false));
}

} // namespace
