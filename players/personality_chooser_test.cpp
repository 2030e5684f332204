// The personality chooser and card, run modally over a main window: the built personalities with
// their faces, scrolling, the filter page's boxes, the new-game row's check, and the card.
#include "players/personality_chooser.h"

#include <gtest/gtest.h>

#include "platform/win32/codepage.h"
#include "platform/win32/commctrl.h"
#include "play/new_game_dialog.h"
#include "players/players_test_support.h"
#include "shell/window_helpers.h"

// The new-game dialog's row of a chosen personality: these tests run the chooser without that
// dialog, so the row's answer comes from the recorded refusals.
bool AcceptChosenPersonality(int playerNumber, const char* displayName) {
    // The call is logged before the refusal check, so refused attempts are recorded as well.
    services::g_Calls.push_back("AcceptChosenPersonality");
    // Names are compared without regard to case, and a taken one returns before the list below
    // grows, so that list holds accepted choices only.
    for (const std::string& taken : player_services::g_TakenPersonalities)
        if (CompareNoCase1252(taken, displayName) == 0) return false;
    player_services::g_AcceptedPersonalities.push_back(std::to_string(playerNumber) + ":" + displayName);
    return true;
}
// Nor is the dialog itself there, which the rooms' buttons open: it starts no game.
INT_PTR ShowNewGameDialog(CGame*) {
    return kNewGameCancelled;
}
bool g_bRandomPlayOrder = false;


