// The new-game dialogs on their templates, driven by clicks and spin changes: the rows, the counts
// and their refusals, Blitz and the minimum times, the Duplicate rows over two tabs, the random
// personalities, the puzzle set-ups, Cancel, and the game record OK writes.
#include "play/new_game_dialog.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>
#include <set>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/word_graph.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/user_internal.h"
#include "play/game_settings.h"
#include "play/play_test_support.h"
#include "players/personality.h"
#include "players/players_test_support.h"
#include "shell/pane_registry.h"
#include "testing/doubles_play.h"
#include "view/rooms.h"

using namespace play_test;

namespace {

// The personalities of the tests: name, dictionary level and strength (their own, so that a copied
// profile shows whose it is).
struct Personality {
    const char* name;
    int level, strength;
};
const Personality kPersonalities[] = {{"Anatole", 3, 11}, {"Basile", 5, 12}, {"Capucine", 7, 13},
                                      {"Rosalie", 9, 14}};

class NewGameDialog : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        play_services::Reset();
        snprintf(GetCurrentUserRecord()->name, sizeof GetCurrentUserRecord()->name, "Lucie");
        GetCurrentUserRecord()->language = kLanguageFrench;
        for (const Personality& p : kPersonalities) AddPersonality(p);
        game = new CGame();
        memset(&game->m_Guid, 0, sizeof game->m_Guid);
        game->m_Guid.Data1 = 143;
        RegisterGame(game, kRoomPlay);
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        HWND panes[36] = {main};
        services::RegisterPaneWindows(panes);
        savedBoardSize = g_GameRules.m_nBoardSize;
    }
    void TearDown() override {
        if (dialog) DestroyWindow(dialog);
        if (main) DestroyWindow(main);
        UnregisterGame(&game->m_Guid);
        delete game;
        FreePersonalityList();
        g_bRandomPlayOrder = false;
        g_GameRules.m_nBoardSize = savedBoardSize;
        PlayTest::TearDown();
    }
    void AddPersonality(const Personality& p) {
        players_test::PersonalityFixture f;
        f.displayName = p.name;
        f.fileName = std::string(p.name) + ".bmp";
        f.level = p.level;
        f.strength = p.strength;
        std::vector<uint8_t> image = players_test::PersonalityImage(f);
        std::filesystem::create_directories(m_Folder / "Data" / "Personalities");
        std::ofstream(m_Folder / "Data" / "Personalities" / (std::string(p.name) + ".ZVP"), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    void Open(int type, int subMode = kSubModeStandard) {
        game->m_nGameType = type;
        game->m_nSubMode = subMode;
        countBefore = game->m_nPlayerCount;
        int id = subMode == kSubModeAnagram     ? kAnagramSetUpDialog
                 : subMode == kSubModeConundrum ? kConundrumSetUpDialog
                                                : kNewGameDialog;
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), main, NewGameDialogProc,
                                    reinterpret_cast<LPARAM>(game));
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
    }
    // The window that holds a control: the dialog or one of its pages.
    HWND Holder(int id) const {
        if (GetDlgItem(dialog, id)) return dialog;
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (GetDlgItem(child, id)) return child;
        return nullptr;
    }
    HWND Item(int id) const {
        HWND holder = Holder(id);
        return holder ? GetDlgItem(holder, id) : nullptr;
    }
    void Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }
    bool Checked(int id) const { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    void SetSpin(int id, int value) { SendMessageA(Item(id), SKLR_MSG_SPIN_SET, static_cast<WPARAM>(value), 0); }
    std::string Name(int row) const {
        char text[64] = "";
        GetWindowTextA(Item(kRowName + row), text, sizeof text);
        return text;
    }
    void SetName(int row, const char* name) { SetWindowTextA(Item(kRowName + row), name); }
    void SelectTab(int tab) {
        HWND tabs = GetDlgItem(dialog, kNewGameTabs);
        SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
        NMHDR header = {tabs, kNewGameTabs, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageA(dialog, WM_NOTIFY, kNewGameTabs, reinterpret_cast<LPARAM>(&header));
    }
    // The dialog's result once it ended; -1 while it is open.
    INT_PTR Result() const {
        INT_PTR result = -1;
        return user::DialogEnded(dialog, &result) ? result : -1;
    }
    bool IsPersonality(const std::string& name) const {
        for (const Personality& p : kPersonalities)
            if (strcasecmp(p.name, name.c_str()) == 0) return true;
        return false;
    }
    const Personality* PersonalityOf(const CPlayer* player) const {
        for (const Personality& p : kPersonalities)
            if (strcasecmp(p.name, player->m_szName) == 0) return &p;
        return nullptr;
    }

    CGame* game = nullptr;
    HWND main = nullptr;
    HWND dialog = nullptr;
    int32_t savedBoardSize = 0;
    int countBefore = -1;
};

TEST_F(NewGameDialog, OpensOnTwoPlayersTheUserAndAPersonality) {
    Open(kGameClassic);
    EXPECT_EQ(game->m_bClockStopped, 1) << "the clocks are held while the dialog is open";
    char label[64];
    GetDlgItemTextA(dialog, kPlayerCountLabel, label, sizeof label);
    EXPECT_STREQ(label, "Nombre de joueurs(2-4):");
    EXPECT_EQ(SendMessageA(Item(kPlayerCountSpin), SKLR_MSG_SPIN_GET, 0, 0), 2);
    EXPECT_TRUE(Checked(kStandardRadio));
    EXPECT_FALSE(Checked(kPageTimedBox));
    EXPECT_EQ(Name(0), "Lucie");
    EXPECT_TRUE(Checked(kRowFirstTurn));
    EXPECT_TRUE(IsPersonality(Name(1))) << Name(1);
    EXPECT_TRUE(Enabled(kRowName + 1));
    for (int row : {2, 3}) {
        EXPECT_FALSE(Enabled(kRowName + row)) << row;
        EXPECT_EQ(Name(row), "") << row;
    }
    EXPECT_EQ(GetDlgItem(Holder(kRowName), kRowPersonality), nullptr) << "row 0 has no personality button";
    SavePicture("new_game_general.png", dialog);
    SelectTab(1);
    EXPECT_TRUE(IsWindowVisible(Holder(kRowName)));
    EXPECT_FALSE(IsWindowVisible(Holder(kStandardRadio)));
    EXPECT_EQ(services::CountSounds("SMenCli1.wav"), 1);
    SavePicture("new_game_players.png", dialog);
}

TEST_F(NewGameDialog, OkWritesTheClassicGameRecord) {
    game->m_bTimed = 0;
    Open(kGameClassic);
    Click(kJokerRadio);
    Click(kPageTimedBox);
    EXPECT_TRUE(Enabled(kPageGameMinutesSpin));
    EXPECT_FALSE(Enabled(kPageTurnMinutesSpin));
    SetSpin(kPageGameMinutesSpin, 12);
    SetSpin(kPageGameSecondsSpin, 30);
    Click(kVisibleRacksBox);
    Click(kLoseTurnBox);
    SetSpin(kPlayerCountSpin, 3);
    EXPECT_TRUE(Enabled(kRowName + 2));
    EXPECT_TRUE(IsPersonality(Name(2)));
    EXPECT_NE(strcasecmp(Name(1).c_str(), Name(2).c_str()), 0) << "no personality plays twice";
    Click(kRowFirstTurn + 2);
    EXPECT_FALSE(Checked(kRowFirstTurn));
    // The players' pane (slot 5) with its scroll bar, which the new count sets.
    HWND players = CreateWindowExA(0, "STATIC", "players", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 10, 100, players,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1161)), nullptr, nullptr);
    PaneCommand(PANE_REGISTER, PANE_GAME_FLAGS, reinterpret_cast<LPARAM>(players));
    Click(IDOK);
    ASSERT_EQ(Result(), kNewGameAccepted) << (services::g_Shown.empty() ? "" : services::g_Shown.back());

    EXPECT_EQ(game->m_nPlayerCount, 3);
    EXPECT_EQ(game->m_nGameType, kGameClassic);
    EXPECT_EQ(game->m_nSubMode, kSubModeJoker);
    EXPECT_EQ(game->FirstPlayer(), 3);
    EXPECT_EQ(game->m_bTimed, 1);
    EXPECT_EQ(game->m_nTimingMode, kTimingGameTime);
    EXPECT_EQ(game->m_nGameTime, 12 * 60000 + 30000);
    EXPECT_EQ(game->m_bOpponentRackVisible, 1);
    EXPECT_EQ(game->m_bLoseTurn, 1);
    EXPECT_EQ(game->m_nLanguage, kLanguageFrench);
    CPlayer* user = game->PlayerAt(1);
    EXPECT_STREQ(user->m_szName, "Lucie");
    EXPECT_STREQ(user->m_szPersonalityFile, "");
    EXPECT_EQ(user->m_pProfile->m_bHuman, 1);
    EXPECT_EQ(user->m_pProfile->m_nDictionaryLevel, 10);
    for (int slot : {2, 3}) {
        CPlayer* player = game->PlayerAt(slot);
        const Personality* p = PersonalityOf(player);
        ASSERT_NE(p, nullptr) << player->m_szName;
        EXPECT_EQ(std::string(player->m_szPersonalityFile), std::string(p->name) + ".bmp");
        EXPECT_EQ(player->m_pProfile->m_nStrength, p->strength) << "a classic game plays the whole profile";
        EXPECT_EQ(player->m_pProfile->m_nDictionaryLevel, p->level);
        EXPECT_EQ(player->m_pProfile->m_bHuman, 0);
        EXPECT_EQ(player->m_nKind, kPlayerComputer);
    }
    EXPECT_EQ(game->PlayerAt(4), nullptr);
    SCROLLINFO range = {};
    range.cbSize = sizeof range;
    range.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &range));
    EXPECT_EQ(range.nMax, 2) << "the players' scroll bar set for three players, two shown";
    EXPECT_EQ(range.nPage, 2u);
    PaneCommand(PANE_REGISTER, PANE_GAME_FLAGS, 0);
    DestroyWindow(players);
}

