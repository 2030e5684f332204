// The options dialog on its template: its pages by game and room, the change mask OK returns,
// the live volumes Cancel undoes, the defaults; and the in-game application of a mask.
#include "play/options_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "platform/dmusic/mixer.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/user_internal.h"
#include "play/options.h"
#include "play/play_test_support.h"
#include "shell/sound.h"
#include "testing/doubles_play.h"
#include "testing/service_doubles.h"
#include "view/board_scene.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

using namespace play_test;

namespace {

class OptionsDialog : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        play_services::Reset();
        SetDefaultOptions(g_UserOptions);
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        // Slot 0 holds the main window; the other 35 slots are null, so no tool panel exists
        // unless a test registers one.
        HWND panes[36] = {main};
        services::RegisterPaneWindows(panes);
    }
    void TearDown() override {
        // The dialog goes before the window that owns it: destroying the owner first would take
        // the dialog along and leave a stale handle here. Tests that destroy their dialog
        // themselves set the handle to null.
        if (dialog) DestroyWindow(dialog);
        DestroyWindow(main);
        if (game) {
            // The key of the registration lies inside the game object, so it is unregistered
            // before it is deleted.
            UnregisterGame(&game->m_Guid);
            delete game;
        }
        services::SetCurrentRoom(kNoRoom);
        SetDefaultOptions(g_UserOptions);
        PlayTest::TearDown();
    }
    // Makes a game and makes both it and its room current. The fixture keeps a single pointer, so
    // a test that needs several games unregisters and deletes each one before the next call.
    void MakeGame(int type, int subMode, int room) {
        game = new CGame();
        memset(&game->m_Guid, 0, sizeof game->m_Guid);
        game->m_Guid.Data1 = 1748;
        game->m_nGameType = type;
        game->m_nSubMode = subMode;
        game->m_nPlayerCount = 2;
        RegisterGame(game, room);
        SetCurrentGame(game);
        services::SetCurrentRoom(room);
    }
    void Open() {
        // The modeless call returns at once with the dialog still open; a modal one would hold the
        // test until the dialog ended.
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kOptionsDialog), main,
                                    OptionsDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        // IsWindowVisible is true only when the parents are visible too, so without this Holder
        // would find no page.
        ShowWindow(dialog, SW_SHOW);
    }
    // Finds the visible page that has the control. Visibility matters because ids repeat: 1179 is
    // both kOptionLoseTurnBox and kMoveListBox. When no visible page has the id the dialog itself
    // is returned, and looking the control up there gives null unless it is one of the dialog's
    // own.
    HWND Holder(int id) const {
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (GetDlgItem(child, id) && IsWindowVisible(child)) return child;
        return dialog;
    }
    std::vector<std::string> Tabs() const {
        std::vector<std::string> tabs;
        HWND control = GetDlgItem(dialog, kOptionsTabs);
        int n = static_cast<int>(SendMessageA(control, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[32] = "";
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(control, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            tabs.push_back(text);
        }
        return tabs;
    }
    void SelectTab(int tab) {
        HWND tabs = GetDlgItem(dialog, kOptionsTabs);
        SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
        // TCM_SETCURSEL moves the selection without notifying the parent, so the notification that
        // makes the dialog change pages is sent by hand.
        NMHDR header = {tabs, kOptionsTabs, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageA(dialog, WM_NOTIFY, kOptionsTabs, reinterpret_cast<LPARAM>(&header));
    }
    void Click(int id) { SendMessageA(GetDlgItem(Holder(id), id), BM_CLICK, 0, 0); }
    // For the buttons on the dialog itself, such as OK, Cancel and the defaults, which belong to
    // no page.
    void ClickButton(int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    // A control that is not found also reads as disabled, since IsWindowEnabled fails on a null
    // handle.
    bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(Holder(id), id)) != FALSE; }
    INT_PTR Result() const {
        // 0 is a real result (Cancel, or nothing changed), so -1 stands for a dialog that has not
        // ended.
        INT_PTR result = -1;
        return user::DialogEnded(dialog, &result) ? result : -1;
    }
    // Moves a track bar as a release of its thumb does.
    void Drag(int track, int level) {
        HWND audio = Holder(track);
        HWND bar = GetDlgItem(audio, track);
        // TBM_SETPOS does not tell the parent, so the scroll message follows by hand. It goes to
        // the page, the parent of the bar, with the level in the high word.
        SendMessageA(bar, TBM_SETPOS, TRUE, level);
        SendMessageA(audio, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, level), reinterpret_cast<LPARAM>(bar));
    }
    // Reads the mixer channel rather than the option, so it shows the level in effect even before
    // anything is stored.
    static LONG MusicVolume() { return MixerVolume(GetSoundChannel(SOUND_MUSIC)); }

    HWND main = nullptr, dialog = nullptr;
    CGame* game = nullptr;
};