namespace {

using namespace players_test;

// The captions are converted because the dialogs' texts are in code page 1252, where é is one byte
// instead of the two it takes in UTF-8.
const std::string kChooserCaption = Utf8ToCp1252("Sélectionner Personnalité");
const std::string kCardCaption = Utf8ToCp1252("Afficher Personnalité");
// The rectangle is 80 by 100 pixels with its corner at 8, 8: the space a face takes in a chooser
// item and on the card.
constexpr RECT kFaceArea = {8, 8, 88, 108};

class ChooserTest : public DialogFixture {
protected:
    // The chooser's filter outlives the dialog, so it is put back to its defaults here; otherwise
    // the boxes one test clears would shorten the next test's list.
    void TearDown() override {
        GetChooserFilter() = ChooserFilter{};
        DialogFixture::TearDown();
    }
    static HWND Item(HWND chooser, int k) { return GetDlgItem(chooser, kChooserItemBase + k); }
    // Reads the second LONG of the item window's extra bytes, where the tests expect the index
    // into the personality list, not the position among the kept entries.
    static int Shown(HWND chooser, int k) { return static_cast<int>(GetWindowLongA(Item(chooser, k), sizeof(LONG))); }
    // Sends the notification a scroll bar would send, code in the low word and position in the
    // high word. The bar itself is not touched, so any change of its position is the chooser's
    // doing.
    static void Scroll(HWND chooser, int code, int position = 0) {
        SendMessageA(chooser, WM_VSCROLL, MAKEWPARAM(code, position),
                     reinterpret_cast<LPARAM>(GetDlgItem(chooser, kChooserScrollBar)));
    }
    // Finds the first child window of the tab control, whatever its class or title; the result is
    // null when the tab has no child.
    static HWND FilterPage(HWND chooser) {
        return FindWindowExA(GetDlgItem(chooser, kChooserTab), nullptr, nullptr, nullptr);
    }
};

TEST_F(ChooserTest, TheBuiltPersonalitiesShowWithTheirFacesAndScroll) {
    UseBuiltPersonalities(program);
    char chosen[64] = "";
    // The steps are registered before SelectPersonality is called, because that call is modal and
    // returns only once the chooser has closed. StepsDone later confirms that they ran.
    WhenShown(kChooserCaption, [&](HWND d) {
        // This is a reference to the chooser's live state, so the same variable shows the new
        // values after each message.
        const ChooserView& view = GetChooserView();
        const auto& list = GetPersonalityList();
        ASSERT_EQ(list.size(), 24u);
        EXPECT_EQ(view.kept.size(), 20u) << "only the personalities of kind 179";
        for (int index : view.kept) EXPECT_EQ(list[static_cast<size_t>(index)].kind, kPersonalityListed);
        for (int k = 0; k < kChooserItems; ++k) {
            EXPECT_EQ(Shown(d, k), view.kept[static_cast<size_t>(k)]) << k;
            EXPECT_GT(CountColours(Item(d, k), kFaceArea), 8) << "a face is drawn in item " << k;
        }
        EXPECT_EQ(view.selected, view.kept[0]);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
        SavePicture("chooser.png", d);
        // The cases run in order, each starting where the last one ended. With 20 kept entries and
        // four items the last possible first entry is 16, so a thumb position of 100 stops there
        // and a further line down changes nothing. A page is four entries: 1 becomes 5, and 15
        // becomes 11.
        struct Case {
            int code, thumb, first;
        } cases[] = {{SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 5},  {SB_THUMBTRACK, 100, 16},
                     {SB_LINEDOWN, 0, 16}, {SB_LINEUP, 0, 15}, {SB_PAGEUP, 0, 11},
                     {SB_THUMBPOSITION, 0, 0}, {SB_LINEUP, 0, 0}};
        for (const Case& c : cases) {
            Scroll(d, c.code, c.thumb);
            EXPECT_EQ(view.first, c.first) << c.code << " " << c.thumb;
            EXPECT_EQ(Shown(d, 0), view.kept[static_cast<size_t>(c.first)]);
        }
        // The wheel: a notch towards the player shows the next entry, two away the two before; the
        // message reaches the chooser from whichever of its controls has the focus.
        struct Wheel {
            int notches, first;
        } wheels[] = {{-1, 1}, {-3, 4}, {2, 2}, {5, 0}};
        // The moves add up from position 0: one notch down gives 1, three more give 4, two up give
        // 2, and five up would pass the top and stop at 0.
        for (const Wheel& w : wheels) {
            SendMessageA(GetDlgItem(d, IDOK), WM_MOUSEWHEEL, MAKEWPARAM(0, w.notches * WHEEL_DELTA), 0);
            EXPECT_EQ(view.first, w.first) << w.notches;
            EXPECT_EQ(Shown(d, 0), view.kept[static_cast<size_t>(w.first)]);
            EXPECT_EQ(GetScrollPos(GetDlgItem(d, kChooserScrollBar), SB_CTL), w.first);
        }
        Scroll(d, SB_THUMBTRACK, 16);
        EXPECT_EQ(GetScrollPos(GetDlgItem(d, kChooserScrollBar), SB_CTL), 16);
        // A press on the third item selects what it shows.
        SendMessageA(Item(d, 2), WM_LBUTTONDOWN, 0, MAKELPARAM(20, 20));
        // The first shown entry is 16 and the pressed item is number 2, hence kept entry 18.
        EXPECT_EQ(view.selected, view.kept[18]);
        SavePicture("chooser_scrolled.png", d);
        Press(d, IDOK);
    });
    ASSERT_TRUE(SelectPersonality(main, 1, chosen, sizeof chosen));
    EXPECT_TRUE(StepsDone());
    LoadPersonalityList(false);
    // The kept entries are worked out again from a fresh load with the default filter, which is
    // the filter the chooser ran with, so position 18 names the entry that was pressed.
    const auto kept = ChooserKeptEntries(GetPersonalityList(), ChooserFilter{});
    EXPECT_STREQ(chosen, GetPersonalityList()[static_cast<size_t>(kept[18])].fileName)
        << "the picture name, its extension kept";
    EXPECT_STREQ(GetChosenPersonality().fileName, chosen) << "the choice's personality is read";
    FreePersonalityList();
}

TEST_F(ChooserTest, TheFilterBoxesKeepTheirEntriesAndStayForTheNextOpening) {
    fs::copy_file(fs::path(LEXADORE_BINARY_DIR) / "dist" / "faces.idx", program / "faces.idx");
    fs::copy_file(fs::path(LEXADORE_BINARY_DIR) / "dist" / "faces.dat", program / "faces.dat");
    // The archive must be open before the chooser is run, since the chooser does not open without
    // the faces.
    ASSERT_TRUE(OpenArchiveSlot("faces", ARCHIVE_SLOT_FACES, 1));
    auto add = [&](const char* name, int gender, int rating, int age, int kind = kPersonalityListed) {
        PersonalityFixture f;
        f.fileName = std::string(name) + ".bmp";
        f.displayName = name;
        f.gender = gender;
        f.rating = rating;
        f.age = age;
        f.kind = kind;
        AddPersonality(f);
    };
    // Ratings 500 and 501 lie on either side of the first band's upper limit. The last three
    // entries have other kinds and must not appear, whatever boxes are checked.
    add("Alain", 1, 500, 30);
    add("Berthe", 0, 501, 20);
    add("Cyril", 1, 2600, 50);
    add("Fixe", 1, 1500, 30, kPersonalityFixed);
    add("Nom", 0, 1500, 30, kPersonalityByName);
    add("Moteur", 1, 1500, 30, kPersonalityEngine);
    // Clicks accumulate, and an entry must pass the gender, rating and age boxes together. Cyril,
    // rated 2600 and aged 50, leaves with the last band; when that band is checked again he stays
    // out, because the box for ages over 40 has been cleared meanwhile. Clearing the second age
    // box then drops Berthe, aged 20, and clearing the men drops Alain.
    struct Case {
        int box;
        std::vector<std::string> kept; // in list order after the click
    } cases[] = {
        {kFilterFirstBand, {"Cyril", "Berthe"}},         // "0 - 500" cleared
        {kFilterFirstBand, {"Cyril", "Berthe", "Alain"}}, // and checked again
        {kFilterWoman, {"Cyril", "Alain"}},
        {kFilterWoman, {"Cyril", "Berthe", "Alain"}},
        {kFilterFirstBand + 4, {"Berthe", "Alain"}}, // "Plus de 2000"
        {kFilterAges[3], {"Berthe", "Alain"}},       // and "Plus de 40"
        {kFilterFirstBand + 4, {"Berthe", "Alain"}},
        {kFilterAges[1], {"Alain"}},
        {kFilterMan, {}},
    };
    WhenShown(kChooserCaption, [&](HWND d) {
        HWND page = FilterPage(d);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 630))) << "the younger players' bands are hidden";
        for (const Case& c : cases) {
            services::ClearSounds();
            // The state is read before the press, which flips it: clearing a box and checking one
            // play different sounds.
            const bool wasChecked = IsDlgButtonChecked(page, c.box) == BST_CHECKED;
            Press(page, c.box);
            std::vector<std::string> kept;
            for (int index : GetChooserView().kept)
                kept.push_back(GetPersonalityList()[static_cast<size_t>(index)].displayName);
            EXPECT_EQ(kept, c.kept) << c.box;
            EXPECT_EQ(services::PlayedSounds(),
                      std::vector<std::string>{wasChecked ? "SCasDec.wav" : "SCasCoh1.wav"});
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDOK)), !c.kept.empty()) << c.box;
        }
        SavePicture("chooser_filtered.png", d);
        Press(d, IDCANCEL);
    });
    // The buffer is left unset on purpose of the check below: an empty string there shows that a
    // cancelled choice still writes the terminator.
    char chosen[64];
    EXPECT_FALSE(SelectPersonality(main, 1, chosen, sizeof chosen));
    EXPECT_STREQ(chosen, "");
    WhenShown(kChooserCaption, [&](HWND d) {
        HWND page = FilterPage(d);
        EXPECT_EQ(IsDlgButtonChecked(page, kFilterMan), BST_UNCHECKED) << "the boxes are remembered";
        EXPECT_EQ(IsDlgButtonChecked(page, kFilterAges[1]), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(page, kFilterWoman), BST_CHECKED);
        EXPECT_TRUE(GetChooserView().kept.empty());
        Press(d, IDCANCEL);
    });
    EXPECT_FALSE(SelectPersonality(main, 1, chosen, sizeof chosen));
    EXPECT_TRUE(StepsDone());
}

