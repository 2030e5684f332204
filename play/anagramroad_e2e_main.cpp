// The road of an anagram game, end to end: the program's own WinMain, run headless on the driven
// clock, driven through the display's input. The play room's Anagram mode set up for two players;
// each player is told it is their turn, reads the sorted letters of the rack and lays on the
// one-row board a word that the dictionary's own words (searched by brute force, not by the
// engine) give as an anagram of them, chosen, where there is a choice, other than the word the
// program had in mind; Play scores it by the squares it covers; the panels show each word and
// score. Each screen is saved as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/engine_test_support.h"
#include "core/letter_sets.h"
#include "core/score_rules.h"
#include "core/tile_codes.h"
#include "shell/pane_registry.h"
#include "view/game_panels.h"
#include "view/road_test_support.h"

namespace {

using namespace road;

// The lobby's play-room button at each of its sizes.
constexpr int kLobbyPlayButtons[] = {1368, 1374, 1421};
constexpr int kAnagramModeButton = 3;
const char kSetUpCaption[] = "Configuration du jeu Anagramme";

bool LobbyShown() {
    return GetLobbyDialog() != nullptr && IsWindowVisible(GetLobbyDialog());
}

// The dictionary's words whose letters are exactly those given, as the loaded graph lists them.
std::vector<std::string> OracleAnagrams(int language, std::string letters) {
    std::string folder = GetDictionaryProgramFolder();
    GameRules rules = g_GameRules;
    const engine_test::WordList& list = engine_test::Words(language);
    SetDictionaryProgramFolder(folder.c_str());
    g_GameRules = rules;
    std::sort(letters.begin(), letters.end());
    std::vector<std::string> found;
    for (const std::string& w : list.words) {
        if (w.size() != letters.size()) continue;
        std::string sorted = w;
        std::sort(sorted.begin(), sorted.end());
        if (sorted == letters) found.push_back(w);
    }
    return found;
}

// The word's score on row 0 from column 0 by the letter set's values and the premiums the row
// shows, with the bonus for the whole rack.
int ExpectedScore(int language, const std::string& word) {
    const LetterSet& set = GetLetterSet(language);
    int sum = 0, factor = 1;
    for (size_t i = 0; i < word.size(); ++i) {
        uint8_t premium = g_GameRules.m_Premiums[i];
        sum += set.values[word[i] & 0x1F] * LetterFactorOf(premium);
        factor *= WordFactorOf(premium);
    }
    return sum * factor + (static_cast<int>(word.size()) == g_GameRules.m_nRackSize ? kBingoBonus : 0);
}

bool BoxUp() {
    return GetOpenMessageBox() != nullptr || VisibleWindow("Info sur le mode") != nullptr;
}

// A player's turn is under way: no box is up and the program waits for the player's word.
bool TurnOf(CGame* game, CPlayer* p) {
    return game->m_nState == kGamePlaying && game->CurrentPlayer() == p && !BoxUp() &&
           p->m_nMoveResult == kMoveResultNone;
}

// The boxes before a player's turn (the mode's information, the player told to move) are
// answered until the turn is under way.
void AnswerTurnBoxes(CGame* game, CPlayer* p, const std::string& png) {
    for (int box = 0; box < 4; ++box) {
        ASSERT_TRUE(AdvanceUntil([&] { return BoxUp() || TurnOf(game, p); }, 20)) << p->m_szName << "'s turn";
        // The turn step tells the turn in the step that gives it: once the program has taken
        // its messages, a turn without a box is under way.
        Settle();
        if (TurnOf(game, p)) return;
        SavePng(png + "-box-" + std::to_string(box + 1));
        if (VisibleWindow("Info sur le mode"))
            DismissModeInfo();
        else
            DisplayInjectKey(VK_RETURN, '\r');
        ASSERT_TRUE(WaitUntil([] { return !BoxUp(); }));
        Settle();
    }
}

// One player's turn: the word laid from the rack on the row and played.
void PlayAnagram(CGame* game, CPlayer* p, const std::string& step) {
    AnswerTurnBoxes(game, p, step);
    ASSERT_TRUE(TurnOf(game, p)) << p->m_szName;
    std::string rack = RackLetters();
    rack.erase(std::remove(rack.begin(), rack.end(), kRackEmptyPlace), rack.end());
    ASSERT_EQ(static_cast<int>(rack.size()), game->m_nAnagramLength) << "the rack holds the round's letters";
    std::vector<std::string> answers = OracleAnagrams(game->m_nLanguage, rack);
    ASSERT_FALSE(answers.empty()) << "the letters " << rack << " make a word";
    std::string given = p->m_szAnagramWord;
    std::string word = answers.front();
    for (const std::string& a : answers)
        if (a != given) word = a;
    SavePng(step + "-letters");

    CTileGrid3D* board = Room()->boardGrid;
    CTileGrid3D* rackGrid = Room()->rackGrid;
    for (size_t i = 0; i < word.size(); ++i) {
        int from = static_cast<int>(RackLetters().find(word[i]));
        ASSERT_GE(from, 0) << word[i];
        DragTo(ScreenOfCell(rackGrid, 0, from), ScreenOfCell(board, 0, static_cast<int>(i)));
    }
    SavePng(step + "-laid");
    int total = p->m_nTotal;
    int records = GetHistoryCount(game);
    int expected = ExpectedScore(game->m_nLanguage, word);
    ClickAt(ScreenOfButton(kSlotPlay));
    ASSERT_TRUE(WaitUntil([&] { return GetHistoryCount(game) > records; })) << word << " is played";
    Settle();
    EXPECT_GT(expected, 0);
    EXPECT_EQ(p->m_nTotal, total + expected) << word << " scores by its squares";
    EXPECT_EQ(p->CurrentMove()->m_nScore, expected);
    std::string upper = word;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(PlayerWordLine(p), upper + "-" + std::to_string(expected) + " pts") << "the panel's last word";
    SavePng(step + "-played");
}

class AnagramRoadTest : public ProgramRoad {
protected:
    void SetUp() override {
        PngPrefix() = "anagram-";
        ProgramRoad::SetUp();
    }
    void TearDown() override {
        PngPrefix() = "road-";
        ProgramRoad::TearDown();
    }
};

TEST_F(AnagramRoadTest, TwoPlayersFindTheirAnagramsAndEachWordScores) {
    StartDisplay();
    Program program;
    ASSERT_TRUE(AdvanceUntil(LobbyShown, 50)) << "the lobby after the splash";
    Settle();
    HWND play = nullptr;
    for (int id : kLobbyPlayButtons)
        if (!play) play = GetDlgItem(GetLobbyDialog(), id);
    ASSERT_NE(play, nullptr);
    ClickWindow(play);
    ASSERT_TRUE(WaitUntil([] { return GetCurrentRoom() == kRoomPlay && GetRoomButton(kAnagramModeButton); }));
    Settle();
    ClickWindow(GetRoomButton(kAnagramModeButton));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Info sur le mode") || VisibleWindow(kSetUpCaption); }));
    Settle();
    DismissModeInfo();
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow(kSetUpCaption) != nullptr; }));
    Settle();
    SavePng("01-set-up");
    LxSrand(20051231);
    ClickWindow(GetDlgItem(VisibleWindow(kSetUpCaption), IDOK));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow(kSetUpCaption) == nullptr; }));
    CGame* game = GetCurrentGame();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(AdvanceUntil([&] { return game->m_nState != kGameIdle; }, 20));
    ASSERT_EQ(game->m_nSubMode, kSubModeAnagram);
    ASSERT_EQ(game->m_nPlayerCount, 2);

    // The first round: each player in turn.
    CPlayer* first = game->CurrentPlayer();
    ASSERT_NE(first, nullptr);
    CPlayer* second = first == game->PlayerAt(1) ? game->PlayerAt(2) : game->PlayerAt(1);
    PlayAnagram(game, first, "02-first");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AdvanceUntil([&] { return game->CurrentPlayer() == second; }, 20))
        << "the second player's turn";
    PlayAnagram(game, second, "03-second");
    ASSERT_FALSE(HasFatalFailure());

    // The round's scores on the panels, each beside its word.
    ASSERT_TRUE(AdvanceUntil(BoxUp, 20)) << "the next round begins";
    Settle();
    for (int slot : {PANE_PLAYER_1, PANE_PLAYER_2}) {
        HWND panel = GetPaneWindow(slot);
        ASSERT_TRUE(panel != nullptr && IsWindowVisible(panel)) << slot;
    }
    EXPECT_GT(first->m_nTotal, 0);
    EXPECT_GT(second->m_nTotal, 0);
    SavePng("04-round-scores");
    DisplayInjectKey(VK_RETURN, '\r');
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() == nullptr; }));
    EXPECT_EQ(program.Quit(), 0);
    DisplayStop();
}

} // namespace