TEST_F(OptionsDialog, PagesFollowTheGameAndTheRoom) {
    struct Case {
        int type, subMode, room;
        std::vector<std::string> tabs;
        std::vector<int> disabled, enabled;
    } cases[] = {
        {kGameTypeNone, -1, -1, {"Partie", "Graphismes", "Audio"}, {}, {kScoresBox, kBagBox, kBoardWhiteRadio}},
        {kGameQuiz, -1, kRoomClass, {"Audio"}, {}, {}},
        {kGameCrossAgrams, -1, kRoomPlay, {"Graphismes", "Audio"},
         {kBagBox, kTimerBox, kDictionaryBox, kMentorBox, kMoveListBox, kCommentsBox, kBoardStandardRadio, kScoresBox},
         {kSkinSpringRadio}},
        {kGameClassic, kSubModeConundrum, kRoomPlay, {"Partie", "Graphismes", "Audio"},
         {kBagBox, kBoardDeLuxeRadio}, {kTimerBox, kScoresBox}},
        {kGameClassic, -1, kRoomChampionship, {"Partie", "Graphismes", "Audio"},
         {kBagBox, kMentorBox}, {kScoresBox, kTimerBox}},
    };
    // The case without a game comes first because the current room that MakeGame sets stays set
    // until TearDown.
    for (const Case& c : cases) {
        if (c.room >= 0) MakeGame(c.type, c.subMode, c.room);
        Open();
        EXPECT_EQ(Tabs(), c.tabs) << c.type;
        // The controls are checked on the page before the last, which is "Graphismes" in the cases
        // that list any: of three tabs index 3 - 2 = 1, of two tabs index 0. The quiz has one tab
        // and nothing to check.
        if (c.tabs.size() > 1) SelectTab(static_cast<int>(c.tabs.size()) - 2);
        for (int id : c.disabled) EXPECT_FALSE(Enabled(id)) << c.type << " " << id;
        for (int id : c.enabled) EXPECT_TRUE(Enabled(id)) << c.type << " " << id;
        if (c.type == kGameTypeNone) {
            SavePicture("options_game.png", dialog);
            SelectTab(1);
            SavePicture("options_graphics.png", dialog);
            SelectTab(2);
            SavePicture("options_audio.png", dialog);
        }
        // Each case needs a dialog of its own, since the expected tabs depend on the game and room
        // current when it opens.
        DestroyWindow(dialog);
        dialog = nullptr;
        if (game) {
            UnregisterGame(&game->m_Guid);
            delete game;
            game = nullptr;
        }
    }
}

TEST_F(OptionsDialog, OkGivesTheBitsOfWhatChanged) {
    struct Case {
        std::vector<int> clicks;
        int music; // -1 untouched
        int mask;
    } cases[] = {
        {{kBoardWhiteRadio, kSortAlphabeticalRadio, kMentorBox}, -1, kChangedBoard | kChangedRackSorting | kChangedMentor},
        {{}, 40, kChangedVolume},
        {{kSkinWinterRadio, kBagBox}, -1, kChangedSkin | kChangedTilesLeft},
        {{}, -1, 0},
    };
    for (const Case& c : cases) {
        // OK stores into g_UserOptions, so without this a case would be compared with the choices
        // of the one before it.
        SetDefaultOptions(g_UserOptions);
        Open();
        for (int id : c.clicks) {
            // Tries tab 0, then tab 1, until the control shows. From "Partie", the white board
            // radio is not visible, and is found once tab 1 is selected. The audio page is not
            // tried, hence the explicit tab 2 for the music level below.
            for (int tab = 0; tab < 2 && !IsWindowVisible(GetDlgItem(Holder(id), id)); ++tab) SelectTab(tab);
            Click(id);
        }
        if (c.music >= 0) {
            SelectTab(2);
            Drag(kMusicTrack, c.music);
        }
        ClickButton(IDOK);
        EXPECT_EQ(Result(), c.mask);
        DestroyWindow(dialog);
        dialog = nullptr;
    }
    // The case before chose the winter skin; the defaults set again for the last case must survive
    // its OK, which had no clicks.
    EXPECT_EQ(g_UserOptions.m_nSkin, 1) << "the last case changed nothing";
}

TEST_F(OptionsDialog, CancelGivesTheLevelsBack) {
    g_UserOptions.m_nMusicVolume = 70;
    // The option and the mixer start at the same level, and 70 differs from the 0 dragged to
    // below, so a level that was not restored would show.
    SetMusicVolume(70);
    LONG stored = MusicVolume();
    Open();
    SelectTab(2);
    Drag(kMusicTrack, 0);
    EXPECT_EQ(MusicVolume(), SoundLevelToMasterVolume(0)) << "the level applies at once";
    char text[8];
    GetDlgItemTextA(Holder(kMusicEdit), kMusicEdit, text, sizeof text);
    EXPECT_STREQ(text, "0");
    ClickButton(IDCANCEL);
    EXPECT_EQ(Result(), 0);
    EXPECT_EQ(MusicVolume(), stored);
    // The stored option must not follow the live level: the drag changes the mixer only.
    EXPECT_EQ(g_UserOptions.m_nMusicVolume, 70);
}