TEST_F(ChooserTest, ANameTheNewGameDialogRefusesKeepsTheChooserOpen) {
    UseBuiltPersonalities(program);
    LoadPersonalityList(false);
    const auto kept = ChooserKeptEntries(GetPersonalityList(), ChooserFilter{});
    // The names are copied into strings because the list they come from is freed before the
    // chooser runs.
    const std::string first = GetPersonalityList()[static_cast<size_t>(kept[0])].displayName;
    const std::string second = GetPersonalityList()[static_cast<size_t>(kept[1])].displayName;
    const std::string secondFile = GetPersonalityList()[static_cast<size_t>(kept[1])].fileName;
    FreePersonalityList();
    player_services::g_TakenPersonalities = {first};
    WhenShown(kChooserCaption, [&](HWND d) {
        Press(d, IDOK);
        EXPECT_TRUE(IsWindow(d)) << "the row refused it: the chooser stays open";
        // Stands for a press on the second item. Nothing has been scrolled, so that item shows the
        // second kept entry.
        SendMessageA(d, kChooserItemPressed, 1, 0);
        Press(d, IDOK);
    });
    char chosen[64];
    ASSERT_TRUE(SelectPersonality(main, 3, chosen, sizeof chosen));
    EXPECT_TRUE(StepsDone());
    // OK was pressed twice but one name was accepted, and it carries the player number given to
    // SelectPersonality.
    EXPECT_EQ(player_services::g_AcceptedPersonalities, std::vector<std::string>{"3:" + second});
    EXPECT_EQ(std::string(chosen), secondFile);
}

