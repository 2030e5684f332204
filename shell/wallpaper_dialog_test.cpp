// The "Select Wallpaper" dialog on its template in the standard skin: the record shown, typed
// channels held to 0..255, the two kinds enabling their controls, the file taken on OK; a room's
// wallpaper edited through it; and the pictures the browse refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/display/test_programs.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor_test_support.h"
#include "shell/file_dialog.h"
#include "shell/media_test_support.h"
#include "shell/pane_registry.h"
#include "shell/message_box.h"
#include "shell/program_handles.h"
#include "shell/wallpaper.h"
#include "shell/window_helpers.h"

namespace fs = std::filesystem;

namespace {

// Runs the wallpaper dialog and the modal calls around it on a real test screen, and checks both
// the records they fill and the pixels they draw. Tests on a modeless dialog send it messages
// directly. Where a call blocks in its own modal loop, Script is called first, and a thread timer
// then runs the queued steps from inside that loop; an empty s_Steps afterwards shows that they
// ran. The step queue, the timer id and the box texts are shared by the whole file, so the fixture
// clears them around each test.
const int kColour1Edits[3] = {1013, 1017, 1021};
// Both arrays run red, green, blue, so index i matches channels[i] for colour 1 and channels[3 +
// i] for colour 2 in the first test. 1017 is therefore colour 1's green.
const int kColour2Edits[3] = {1015, 1019, 1023};

// Steps run one at a time on the active window from a thread timer, inside whatever modal loop
// is running then; a step that answers false is tried again at the next tick.
std::vector<std::function<bool(HWND)>> s_Steps;
// Zero while no timer runs. Whoever kills the timer also sets this back to 0, so that TearDown
// does not kill it a second time.
UINT_PTR s_nStepTimer = 0;

// The active window is looked up afresh at each tick, so successive steps may act on different
// windows. A step stays at the front until it answers true; one whose window never appears
// therefore holds back all those behind it.
void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD) {
    // A step that pumps messages itself hears the timer again: it is not run twice at once.
    static bool s_bRunning = false;
    HWND active = GetActiveWindow();
    // There may be no active or visible window while a dialog is opening or closing. The tick is
    // then dropped and the next one tries again.
    if (s_bRunning || s_Steps.empty() || active == nullptr || !IsWindowVisible(active)) return;
    s_bRunning = true;
    // The step is called in place inside the vector, so it must not call Script itself: that would
    // destroy the function while it is running.
    bool done = s_Steps.front()(active);
    s_bRunning = false;
    if (!done) return;
    s_Steps.erase(s_Steps.begin());
    // The timer ends with the last step, so no stray tick reaches a later modal loop.
    if (s_Steps.empty()) {
        KillTimer(nullptr, s_nStepTimer);
        s_nStepTimer = 0;
    }
}

// Replaces the queue, so the previous script must have finished or its timer id is lost. With no
// window given, SetTimer ignores the id passed and returns a new one, which KillTimer needs. Ticks
// arrive as WM_TIMER messages and run only when some loop on this thread dispatches them.
void Script(std::vector<std::function<bool(HWND)>> steps) {
    s_Steps = std::move(steps);
    s_nStepTimer = SetTimer(nullptr, 0, 10, RunStep);
}

// A step that acts on the active window when it is the one with that caption.
std::function<bool(HWND)> On(const std::string& caption, std::function<void(HWND)> act) {
    // Caption and action are captured by value because the step runs after On has returned.
    // Anything the action itself captured by reference must live until the modal call ends.
    return [caption, act](HWND window) {
        char text[128] = "";
        GetWindowTextA(window, text, sizeof text);
        // The whole caption must match, case included. Answering false keeps the step queued while
        // another window is active.
        if (caption != text) return false;
        act(window);
        return true;
    };
}

// Sent, not posted: it returns once the dialog has handled the command. If the command opens a
// modal dialog, it blocks here until that dialog closes, so its steps must be queued beforehand.
void Command(HWND dialog, int id, int code = BN_CLICKED) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dialog, id));
}