TEST_F(NewGameDialog, ACountOutsideTheModeIsRefusedUntilMended) {
    struct Case {
        int type, bad, good, text;
    } cases[] = {{kGameClassic, 5, 4, kTextClassicCount}, {kGameDuplicate, 1, 16, kTextDuplicateCount}};
    for (const Case& c : cases) {
        AddPersonality({"Zoe", 1, 1});
        for (int i = 0; i < 12; ++i) AddPersonality({("Perso" + std::string(1, char('A' + i))).c_str(), 2, 2});
        Open(c.type);
        SetSpin(kPlayerCountSpin, c.good);
        SetSpin(kPlayerCountSpin, c.bad);
        services::g_Shown.clear();
        Click(IDOK);
        EXPECT_EQ(Result(), -1) << "the dialog stays open";
        ASSERT_EQ(services::g_Shown.size(), 1u);
        EXPECT_EQ(services::g_Shown[0], Text(c.text));
        SetSpin(kPlayerCountSpin, c.good);
        Click(IDOK);
        EXPECT_EQ(Result(), kNewGameAccepted) << (services::g_Shown.empty() ? "" : services::g_Shown.back());
        EXPECT_EQ(game->m_nPlayerCount, c.good);
        DestroyWindow(dialog);
        dialog = nullptr;
    }
}