TEST_F(ChooserTest, TheCardFindsAPersonalityByItsWholeName) {
    UseBuiltPersonalities(program);
    // The first two names match despite outer blanks and different case. The third is only the
    // beginning of an existing name, which is not enough, and the last belongs to nobody.
    struct Case {
        std::string name;
        bool shown;
    } cases[] = {{Utf8ToCp1252("  Noé - Age 12 "), true},
                 {"zelvanor", true},
                 {Utf8ToCp1252("Noé"), false},
                 {"Personne", false}};
    for (const Case& c : cases) {
        SetPersonalityCardName(c.name.c_str());
        WhenShown(kCardCaption, [&](HWND d) {
            EXPECT_EQ(CountColours(d, kFaceArea) > 8, c.shown) << c.name;
            // This area lies to the right of the face; more than one colour means that something
            // is drawn over the background.
            EXPECT_EQ(CountColours(d, RECT{99, 8, 231, 40}) > 1, c.shown) << "the name and rating " << c.name;
            if (c.name == "zelvanor") SavePicture("personality_card.png", d);
            Press(d, IDOK);
        });
        // The result tells how the card was closed, so it is true even for a name that was not
        // found.
        EXPECT_TRUE(ShowPersonalityCard(main)) << c.name;
        EXPECT_TRUE(StepsDone());
    }
    EXPECT_TRUE(GetPersonalityList().empty()) << "the card lets its list go";
}

TEST_F(ChooserTest, WithoutTheFacesArchiveTheChooserDoesNotOpen) {
    // The buffer starts with a text so that the last check proves the failed call emptied it. No
    // steps are registered, as no dialog is expected.
    char chosen[64] = "x";
    EXPECT_FALSE(SelectPersonality(main, 1, chosen, sizeof chosen));
    EXPECT_STREQ(chosen, "");
}

} // namespace