std::string Text(HWND dialog, int id) {
    char text[MAX_PATH] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The texts of the boxes shown; each is closed at once.
std::vector<std::string> s_Boxes;
// A null text is recorded as "" so that the box still counts. OK goes only to a modal box, and it
// is posted so that this observer returns before the box handles it.
void CloseBox(HWND box, const char* text, UINT, BOOL modal) {
    s_Boxes.push_back(text ? text : "");
    if (modal) PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Holds the dialog and the room as members so that TearDown releases them even when an ASSERT
// leaves the test early. A test that destroys its dialog itself must set m_dialog back to null.
class WallpaperDialogTest : public media_test::BuildSkinsFixture {
protected:
    void SetUp() override {
        BuildSkinsFixture::SetUp();
        // A Wallpaper folder of the test's own in place of the build's.
        fs::remove(m_top / "Data" / "Wallpaper");
        fs::create_directories(m_top / "Data" / "Wallpaper");
        SetProgramInstance(GetModuleHandleA(nullptr));
        // A fatal failure here skips the test body but still runs TearDown, which therefore has to
        // cope with no dialog and no timer.
        ASSERT_NE(SetUpSkin(), nullptr);
        services::g_Calls.clear();
        s_Boxes.clear();
        SetMessageBoxObserver(CloseBox);
        InitMessageBoxes();
    }
    void TearDown() override {
        if (m_dialog) DestroyWindow(m_dialog);
        // A step that never succeeded leaves its timer running; without this it would tick on into
        // the next test.
        if (s_nStepTimer) KillTimer(nullptr, s_nStepTimer);
        s_nStepTimer = 0;
        s_Steps.clear();
        ShutdownMessageBoxes();
        SetMessageBoxObserver(nullptr);
        dibFree(m_room.wallpaper);
        BuildSkinsFixture::TearDown();
    }
    // A picture made by ImageMagick in the Wallpaper folder.
    void Picture(const std::string& name, const std::vector<std::string>& drawing) {
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), drawing.begin(), drawing.end());
        args.push_back("BMP3:" + Host("Data/Wallpaper/" + name));
        ASSERT_EQ(RunProgram(args), 0) << name;
    }
    // Makes the dialog modeless, so the test keeps control and sends the messages itself. The
    // dialog writes into choice while it is being edited, so choice must stay alive as long as
    // messages are sent.
    HWND Open(WallpaperChoice* choice) {
        m_dialog = CreateDialogParamA(GetProgramInstance(), WALLPAPER_TEMPLATE, nullptr, WallpaperDialogProc,
                                      (LPARAM)choice);
        EXPECT_NE(m_dialog, nullptr);
        ShowWindow(m_dialog, SW_SHOW);
        // Lets the pending paint messages through before a test reads the screen.
        skin_test::PumpMessages();
        return m_dialog;
    }
    // The dialog as the screen shows it, saved as a PNG; the preview's client pixels.
    std::vector<DWORD> Shoot(const std::string& name, RECT* preview) {
        SaveWindowPng(m_dialog, name);
        HWND control = GetDlgItem(m_dialog, IDC_WALLPAPER_PREVIEW);
        GetClientRect(control, preview);
        // The pixels are copied from the screen, so both corners of the client rectangle are
        // turned into screen coordinates, as two points in one call.
        MapWindowPoints(control, nullptr, (POINT*)preview, 2);
        // One DWORD a pixel, rows from the top without padding: pixel (x, y) is at y * width + x.
        std::vector<DWORD> pixels((size_t)(preview->right - preview->left) *
                                  (preview->bottom - preview->top));
        ScreenCopyOut(preview, pixels.data(), preview->right - preview->left);
        return pixels;
    }
    static void SaveWindowPng(HWND window, const std::string& name) {
        media_test::SaveWindowPng(window, "wallpaper", name);
    }
    HWND m_dialog = nullptr;
    RoomContext m_room{};
};

