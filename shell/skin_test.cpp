// Skins: colour values and theme names as tables, element loaders on small element files, the
// re-skin that keeps a skin it cannot replace, and a dialog of every control kind drawn in each of
// the build's five skins.
#include "shell/skin_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/dmusic/mixer.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor_test_support.h"
#include "platform/win32/commctrl.h"
#include "shell/media_test_support.h"
#include "shell/message_box.h"
#include "shell/skin_elements.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "testing/service_doubles.h"

namespace fs = std::filesystem;

namespace {

// Tests skins from single values up to whole windows. The first tests feed text to the colour,
// font and theme-name functions; SkinElementTest writes a small skin into a program folder and
// runs the element loaders on it. BuildSkinsTest works on the real skins of the build: it calls
// SetUpSkin first, then ApplySkin, and compares managers, settings, sounds and screen pixels. The
// current skin file is shared by the whole process, so SkinElementTest clears it after each test.
TEST(SkinColourTest, ValuesReadRedFirstOrAsThreeNumbers) {
    // "FF8000" is red FF, green 80, blue 00, and the Win32 colour keeps red in the low byte:
    // 0x000080FF. In "10 20 300RGB" the last number is masked to 8 bits, so 300 becomes 44.
    // "RGB(255,0,0)" contains the marker, but its numbers are read from the start of the text,
    // where "R" is no digit, so the result is 0.
    const struct {
        const char* text;
        COLORREF colour;
    } cases[] = {
        {"FF8000", 0x000080FF},
        {"FF0000", 0x000000FF},
        {"00ff00", 0x0000FF00},
        {"0000FF", 0x00FF0000},
        {"255 0 0 RGB", 0x000000FF},
        {"10 20 300RGB", RGB(10, 20, 300 & 0xFF)},
        {"RGB(255,0,0)", 0},
        {"0", 0},
        {"", 0},
        {"zz", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSkinColour(c.text), c.colour) << '"' << c.text << '"';
}

TEST(SkinColourTest, FontStylesAndTheThemeOfASkin) {
    EXPECT_EQ(SkinFontWeight("bold"), 600);
    EXPECT_EQ(SkinFontWeight("normal"), 400);
    // The style is matched by case, so a capital B falls under "anything else".
    EXPECT_EQ(SkinFontWeight("Bold"), 0);
    // The first lower-case "skin" in the name becomes "theme" and the rest stays, which is why
    // "myskin_skin.ini" turns into "mytheme_skin.ini". A name without a lower-case "skin" has no
    // theme: "Spring_Skin.ini" and "plain.ini" give false.
    const struct {
        const char* skin;
        const char* theme; // none: no theme can be made
    } cases[] = {
        {"Spring_skin.ini", "Spring_theme.ini"},
        {"standard_skin.ini", "standard_theme.ini"},
        {"skin.ini", "theme.ini"},
        {"myskin_skin.ini", "mytheme_skin.ini"},
        {"Spring_Skin.ini", nullptr},
        {"plain.ini", nullptr},
    };
    for (const auto& c : cases) {
        char theme[THEME_NAME_SIZE] = "";
        bool made = ThemeOfSkin(c.skin, theme);
        EXPECT_EQ(made, c.theme != nullptr) << c.skin;
        // The text is compared only on success; after a false result the buffer's content is left
        // open.
        if (c.theme) {
            EXPECT_STREQ(theme, c.theme) << c.skin;
        }
    }
}

// A 3 x 1 picture file.
std::vector<uint8_t> Bmp(int w, int h) {
    // Goes through a real file: dibWriteFile writes a 24-bit picture and its bytes are read back,
    // ready for Put to store under another name. The process id in the name keeps test processes
    // that run side by side from overwriting each other's file.
    BITMAPINFO* dib = dibCreate(w, h, 24, nullptr, 0);
    std::string path = "/tmp/lexadore_skin_test_" + std::to_string(getpid()) + ".bmp";
    dibWriteFile(HostPathToWindows(path).c_str(), dib);
    dibFree(dib);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    fs::remove(path);
    return bytes;
}

class SkinElementTest : public media_test::ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        // Names three elements and no "menu", so a lookup of that key has to use the default
        // "none.ini".
        Put("Data/Skin/test_skin.ini", "[properties]\nname=Test\n[configuration files]\nedit=t\\edit.ini\n"
                                       "tab=t\\tab.ini\nbutton=t\\plain_edit.ini\n");
        // border_width=7 differs from the 3-pixel width of left.bmp, so a test can tell which of
        // the two the loader used. border_top_left is present but empty, and the two colours use
        // one notation each.
        Put("Data/Skin/t/edit.ini",
            "[resources]\nborder_left=left\nborder_top_left=\n[colors]\n"
            "background_color=FFFFFF\ntext_color=255 128 0 RGB\n[dimensions]\nborder_width=7\n");
        Put("Data/Skin/t/left.bmp", Bmp(3, 1));
        Put("Data/Skin/t/plain_edit.ini", "[dimensions]\nborder_width=5\n");
        Put("Data/Skin/t/tab.ini", "[dimensions]\nborder_width=0\nup_offset_x=2\n");
        SetCurrentSkinFile(Win("Data/Skin/test_skin.ini").c_str());
    }
    void TearDown() override {
        // The empty path makes sure that no skin of this test counts as current in the next one.
        SetCurrentSkinFile("");
        ProgramFolderFixture::TearDown();
    }
};