TEST_F(NewGameDialog, TwelveDuplicatePlayersLieOnTwoTabsWithOneFirstTurn) {
    for (int i = 0; i < 12; ++i) AddPersonality({("Perso" + std::string(1, char('A' + i))).c_str(), 4, 20 + i});
    Open(kGameDuplicate);
    char label[64];
    GetDlgItemTextA(dialog, kPlayerCountLabel, label, sizeof label);
    EXPECT_STREQ(label, "Nombre de joueurs(2-16):");
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kNewGameTabs), TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_FALSE(IsWindowVisible(Item(kVisibleRacksBox))) << "Duplicate racks are all alike";
    EXPECT_FALSE(IsWindowVisible(Item(kRandomOrderBox)));
    SetSpin(kPlayerCountSpin, 12);
    HWND first = Holder(kRowName), second = Holder(kRowName + 8);
    EXPECT_NE(first, second);
    EXPECT_EQ(Holder(kRowName + 7), first);
    std::set<std::string> names;
    for (int row = 1; row < 12; ++row) {
        EXPECT_TRUE(Enabled(kRowName + row)) << row;
        names.insert(Name(row));
    }
    EXPECT_EQ(names.size(), 11u) << "eleven different personalities";
    for (int row = 12; row < 16; ++row) EXPECT_FALSE(Enabled(kRowName + row)) << row;
    Click(kRowFirstTurn + 3);
    Click(kRowFirstTurn + 10);
    EXPECT_FALSE(Checked(kRowFirstTurn + 3)) << "one choice over both pages";
    EXPECT_TRUE(Checked(kRowFirstTurn + 10));
    SelectTab(2);
    EXPECT_TRUE(IsWindowVisible(second));
    SavePicture("new_game_duplicate_players_2.png", dialog);
    Click(IDOK);
    ASSERT_EQ(Result(), kNewGameAccepted);
    EXPECT_EQ(game->m_nPlayerCount, 12);
    EXPECT_EQ(game->m_nGameType, kGameDuplicate);
    EXPECT_EQ(game->FirstPlayer(), 11);
    EXPECT_EQ(game->m_nTimingMode == kTimingTurnTime || !game->m_bTimed, true);
    AIProfile defaults;
    for (int slot = 2; slot <= 12; ++slot) {
        CPlayer* player = game->PlayerAt(slot);
        const Personality* p = PersonalityOf(player);
        EXPECT_EQ(player->m_pProfile->m_nStrength, defaults.m_nStrength) << "Duplicate plays default settings";
        EXPECT_EQ(player->m_pProfile->m_nDictionaryLevel, p ? p->level : 4) << "with the personality's dictionary";
    }
}