// The screen's 0x00RRGGBB as a Win32 colour value.
COLORREF AsColour(DWORD pixel) {
    // A COLORREF keeps red in the low byte: the screen's 0x00C81E00 becomes RGB(200, 30, 0), which
    // is 0x00001EC8.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

TEST_F(WallpaperDialogTest, TheRecordIsShownAndTypedChannelsHeldToTheirRange) {
    WallpaperChoice choice = {"C:\\images\\sky.bmp", FALSE, RGB(200, 30, 0), RGB(0, 40, 220)};
    HWND d = Open(&choice);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_WALLPAPER_GRADIENT), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_WALLPAPER_BITMAP), BST_UNCHECKED);
    EXPECT_EQ(Text(d, IDC_WALLPAPER_FILE), "C:\\images\\sky.bmp");
    const int channels[6] = {200, 30, 0, 0, 40, 220};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetDlgItemInt(d, kColour1Edits[i], nullptr, FALSE), (UINT)channels[i]);
        EXPECT_EQ(GetDlgItemInt(d, kColour2Edits[i], nullptr, FALSE), (UINT)channels[3 + i]);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kColour1Edits[i])));
    }
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_WALLPAPER_BROWSE)));
    // The preview runs from colour 1 at its top to colour 2 at its bottom.
    RECT r;
    std::vector<DWORD> preview = Shoot("gradient", &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    // Keeps the tolerances below small as well as the divisor above zero: at a height of 50, red
    // may be off by 200 / 50 + 1 = 5.
    ASSERT_GT(h, 20);
    EXPECT_EQ(AsColour(preview[w / 2]), RGB(200, 30, 0));
    COLORREF bottom = AsColour(preview[(size_t)(h - 1) * w + w / 2]);
    // The last row may lie one step short of colour 2. Red falls by 200 over h rows, so up to 200
    // / h of it can remain, plus 1 for rounding.
    EXPECT_NEAR(GetRValue(bottom), 0, 200 / h + 1);
    EXPECT_NEAR(GetBValue(bottom), 220, 220 / h + 1);

    // Typed into colour 1's green.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"300", "255"}, {"-", "0"}, {"x1", "0"}, {"-5", "0"}, {"17", "17"}, {"255", "255"}};
    for (const auto& c : cases) {
        SetDlgItemTextA(d, 1017, c.typed);
        Command(d, 1017, EN_UPDATE);
        EXPECT_EQ(Text(d, 1017), c.shown) << c.typed;
        // The record follows the typing at once, without OK, and only green may change: "300" must
        // give RGB(200, 255, 0).
        EXPECT_EQ(choice.colour1, RGB(200, atoi(c.shown), 0)) << c.typed;
    }
    EXPECT_EQ(choice.colour2, RGB(0, 40, 220)) << "the other colour stays";
    skin_test::PumpMessages();
    // The last case typed 255, so the top row must now be RGB(200, 255, 0). The old w still serves
    // because the preview keeps its size.
    EXPECT_EQ(AsColour(Shoot("gradient-typed", &r)[w / 2]), RGB(200, 255, 0)) << "the preview follows";

    // "Use Bitmap" swaps the enabled controls.
    SendDlgItemMessageA(d, IDC_WALLPAPER_BITMAP, BM_CLICK, 0, 0);
    // BM_CLICK makes the button act as if clicked, so the dialog's own handling changes the
    // controls, not the test.
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_WALLPAPER_BITMAP), BST_CHECKED);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_WALLPAPER_BROWSE)));
    for (int id :
         {kColour1Edits[0], kColour2Edits[2], (int)IDC_WALLPAPER_COLOUR1, (int)IDC_WALLPAPER_COLOUR2})
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, id))) << id;
    Shoot("bitmap", &r);
}