TEST_F(SkinElementTest, ElementFilesAreNamedByTheCurrentSkin) {
    EXPECT_STREQ(GetElementFileName("edit"), "t\\edit.ini");
    EXPECT_STREQ(GetElementFileName("menu"), "none.ini");
    char path[MAX_PATH];
    ASSERT_TRUE(ResolveSkinElementFile("edit", path));
    EXPECT_EQ(std::string(path), Win("Data/Skin") + "\\t\\edit.ini");
    // The path differs from the one in SetUp by letter case alone, so it counts as the same file.
    EXPECT_FALSE(SetCurrentSkinFile(Win("Data/SKIN/Test_Skin.ini").c_str())) << "already current";
    char name[SKIN_PROPERTY_SIZE];
    // Takes a bare name inside the Skin folder, unlike SetCurrentSkinFile, which takes a full
    // path.
    GetSkinProperty("test_skin.ini", "name", name);
    EXPECT_STREQ(name, "Test");
    GetSkinProperty("test_skin.ini", "previewbmp", name);
    EXPECT_STREQ(name, "");
}

TEST_F(SkinElementTest, EditBordersComeFromTheirBitmapWhenThereIsOne) {
    // Must start zeroed: the loader releases what the group holds before it reads, and stray
    // pointers would be freed.
    SKLR_EDIT_GROUP edit = {};
    ASSERT_EQ(LoadEditElement(&edit, nullptr), 1);
    EXPECT_TRUE(edit.bitmapBorders);
    EXPECT_EQ(edit.borderWidth, 3) << "the bitmap's width, whatever border_width says";
    ASSERT_NE(edit.bitmaps[SKLR_EDIT_LEFT], nullptr);
    EXPECT_EQ(edit.bitmaps[SKLR_EDIT_TOP_LEFT], nullptr) << "an empty value gives no bitmap";
    EXPECT_EQ(edit.colours[SKLR_FIELD_BACKGROUND], RGB(255, 255, 255));
    EXPECT_EQ(edit.colours[SKLR_FIELD_TEXT], RGB(255, 128, 0));
    EXPECT_EQ(edit.colours[SKLR_FIELD_SELECTED_TEXT], 0u) << "a missing colour is black";
    ASSERT_NE(edit.backgroundBrush, nullptr);
    // Read again: the earlier bitmaps and brush are released first (no leak under the sanitizers).
    ASSERT_EQ(LoadEditElement(&edit, nullptr), 1);
    // After a load the bitmaps and the brush belong to whoever holds the group, so the second set
    // is released here.
    sklrReleaseBitmaps(edit.bitmaps, SKLR_EDIT_BITMAP_COUNT);
    DeleteObject(edit.backgroundBrush);
}