TEST_F(NewGameDialog, FewerRowsPassTheFirstTurnUp) {
    Open(kGameClassic);
    SetSpin(kPlayerCountSpin, 4);
    Click(kRowFirstTurn + 3);
    SetSpin(kPlayerCountSpin, 3);
    EXPECT_TRUE(Checked(kRowFirstTurn + 2));
    EXPECT_FALSE(Checked(kRowFirstTurn + 3));
    EXPECT_FALSE(Enabled(kRowName + 3));
    EXPECT_EQ(Name(3), "");
}

TEST_F(NewGameDialog, BlitzIsTimedPerMoveAtOneMinute) {
    Open(kGameClassic);
    Click(kBlitzRadio);
    for (int id : {kPageTimedBox, kPagePerGameRadio, kPagePerMoveRadio, kPageGameMinutesSpin, kPageTurnSecondsSpin})
        EXPECT_FALSE(Enabled(id)) << id;
    SetSpin(kPageTurnMinutesSpin, 9);
    Click(IDOK);
    ASSERT_EQ(Result(), kNewGameAccepted);
    EXPECT_EQ(game->m_nSubMode, kSubModeBlitz);
    EXPECT_EQ(game->m_bTimed, 1);
    EXPECT_EQ(game->m_nTimingMode, kTimingTurnTime);
    EXPECT_EQ(game->m_nTurnTime, 60000);
}

TEST_F(NewGameDialog, TimesBelowTheirMinimumsAreRaisedWithTheirTexts) {
    struct Case {
        int timingRadio, minutesSpin, secondsSpin, seconds;
        int text;
        int32_t CGame::*field;
        int32_t want;
    } cases[] = {
        {kPagePerGameRadio, kPageGameMinutesSpin, kPageGameSecondsSpin, 30, kTextGameTimeRaised, &CGame::m_nGameTime,
         60000},
        {kPagePerMoveRadio, kPageTurnMinutesSpin, kPageTurnSecondsSpin, 20, kTextTurnTimeRaised, &CGame::m_nTurnTime,
         30000},
    };
    for (const Case& c : cases) {
        game->m_bTimed = 0;
        Open(kGameClassic);
        Click(kPageTimedBox);
        Click(c.timingRadio);
        SetSpin(c.minutesSpin, 0);
        SetSpin(c.secondsSpin, c.seconds);
        services::g_Shown.clear();
        Click(IDOK);
        ASSERT_EQ(Result(), kNewGameAccepted);
        ASSERT_EQ(services::g_Shown.size(), 1u);
        EXPECT_EQ(services::g_Shown[0], Text(c.text));
        EXPECT_EQ(game->*c.field, c.want);
        DestroyWindow(dialog);
        dialog = nullptr;
    }
}