TEST_F(WallpaperDialogTest, TheColourButtonsOpenThePickerOnTheirColour) {
    WallpaperChoice choice = {"", FALSE, RGB(200, 30, 0), RGB(0, 40, 220)};
    HWND d = Open(&choice);
    COLORREF shown = 0;
    // Colour 1: its green typed as 128 in the picker, whose strips and preview are saved, then OK.
    Script({On("Couleur", [&](HWND picker) {
        // The picker must open on colour 1, whose red is 200.
        EXPECT_EQ(GetDlgItemInt(picker, 1003, nullptr, FALSE), 200u);
        SetDlgItemTextA(picker, 1004, "128");
        Command(picker, 1004, EN_UPDATE);
        SaveWindowPng(picker, "colour-picker");
        HWND preview = GetDlgItem(picker, 1007);
        RECT r;
        GetClientRect(preview, &r);
        MapWindowPoints(preview, nullptr, (POINT*)&r, 2);
        DWORD pixel = 0;
        // A single pixel three in from the corner, to stay clear of an edge drawn around the
        // preview.
        RECT one = {r.left + 3, r.top + 3, r.left + 4, r.top + 4};
        ScreenCopyOut(&one, &pixel, 1);
        shown = AsColour(pixel);
        // Posted, so that this step returns and leaves the queue before the picker closes.
        PostMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    })});
    Command(d, IDC_WALLPAPER_COLOUR1);
    EXPECT_TRUE(s_Steps.empty()) << "the picker was shown";
    EXPECT_EQ(shown, RGB(200, 128, 0)) << "the picker's preview";
    EXPECT_EQ(choice.colour1, RGB(200, 128, 0));
    EXPECT_EQ(GetDlgItemInt(d, 1017, nullptr, FALSE), 128u) << "the edits are filled again";
    // Colour 2: moved in the picker, then Cancel: nothing changes.
    Script({On("Couleur", [&](HWND picker) {
        SetDlgItemTextA(picker, 1003, "77");
        Command(picker, 1003, EN_UPDATE);
        PostMessageA(picker, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    })});
    Command(d, IDC_WALLPAPER_COLOUR2);
    EXPECT_TRUE(s_Steps.empty());
    // The 77 typed as red must leave no trace, neither in the record nor in edit 1015, which still
    // reads 0.
    EXPECT_EQ(choice.colour2, RGB(0, 40, 220));
    EXPECT_EQ(GetDlgItemInt(d, 1015, nullptr, FALSE), 0u);
}

// A bare name is completed with the Wallpaper folder and a full path is kept. With the gradient
// chosen the typed name is ignored and the record keeps its old file.
TEST_F(WallpaperDialogTest, OkTakesTheKindAndABareNameFromTheWallpaperFolder) {
    const struct {
        int kind;
        const char* typed;
        BOOL bitmap;
        std::string file;
    } cases[] = {
        {IDC_WALLPAPER_BITMAP, "mine.bmp", TRUE, Win("Data/Wallpaper") + "\\mine.bmp"},
        {IDC_WALLPAPER_BITMAP, "D:\\images\\sky.bmp", TRUE, "D:\\images\\sky.bmp"},
        {IDC_WALLPAPER_GRADIENT, "ignored.bmp", FALSE, "C:\\old.bmp"},
    };
    for (const auto& c : cases) {
        // Starting as a bitmap lets the gradient case show the kind really changing from TRUE to
        // FALSE.
        WallpaperChoice choice = {"C:\\old.bmp", TRUE, 0, 0};
        HWND d = Open(&choice);
        SendDlgItemMessageA(d, c.kind, BM_CLICK, 0, 0);
        SetDlgItemTextA(d, IDC_WALLPAPER_FILE, c.typed);
        Command(d, IDOK);
        EXPECT_EQ(choice.bitmap, c.bitmap) << c.typed;
        EXPECT_EQ(std::string(choice.file), c.file) << c.typed;
        // Destroyed while choice is still in scope, and m_dialog is cleared so that TearDown does
        // not destroy the window again.
        DestroyWindow(d);
        m_dialog = nullptr;
    }
}

// The cases depend on their order, because m_room.wallpaperFile carries over from one to the next:
// the third leaves mine.bmp in place, which the fourth then names in capitals.
TEST_F(WallpaperDialogTest, ARoomsWallpaperIsEditedThroughTheDialog) {
    Picture("tile.bmp", {"-size", "4x4", "xc:#208040"});
    Picture("mine.bmp", {"-size", "6x5", "xc:#F0E010", "-type", "TrueColor"});
    // The lobby is current, its room window (64 x 48) the pane whose rectangle the background fills.
    services::SetCurrentRoom(kRoomLobby);
    PaneCommand(PANE_SET_RECT_POS, PANE_ROOM_WINDOW, 0);
    m_room.index = kRoomLobby;
    m_room.wallpaperIsBitmap = 1;
    snprintf(m_room.wallpaperFile, sizeof m_room.wallpaperFile, "%s\\tile.bmp",
             Win("Data/Wallpaper").c_str());
    const struct {
        const char* typed; // none: the file is left as it is
        int button;
        // Whether the room must hold another picture afterwards.
        bool reloaded;
        LONG width;
        // Compared only in the cases that reload; its value in the others has no effect.
        WORD bits;
    } cases[] = {
        {"mine.bmp", IDCANCEL, false, 4, 0}, {nullptr, IDOK, false, 4, 0}, {"mine.bmp", IDOK, true, 6, 24},
        {"MINE.BMP", IDOK, false, 6, 24}, // the same file in other letters
        {"missing.bmp", IDOK, true, 1, 8},
    };
    for (const auto& c : cases) {
        dibFree(m_room.wallpaper);
        m_room.wallpaper = dibReadFile(m_room.wallpaperFile);
        // Gives the room a picture even if the file cannot be read, so that the comparison with
        // before has something to compare.
        if (!m_room.wallpaper) m_room.wallpaper = dibCreate(4, 4, 8, nullptr, 0);
        m_room.wallpaperDirty = 0;
        m_room.gradientFrom = RGB(1, 2, 3);
        // before and shown are kept only to compare pointers after the edit, never to read
        // through: the pictures may be gone by then.
        BITMAPINFO* before = m_room.wallpaper;
        BITMAPINFO* shown = GetRoomBackgroundPicture();
        std::string file = m_room.wallpaperFile;
        services::g_Calls.clear();
        // The step captures by reference, which holds because it runs inside EditRoomWallpaper
        // while the loop's variables are alive.
        Script({On("Select Wallpaper", [&](HWND d) {
            if (c.typed) {
                std::string typed = c.typed;
                if (typed == "MINE.BMP") typed = Win("Data/Wallpaper") + "\\MINE.BMP";
                SetDlgItemTextA(d, IDC_WALLPAPER_FILE, typed.c_str());
            }
            // Colour 1's red is typed as 90 in each case, so RGB(1, 2, 3) must become RGB(90, 2,
            // 3) on OK and stay as it was on Cancel.
            SetDlgItemTextA(d, 1013, "90");
            Command(d, 1013, EN_UPDATE);
            PostMessageA(d, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        })});
        EditRoomWallpaper(&m_room);
        EXPECT_TRUE(s_Steps.empty()) << "the dialog was shown";
        bool ok = c.button == IDOK;
        EXPECT_EQ(m_room.gradientFrom, ok ? RGB(90, 2, 3) : RGB(1, 2, 3)) << c.typed;
        EXPECT_EQ(m_room.wallpaper != before, c.reloaded) << c.typed;
        ASSERT_NE(m_room.wallpaper, nullptr);
        EXPECT_EQ(dibWidth(m_room.wallpaper), c.width) << c.typed;
        if (c.reloaded) {
            EXPECT_EQ(dibBitCount(m_room.wallpaper), c.bits) << c.typed;
            // The cases that reload all have a typed name, so c.typed is not null here.
            EXPECT_EQ(std::string(m_room.wallpaperFile), Win("Data/Wallpaper") + "\\" + c.typed);
        } else if (c.button == IDCANCEL) {
            EXPECT_EQ(std::string(m_room.wallpaperFile), file);
        }
        // Any OK marks the room as changed, even when the picture itself is not reloaded.
        EXPECT_EQ(m_room.wallpaperDirty, ok ? 1 : 0) << c.typed;
        // OK rebuilds the lobby's background over the room window; Cancel leaves it.
        if (ok) {
            ASSERT_NE(GetRoomBackgroundPicture(), nullptr) << c.typed;
            EXPECT_NE(GetRoomBackgroundPicture(), shown) << c.typed;
            // The background takes the size of the room window, not that of the picture.
            EXPECT_EQ(dibWidth(GetRoomBackgroundPicture()), 64) << c.typed;
            EXPECT_EQ(dibHeight(GetRoomBackgroundPicture()), 48) << c.typed;
        } else {
            EXPECT_EQ(GetRoomBackgroundPicture(), shown) << c.typed;
        }
    }
}

// The bits a pixel of a BMP file, from its header.
int FileBitCount(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[30] = {};
    in.read((char*)header, sizeof header);
    // The file header takes 14 bytes and the bit count lies 14 bytes into the header after it,
    // hence offset 28, low byte first. A file that does not open leaves the zeroed buffer, and the
    // result is 0.
    return header[28] | header[29] << 8;
}

TEST_F(WallpaperDialogTest, BrowseRefusesPicturesOfSixteenColoursOrFewer) {
    Picture("sixteen.bmp", {"-size", "4x12", "gradient:red-blue", "-type", "Palette", "-compress", "None"});
    Picture("many.bmp", {"-size", "4x64", "gradient:red-blue", "-type", "Palette", "-compress", "None"});
    // Twelve rows of gradient fit a 16-colour palette and 64 rows need a larger one. The depths
    // are checked first, since the cases below prove nothing if the pictures come out otherwise.
    ASSERT_EQ(FileBitCount(Host("Data/Wallpaper/sixteen.bmp")), 4);
    ASSERT_EQ(FileBitCount(Host("Data/Wallpaper/many.bmp")), 8);
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // browse reads it. It starts with the BMP signature, so only what follows is wrong.
    std::ofstream(Host("Data/Wallpaper/broken.bmp"), std::ios::binary) << "BM not a picture";
    const struct {
        const char* name;
        BOOL taken;
        int refusal; // the text shown, 0 none
    } cases[] = {{"many.bmp", TRUE, 0},
                 {"sixteen.bmp", FALSE, IDS_WALLPAPER_FEW_COLOURS},
                 {"broken.bmp", FALSE, IDS_WALLPAPER_UNREADABLE}};
    for (const auto& c : cases) {
        // A folder other than Wallpaper, so that both the switch to it and the return from it can
        // be seen.
        SetFileDialogFolder("C:\\elsewhere");
        s_Boxes.clear();
        Script({[&](HWND d) {
            // The file dialog is recognised by its name field instead of its caption; until it is
            // active the step waits.
            if (GetDlgItem(d, IDC_FILE_NAME) == nullptr) return false;
            EXPECT_EQ(std::string(GetFileDialogFolder()), Win("Data/Wallpaper")) << "the dialog opens there";
            SetDlgItemTextA(d, IDC_FILE_NAME, c.name);
            PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_FILE_LOAD, BN_CLICKED), 0);
            return true;
        }});
        // A refused browse must leave the caller's buffer alone, which this text makes visible.
        char path[MAX_PATH] = "unchanged";
        EXPECT_EQ(BrowseWallpaper(nullptr, path), c.taken) << c.name;
        EXPECT_TRUE(s_Steps.empty()) << c.name;
        EXPECT_EQ(std::string(path), c.taken ? Win("Data/Wallpaper") + "\\" + c.name : "unchanged") << c.name;
        // Compares the whole list, so a refusal must show exactly one box and a taken picture
        // none.
        EXPECT_EQ(s_Boxes,
                  c.refusal ? std::vector<std::string>{LoadText2(c.refusal)} : std::vector<std::string>{})
            << c.name;
        EXPECT_STREQ(GetFileDialogFolder(), "C:\\elsewhere") << "the folder is put back";
    }
}

} // namespace