TEST_F(SkinElementTest, PlainBordersTabsAndMissingElements) {
    Put("Data/Skin/test_skin.ini", "[configuration files]\nedit=t\\plain_edit.ini\ntab=t\\tab.ini\n");
    // The rewritten file has the same path as in SetUp, and setting that again would be turned
    // down as already current. The empty path in between makes it count as a new skin.
    SetCurrentSkinFile("");
    SetCurrentSkinFile(Win("Data/Skin/test_skin.ini").c_str());
    SKLR_EDIT_GROUP edit = {};
    LoadEditElement(&edit, nullptr);
    EXPECT_FALSE(edit.bitmapBorders);
    EXPECT_EQ(edit.borderWidth, 5);
    DeleteObject(edit.backgroundBrush);
    SKLR_TAB_GROUP tab = {};
    LoadTabElement(&tab);
    EXPECT_EQ(tab.dimensions[SKLR_TAB_BORDER_WIDTH], 1) << "0 becomes 1";
    EXPECT_EQ(tab.dimensions[SKLR_TAB_UP_OFFSET_X], 2);
    // No "menu" element and no none.ini: nothing, black, 0.
    SKLR_MENU menu = {};
    LoadMenuElement(&menu);
    for (BITMAPINFO* b : menu.bitmaps) EXPECT_EQ(b, nullptr);
    EXPECT_EQ(menu.colours[SKLR_MENU_TEXT_UP], 0u);
    // This value and the two combo bitmap ids below are set by the loaders themselves: they are
    // there although the skin names neither element.
    EXPECT_EQ(menu.fixedValues[3], 2793);
    SKLR_COMBO_GROUP combo = {};
    LoadComboElement(&combo);
    EXPECT_EQ(combo.bitmapIds[0], 30375);
    EXPECT_EQ(combo.bitmapIds[1], 30376);
}

TEST(SkinBrushTest, APaletteIndexOutsideThePaletteMakesASolidBrush) {
    // LOGPALETTE already has room for one entry, so four more are enough for the 4 announced.
    // calloc leaves entries 0 and 3 black.
    LOGPALETTE* lp = (LOGPALETTE*)calloc(1, sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY));
    lp->palVersion = 0x300;
    lp->palNumEntries = 4;
    lp->palPalEntry[1] = {5, 5, 5, 0}; // nearly black
    lp->palPalEntry[2] = {200, 5, 5, 0};
    HPALETTE palette = CreatePalette(lp);
    free(lp);
    HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
    // The colour argument is taken as a palette index. Entry 1 (5, 5, 5) is nearly black and gives
    // the shared stock brush; entry 2 has red 200 and gives a new solid brush, which the test then
    // has to delete.
    EXPECT_EQ(MakeEditBackgroundBrush(palette, 1), black);
    HBRUSH other = MakeEditBackgroundBrush(palette, 2);
    EXPECT_NE(other, black);
    DeleteObject(other);
    // A colour value far past the palette's entries is never looked up.
    HBRUSH white = MakeEditBackgroundBrush(palette, RGB(255, 255, 255));
    EXPECT_NE(white, black);
    DeleteObject(white);
    DeleteObject(palette);
}

// ---- the build's skins

// The build's skins, and a dialog of every control kind they draw.
class BuildSkinsTest : public media_test::BuildSkinsFixture {
protected:
    // The dialog goes before the base class cleans up. m_dialog stays null in the tests that never
    // call OpenDialog.
    void TearDown() override {
        if (m_dialog) DestroyWindow(m_dialog);
        BuildSkinsFixture::TearDown();
    }