TEST_F(NewGameDialog, ARandomPersonalityIsOneNoOtherRowHolds) {
    Open(kGameClassic);
    SetSpin(kPlayerCountSpin, 4);
    Click(kRowRandom + 2);
    EXPECT_FALSE(Enabled(kRowPersonality + 2)) << "the chooser is off while the draw is random";
    Click(IDOK);
    ASSERT_EQ(Result(), kNewGameAccepted);
    std::set<std::string> names;
    for (int slot = 2; slot <= 4; ++slot) names.insert(game->PlayerAt(slot)->m_szName);
    EXPECT_EQ(names.size(), 3u);
    for (const std::string& name : names) EXPECT_TRUE(IsPersonality(name)) << name;
}

TEST_F(NewGameDialog, NoFreePersonalityIsSaidAndTheDialogStays) {
    // Two personalities for three computer rows: the fourth row finds none.
    for (const char* name : {"Capucine", "Rosalie"})
        std::filesystem::remove(m_Folder / "Data" / "Personalities" / (std::string(name) + ".ZVP"));
    Open(kGameClassic);
    SetSpin(kPlayerCountSpin, 3);
    services::g_Shown.clear();
    SetSpin(kPlayerCountSpin, 4);
    ASSERT_EQ(services::g_Shown.size(), 1u) << "said once";
    EXPECT_EQ(services::g_Shown[0], Text(kTextNoFreePersonality));
    EXPECT_EQ(Name(3), "");
    services::g_Shown.clear();
    Click(IDOK);
    EXPECT_EQ(Result(), -1) << "the dialog stays open";
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], Text(kTextNoFreePersonality));
    EXPECT_EQ(game->m_nPlayerCount, countBefore) << "nothing of the game was written";
    SetSpin(kPlayerCountSpin, 3);
    Click(IDOK);
    EXPECT_EQ(Result(), kNewGameAccepted);
    EXPECT_EQ(game->m_nPlayerCount, 3);
}

TEST_F(NewGameDialog, RowsWithoutAPersonalityOrANameAreRefused) {
    struct Case {
        int row;
        const char* name;
        std::string text;
    } cases[] = {
        {1, "Personne", ""},
        {0, "", Text(kTextPlayerWithoutName)},
    };
    cases[0].text = Cp("« Personne » n'est pas le nom d'une personnalité : choisissez-en une avec « Choisir... ».");
    for (const Case& c : cases) {
        Open(kGameClassic);
        SetName(c.row, c.name);
        services::g_Shown.clear();
        Click(IDOK);
        EXPECT_EQ(Result(), -1) << c.name;
        ASSERT_EQ(services::g_Shown.size(), 1u) << c.name;
        EXPECT_EQ(services::g_Shown[0], c.text);
        EXPECT_EQ(game->m_nPlayerCount, countBefore);
        DestroyWindow(dialog);
        dialog = nullptr;
    }
}

TEST_F(NewGameDialog, TheChooserWritesItsChoiceUnlessAnotherRowHoldsIt) {
    Open(kGameClassic);
    SetSpin(kPlayerCountSpin, 3);
    std::string held = Name(2);
    std::string other;
    for (const Personality& p : kPersonalities)
        if (strcasecmp(p.name, held.c_str()) != 0 && strcasecmp(p.name, Name(1).c_str()) != 0) other = p.name;
    for (char& ch : other) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    // The chooser (tested with the players) hands its choice for row 2 to the dialog.
    services::g_Shown.clear();
    EXPECT_FALSE(AcceptChosenPersonality(2, held.c_str())) << "row 3 holds it";
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], Text(2082));
    EXPECT_TRUE(AcceptChosenPersonality(2, other.c_str()));
    std::string want = other.substr(0, 1);
    for (size_t i = 1; i < other.size(); ++i) want += static_cast<char>(tolower(static_cast<unsigned char>(other[i])));
    EXPECT_EQ(Name(1), want);
}