TEST_F(OptionsDialog, DefaultsAreShownAndOnlyOkStoresThem) {
    // Three options are moved off their defaults: the board from 0 to 2, the tiles left from 0 to
    // 1 and the sound from 100 to 20. The mask after OK must therefore hold exactly three bits.
    g_UserOptions.m_nBoard = 2;
    g_UserOptions.m_bTilesLeftVisible = 1;
    g_UserOptions.m_nSoundVolume = 20;
    Open();
    // Queues the Yes for the question the defaults button asks.
    services::g_Answers = {IDYES};
    ClickButton(kDefaultsButton);
    EXPECT_EQ(g_UserOptions.m_nBoard, 2) << "not stored yet";
    ClickButton(IDOK);
    EXPECT_EQ(Result(), kChangedBoard | kChangedTilesLeft | kChangedVolume);
    EXPECT_EQ(g_UserOptions.m_nBoard, 0);
    EXPECT_EQ(g_UserOptions.m_bTilesLeftVisible, 0);
    EXPECT_EQ(g_UserOptions.m_nSoundVolume, 100);
}

TEST_F(OptionsDialog, AppliedInGameTheBoardStyleReloadsTheSceneAndIsKeptOnYes) {
    MakeGame(kGameClassic, -1, kRoomPlay);
    services::MakeRoomGrids(15, 7);
    // The board view, over the build's scenes, and a word on the committed board.
    std::filesystem::create_directory_symlink(std::filesystem::path(LEXADORE_BINARY_DIR) / "dist/Data/DAT",
                                              m_Folder / "Data" / "DAT");
    services::BoardViewWatch watch;
    // The same cell is read back below as PackCellPosition(7, 7). Both coordinates are equal, so
    // the check does not depend on which comes first.
    game->m_Board[7 * kBoardSide + 7] = 'c';
    // Taken before the call on purpose: the same grid object must be bound to the new scene
    // afterwards.
    CTileGrid3D* board = GetRoomContext(kRoomPlay)->boardGrid;
    HWND mentor = CreateWindowExA(0, "STATIC", "mentor", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND panes[36] = {main};
    // The mentor panel is looked up in slot 8 of the pane table, so a plain window put there shows
    // whether it gets hidden.
    panes[8] = mentor;
    services::RegisterPaneWindows(panes);
    // The mask says only which options changed; their new values are taken from g_UserOptions, so
    // they are set first, as OK would have done.
    g_UserOptions.m_nBoard = 1;
    g_UserOptions.m_bMentorVisible = 0;
    services::g_Answers = {IDYES};
    // Emptied so that the count below covers only messages shown by ApplyChangedOptions.
    services::g_Shown.clear();
    ApplyChangedOptions(kChangedBoard | kChangedMentor);
    // The scene of the white board is loaded and the board grid bound to it, refilled.
    EXPECT_EQ(board->GetBoundObject(), GetSceneObject(kSlotBoard));
    EXPECT_NE(board->GetBoundObject(), nullptr);
    EXPECT_EQ(board->CellAt(PackCellPosition(7, 7))->letter, 'c');
    EXPECT_FALSE(IsWindowVisible(mentor)) << "the mentor hidden";
    // The cleanup stands before the ASSERT because a failed ASSERT leaves the test at once and
    // would skip it.
    DestroyWindow(mentor);
    services::FreeRoomGrids();
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], Text(kTextKeepOptions));
    EXPECT_EQ(IniValue("Options", "Board"), "1");
}

TEST_F(OptionsDialog, AppliedInGameVolumesAloneOnlyAsk) {
    MakeGame(kGameClassic, kSubModeAnagram, kRoomPlay);
    services::MakeRoomGrids(15, 7);
    services::g_Answers = {IDNO};
    services::g_Calls.clear();
    ApplyChangedOptions(kChangedVolume);
    EXPECT_EQ(services::CallCount("ReloadBoardScene(1)"), 0);
    for (const std::string& call : services::g_Calls) EXPECT_EQ(call.find("PaneCommand(6,"), std::string::npos) << call;
    EXPECT_EQ(IniValue("Options", "Board"), "<none>") << "No keeps the profile as it was";
    // The call log is emptied again so that the next count belongs to the second call alone.
    services::g_Calls.clear();
    ApplyChangedOptions(kChangedBoard);
    EXPECT_EQ(services::CallCount("ReloadBoardScene(1)"), 0) << "the anagram's board has no style";
    services::FreeRoomGrids();
}

} // namespace