    // A dialog of every control kind the skins draw.
    void OpenDialog() {
        // The template is registered once per process, not once per fixture object, so a repeated
        // run goes straight on to creating the dialog.
        static bool registered = false;
        if (!registered) {
            registered = true;
            skin_test::CTestDialog d(SKLR_DIALOG_CLASS, "Tous les contr\xF4les",
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU, 300, 200);
            d.Item(SKLR_STATIC_CLASS, "Nom :", SS_LEFT, 100, 8, 10, 40, 10)
                .Item(SKLR_EDIT_CLASS, "Lexadore", WS_BORDER | ES_AUTOHSCROLL, 101, 50, 8, 90, 13)
                .Item(SKLR_SPIN_CLASS, "1:9", WS_BORDER, 102, 150, 8, 40, 13)
                .Item(SKLR_COMBO_CLASS, "", CBS_DROPDOWNLIST, 108, 200, 8, 92, 14)
                .Item(SKLR_BUTTON_CLASS, "Case \xE0 cocher", BS_AUTOCHECKBOX, 104, 8, 28, 90, 12)
                .Item(SKLR_BUTTON_CLASS, "Bouton radio", BS_AUTORADIOBUTTON, 105, 8, 42, 90, 12)
                .Item(SKLR_TRACKBAR_CLASS, "", 0, 106, 8, 58, 90, 14)
                .Item(SKLR_BUTTON_CLASS, "Groupe", BS_GROUPBOX, 103, 104, 26, 40, 50)
                .Item(SKLR_LIST_CLASS, "", WS_BORDER | LBS_NOTIFY | WS_VSCROLL, 107, 150, 26, 70, 50)
                .Item(SKLR_TAB_CLASS, "", 0, 109, 226, 26, 66, 50)
                .Item(SKLR_LISTVIEW_CLASS, "", WS_BORDER | LVS_REPORT, 110, 8, 82, 135, 90)
                .Item(SKLR_TREEVIEW_CLASS, "", WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES, 111, 150, 82, 120,
                      90)
                .Item(SKLR_SCROLLBAR_CLASS, "", SBS_VERT, 112, 278, 82, 12, 90)
                .Item(SKLR_BUTTON_CLASS, "&OK", BS_DEFPUSHBUTTON, IDOK, 180, 180, 50, 14)
                .Item(SKLR_BUTTON_CLASS, "&Annuler", BS_PUSHBUTTON, IDCANCEL, 240, 180, 50, 14);
            // "#905" is the text form of the integer resource id 905, which CreateDialogParamA
            // asks for below.
            ASSERT_TRUE(skin_test::RegisterTestDialog("#905", d));
        }
        m_dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(905), nullptr, DefDlgProcOwn, 0);
        ASSERT_NE(m_dialog, nullptr);
        SendDlgItemMessageA(m_dialog, 107, LB_ADDSTRING, 0, (LPARAM) "Premier");
        SendDlgItemMessageA(m_dialog, 107, LB_ADDSTRING, 0, (LPARAM) "Deuxi\xE8me");
        // Selects the second row and leaves the first plain, so a snapshot shows both the selected
        // and the normal look of a list row.
        SendDlgItemMessageA(m_dialog, 107, LB_SETCURSEL, 1, 0);
        SendDlgItemMessageA(m_dialog, 108, CB_ADDSTRING, 0, (LPARAM) "Anglais");
        SendDlgItemMessageA(m_dialog, 108, CB_SETCURSEL, 0, 0);
        TCITEMA tab = {};
        tab.mask = TCIF_TEXT;
        tab.pszText = (LPSTR) "Jeu";
        SendDlgItemMessageA(m_dialog, 109, TCM_INSERTITEMA, 0, (LPARAM)&tab);
        tab.pszText = (LPSTR) "Aide";
        SendDlgItemMessageA(m_dialog, 109, TCM_INSERTITEMA, 1, (LPARAM)&tab);
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 90;
        column.pszText = (LPSTR) "Joueur";
        SendDlgItemMessageA(m_dialog, 110, LVM_INSERTCOLUMNA, 0, (LPARAM)&column);
        column.pszText = (LPSTR) "Score";
        SendDlgItemMessageA(m_dialog, 110, LVM_INSERTCOLUMNA, 1, (LPARAM)&column);
        LVITEMA row = {};
        row.mask = LVIF_TEXT;
        row.pszText = (LPSTR) "Anne";
        SendDlgItemMessageA(m_dialog, 110, LVM_INSERTITEMA, 0, (LPARAM)&row);
        TVINSERTSTRUCTA node = {};
        node.hInsertAfter = TVI_LAST;
        node.item.mask = TVIF_TEXT;
        node.item.pszText = (LPSTR) "Le\xE7ons";
        // The handle of the first item is kept because the second is inserted beneath it. Without
        // the expand message further down, that child row would stay hidden and be missing from
        // the picture.
        HTREEITEM parent = (HTREEITEM)SendDlgItemMessageA(m_dialog, 111, TVM_INSERTITEMA, 0, (LPARAM)&node);
        node.hParent = parent;
        node.item.pszText = (LPSTR) "Premi\xE8re";
        SendDlgItemMessageA(m_dialog, 111, TVM_INSERTITEMA, 0, (LPARAM)&node);
        SendDlgItemMessageA(m_dialog, 111, TVM_EXPAND, TVE_EXPAND, (LPARAM)parent);
        CheckDlgButton(m_dialog, 104, BST_CHECKED);
        CheckDlgButton(m_dialog, 105, BST_CHECKED);
        ShowWindow(m_dialog, SW_SHOW);
        // Lets the waiting messages, painting among them, be handled before the caller takes a
        // snapshot.
        skin_test::PumpMessages();
    }
    static INT_PTR CALLBACK DefDlgProcOwn(HWND, UINT message, WPARAM, LPARAM) {
        // TRUE for WM_INITDIALOG lets the system set the default focus; FALSE for other messages
        // leaves them to the default dialog handling.
        return message == WM_INITDIALOG;
    }

    // The dialog's pixels as the screen shows them now, saved as a PNG as well.
    std::vector<DWORD> Snapshot(const std::string& name) {
        RECT r = media_test::SaveWindowPng(m_dialog, "skins", name);
        // The buffer is sized by the rectangle that was saved: 300 x 200 pixels take 60,000
        // values. The row length passed to ScreenCopyOut equals the width, so rows follow one
        // another without gaps and two snapshots can be compared as whole vectors.
        std::vector<DWORD> pixels((size_t)(r.right - r.left) * (r.bottom - r.top));
        ScreenCopyOut(&r, pixels.data(), r.right - r.left);
        return pixels;
    }

    HWND m_dialog = nullptr;
};