TEST_F(NewGameDialog, CancelLeavesNoTypeAndNoSubMode) {
    Open(kGameClassic);
    Click(kSevenOfEightRadio);
    Click(IDCANCEL);
    EXPECT_EQ(Result(), kNewGameCancelled);
    EXPECT_EQ(game->m_nGameType, kGameTypeNone);
    EXPECT_EQ(game->m_nSubMode, kGameTypeNone);
    EXPECT_EQ(ShowNewGameDialog(nullptr), kNewGameCancelled);
}

TEST_F(NewGameDialog, TheAnagramIsHumansOnlyUntimedWithTheTurnLost) {
    g_GameRules.m_nBoardSize = 15;
    Open(kGameClassic, kSubModeAnagram);
    EXPECT_EQ(g_GameRules.m_nBoardSize, kMinPuzzleBoard) << "the board is 7 before the spin is touched";
    EXPECT_EQ(Name(1), "Joueur 2");
    SetSpin(kPlayerCountSpin, 3);
    EXPECT_EQ(Name(2), "Joueur 3");
    SetSpin(kBoardSizeSpin, 9);
    EXPECT_EQ(g_GameRules.m_nBoardSize, 9);
    SavePicture("new_game_anagram.png", dialog);
    SetName(2, "LUCIE");
    services::g_Shown.clear();
    Click(IDOK);
    EXPECT_EQ(Result(), -1) << "two players of one name";
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], kTextNameUsed);
    SetName(2, "Marc");
    SetSpin(kBoardSizeSpin, 13);
    services::g_Shown.clear();
    Click(IDOK);
    EXPECT_EQ(Result(), -1);
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], Text(kTextBoardSize));
    SetSpin(kBoardSizeSpin, 12);
    Click(IDOK);
    ASSERT_EQ(Result(), kNewGameAccepted);
    EXPECT_EQ(game->m_nGameType, kGameClassic);
    EXPECT_EQ(game->m_nPlayerCount, 3);
    EXPECT_EQ(game->m_bLoseTurn, 1);
    EXPECT_EQ(game->m_bTimed, 0);
    EXPECT_EQ(game->m_nTimingMode, -1);
    EXPECT_EQ(game->m_nRound, 1);
    for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(game->PlayerAt(slot)->m_pProfile->m_bHuman, 1) << slot;
    EXPECT_STREQ(game->PlayerAt(3)->m_szName, "Marc");
}

TEST_F(NewGameDialog, TheConundrumMixesHumansAndPersonalities) {
    Open(kGameClassic, kSubModeConundrum);
    EXPECT_TRUE(IsPersonality(Name(1))) << "rows start as computer players";
    EXPECT_FALSE(Enabled(kPageTurnSecondsSpin));
    Click(kPageTimedBox);
    EXPECT_TRUE(Enabled(kPageTurnSecondsSpin));
    EXPECT_EQ(SendMessageA(Item(kPageTurnSecondsSpin), SKLR_MSG_SPIN_GET, 0, 0), 30);
    SetSpin(kPlayerCountSpin, 3);
    Click(kRowHuman + 2);
    EXPECT_EQ(Name(2), "Joueur 3");
    EXPECT_FALSE(Enabled(kRowPersonality + 2));
    SetName(2, Name(1) == "Anatole" ? "basile" : "anatole");
    SavePicture("new_game_conundrum.png", dialog);
    Click(IDOK);
    ASSERT_EQ(Result(), kNewGameAccepted) << (services::g_Shown.empty() ? "" : services::g_Shown.back());
    std::string human = game->PlayerAt(3)->m_szName;
    EXPECT_EQ(human.substr(human.size() - 3), "(H)") << human;
    EXPECT_EQ(game->PlayerAt(3)->m_pProfile->m_bHuman, 1);
    EXPECT_EQ(game->PlayerAt(2)->m_pProfile->m_bHuman, 0);
    EXPECT_EQ(game->m_bTimed, 1);
    EXPECT_EQ(game->m_nTimingMode, kTimingTurnTime);
    EXPECT_EQ(game->m_nTurnTime, 30000);
    EXPECT_EQ(game->m_nGameType, kGameClassic);
}

} // namespace