// Keeps one dialog open through every change of skin, so its controls have to take over the new
// look while they exist. The last comparison is exact: a single pixel left over from another skin
// makes it fail.
TEST_F(BuildSkinsTest, ADialogOfEveryControlIsRedrawnInEachSkinAndBack) {
    HMODULE manager = SetUpSkin();
    ASSERT_NE(manager, nullptr);
    EXPECT_STREQ(GetApp()->m_settings->m_theme, "standard_theme.ini") << "no last user";
    OpenDialog();
    std::vector<DWORD> standard = Snapshot("standard");
    // Holds whole pictures, so a skin is compared with all the earlier ones and not just with the
    // one before it.
    std::set<std::vector<DWORD>> seen = {standard};
    for (const char* skin : {"Spring_skin.ini", "Summer_skin.ini", "Autumn_skin.ini", "Winter_skin.ini"}) {
        ApplySkin(skin, 1);
        char theme[THEME_NAME_SIZE];
        ThemeOfSkin(skin, theme);
        EXPECT_STREQ(GetApp()->m_settings->m_theme, theme);
        // Handles can be compared because a re-skin creates the new manager while the old one
        // still exists, so the value cannot be reused.
        EXPECT_NE(GetGUIResourcesManager(), manager) << skin;
        manager = GetGUIResourcesManager();
        // Cuts the 9 characters of "_skin.ini" for the picture's name, so "Spring_skin.ini" is
        // saved as "Spring". The second member of insert's result is false when an equal picture
        // is in the set already.
        EXPECT_TRUE(seen.insert(Snapshot(std::string(skin).substr(0, strlen(skin) - 9))).second)
            << skin << " looks like another skin";
    }
    ApplySkin("standard_skin.ini", 1);
    EXPECT_EQ(Snapshot("standard_again"), standard) << "back in the standard skin";
}

// Reads the colours straight from the window defaults that the re-skin refills, so no card has to
// be drawn.
TEST_F(BuildSkinsTest, PersonalityCardsTextStandsApartFromItsBackgroundInEachSkin) {
    ASSERT_NE(SetUpSkin(), nullptr);
    for (const char* skin : {"standard_skin.ini", "Spring_skin.ini", "Summer_skin.ini", "Autumn_skin.ini",
                             "Winter_skin.ini"}) {
        ApplySkin(skin, 1);
        const SKLR_WINDOW_DEFAULTS* d = cwGetDefaultData(nullptr);
        ASSERT_NE(d, nullptr) << skin;
        // Selected text and background, then normal text and background.
        const COLORREF* c = d->persColours;
        // Indexes 0 and 1 are the selected pair, 3 and 4 the normal pair; index 2 takes no part in
        // the comparison.
        EXPECT_NE(c[0], c[1]) << skin << ": a selected card's text";
        EXPECT_NE(c[3], c[4]) << skin << ": a card's text";
        EXPECT_NE(c[1], c[4]) << skin << ": the selected card stands out";
    }
    ApplySkin("standard_skin.ini", 1);
}

TEST_F(BuildSkinsTest, AppliedSkinsPlayTheirAmbianceOutsideTheLobby) {
    ASSERT_NE(SetUpSkin(), nullptr);
    // Recording starts after SetUpSkin, so the events looked at below come from ApplySkin.
    media_test::StartRecordedSound();
    ApplySkin("Winter_skin.ini", 1);
    std::vector<MixerEvent> events = MixerEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().channel, GetSoundChannel(SOUND_AMBIANCE));
    EXPECT_EQ(events.back().file, "AmbWinter.wav");
    EXPECT_EQ(events.back().repeats, MIXER_REPEAT_ENDLESS);
    // The same skin again does nothing; in the lobby a new skin starts no ambiance.
    size_t count = MixerEvents().size();
    ApplySkin("Winter_skin.ini", 1);
    services::SetCurrentRoom(kRoomLobby);
    ApplySkin("Summer_skin.ini", 1);
    EXPECT_EQ(MixerEvents().size(), count);
    // The lobby holds back the sound alone: the skin's theme is still stored in the settings.
    EXPECT_STREQ(GetApp()->m_settings->m_theme, "Summer_theme.ini");
}

TEST_F(BuildSkinsTest, ASkinThatCannotBeDrawnLeavesTheOldOne) {
    ASSERT_NE(SetUpSkin(), nullptr);
    HMODULE manager = GetGUIResourcesManager();
    // Copied into a string, because the text behind the returned pointer may change when another
    // skin becomes current.
    std::string current = GetCurrentSkinFile();
    // A skin of its own folder (Data/Skin is the build's), whose container is missing.
    fs::remove(m_top / "Data" / "Skin");
    fs::remove(m_top / "Data" / "Themes");
    fs::copy(fs::path(LEXADORE_BINARY_DIR) / "dist" / "Data" / "Skin", m_top / "Data" / "Skin",
             fs::copy_options::recursive);
    fs::copy(fs::path(LEXADORE_BINARY_DIR) / "dist" / "Data" / "Themes", m_top / "Data" / "Themes",
             fs::copy_options::recursive);
    // The skin file itself can be read and has a name, but its container does not exist. A re-skin
    // does not try the standard skin instead, so no manager can be made.
    Put("Data/Skin/Broken_skin.ini",
        "[properties]\nname=Cass\xE9\n[configuration files]\nGUIResources=missing.lxr\n");
    Put("Data/Themes/Broken_theme.ini", "[settings]\nskin=Broken_skin.ini\nambiance=AmbWinter.wav\n");
    media_test::StartRecordedSound();
    ApplySkin("Broken_skin.ini", 1);
    // The failed change must leave four things as they were: the manager, the skin file, the
    // stored theme and the sound.
    EXPECT_EQ(GetGUIResourcesManager(), manager);
    EXPECT_EQ(std::string(GetCurrentSkinFile()), current);
    EXPECT_STREQ(GetApp()->m_settings->m_theme, "standard_theme.ini");
    EXPECT_TRUE(MixerEvents().empty()) << "no ambiance for a skin that was not applied";
    // And the skin in use still works: another skin applies.
    ApplySkin("Autumn_skin.ini", 1);
    EXPECT_NE(GetGUIResourcesManager(), manager);
}

// The skinned boxes shown; each is answered OK.
std::vector<std::string> s_SkinnedBoxes;
// Runs when a skinned box is shown and notes its text, with "" for a null one. The OK click is
// posted, not sent, so it waits in the queue until the box's own message loop picks it up. A box
// that is not modal gets no answer.
void AnswerSkinnedBox(HWND box, const char* text, UINT, BOOL modal) {
    s_SkinnedBoxes.push_back(text ? text : "");
    if (modal) PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(BuildSkinsTest, AStartUpSkinWithoutItsPicturesFallsBackToTheStandardOne) {
    fs::remove(m_top / "Data" / "Themes");
    fs::create_directories(m_top / "Data" / "Themes");
    fs::copy_file(fs::path(LEXADORE_BINARY_DIR) / "dist/Data/Themes/standard_theme.ini",
                  m_top / "Data/Themes/standard_theme.ini");
    // The choice runs through three files: the last user's ini names Broken_theme.ini, that names
    // Winter_skin.ini, and Winter's container is overwritten below with text that is no resource
    // file.
    Put("Data/Users/ann/ann.ini", "[settings]\ntheme=Broken_theme.ini\n");
    Put("Data/Themes/Broken_theme.ini", "[settings]\nskin=Winter_skin.ini\n");
    // Winter's container made unreadable through its own folder: use a copy of the skins.
    fs::remove(m_top / "Data" / "Skin");
    fs::copy(fs::path(LEXADORE_BINARY_DIR) / "dist" / "Data" / "Skin", m_top / "Data" / "Skin",
             fs::copy_options::recursive);
    Put("Data/Skin/Winter/GUIResources.lxr", "damaged");
    strcpy(GetApp()->m_settings->m_lastUser, "ann");
    // A box asked for before the skin exists is the plain system box.
    InitMessageBoxes();
    SetMessageBoxObserver(AnswerSkinnedBox);
    s_SkinnedBoxes.clear();
    EXPECT_EQ(ShowMessageBox("Avant le skin", MB_OK), IDOK);
    EXPECT_STREQ(MessageBoxLastText(), "Avant le skin");
    // The observer saw nothing, which shows that the first box was not a skinned one.
    EXPECT_TRUE(s_SkinnedBoxes.empty());
    ASSERT_NE(SetUpSkin(), nullptr);
    // SetUpSkin stores the theme's name before it creates the manager, so the setting keeps the
    // user's choice even though the skin file in use is now the standard one.
    EXPECT_STREQ(GetApp()->m_settings->m_theme, "Broken_theme.ini");
    EXPECT_EQ(std::string(GetCurrentSkinFile()), Win("Data/Skin") + "\\standard_skin.ini");
    // With the standard skin in its place, boxes have their skinned class.
    EXPECT_EQ(ShowMessageBox("Avec le skin", MB_OK), IDOK);
    EXPECT_EQ(s_SkinnedBoxes, std::vector<std::string>{"Avec le skin"});
    EXPECT_STREQ(MessageBoxLastText(), "Avant le skin") << "no plain box";
    // Taken out so that AnswerSkinnedBox does not answer the boxes of later tests.
    SetMessageBoxObserver(nullptr);
    ShutdownMessageBoxes();
}

} // namespace
