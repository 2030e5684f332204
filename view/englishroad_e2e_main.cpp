// The road of a whole English game, end to end: the program's own WinMain run headless on the
// driven clock with an English user, a Standard game against the computer played to its end. The
// human's moves are the brute-force oracle's, found over the word-game list and scored apart from
// the game, dragged from the rack and played with the Play button (a pass when the oracle finds
// none). After each move of either seat every word it formed, the main word and each cross word,
// rebuilt from the board before and after it, is a word of the list the English dictionary is
// built from, read apart from the program.
//
// The program finds its data beside its own file, so this test is built into the program folder.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "view/road_test_support.h"

namespace {

using namespace road;

using Board = std::array<uint8_t, kBoardSide * kBoardSide>;

Board BoardOf(CGame* game) {
    Board b;
    std::copy(std::begin(game->m_Board), std::end(game->m_Board), b.begin());
    return b;
}

// The words a move formed: for each square it filled, the run of tiles through it across and the
// run down, where two tiles or more. Each run once, however many of its squares the move filled.
std::set<std::string> WordsFormed(const Board& before, const Board& after) {
    const int size = g_GameRules.m_nBoardSize;
    auto at = [&](int r, int c) { return r >= 0 && c >= 0 && r < size && c < size ? after[r * kBoardSide + c] : 0; };
    std::map<std::array<int, 3>, std::string> runs;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            if (after[r * kBoardSide + c] == 0 || before[r * kBoardSide + c] != 0) continue;
            for (int direction = 0; direction < 2; ++direction) {
                int dr = direction == 0 ? 0 : 1, dc = direction == 0 ? 1 : 0;
                int r0 = r, c0 = c;
                while (at(r0 - dr, c0 - dc)) r0 -= dr, c0 -= dc;
                std::string word;
                for (int rr = r0, cc = c0; at(rr, cc); rr += dr, cc += dc)
                    word += static_cast<char>(std::tolower(at(rr, cc)));
                if (word.size() >= 2) runs[{r0, c0, direction}] = word;
            }
        }
    std::set<std::string> words;
    for (const auto& [start, word] : runs) words.insert(word);
    return words;
}

// The turn's records (those after recordsBefore) and the board it left: each word it formed is a
// word of the list, and the main word of a played record is one of them.
void CheckTurn(CGame* game, const Board& before, int recordsBefore, std::set<std::string>* seen) {
    const std::map<std::string, int>& list = dictionary_sources::EnglishWords();
    Board after = BoardOf(game);
    std::set<std::string> formed = WordsFormed(before, after);
    for (const std::string& word : formed) {
        EXPECT_TRUE(list.count(word) > 0) << "\"" << word << "\" is not a word of the list";
        seen->insert(word);
    }
    for (int n = recordsBefore + 1; n <= GetHistoryCount(game); ++n) {
        HistoryRecord* record = GetHistoryRecordAt(game, n);
        ASSERT_NE(record, nullptr);
        if (record->m_Move.m_szWord[0] == 0) continue; // a pass or an exchange
        std::string main;
        for (const char* l = record->m_Move.m_szWord; *l; ++l) main += static_cast<char>(std::tolower(*l));
        EXPECT_TRUE(formed.count(main) > 0) << "the history's main word \"" << main << "\" lies on the board";
    }
}

class EnglishRoadTest : public ProgramRoad {
protected:
    const char* UserName() const override {
        return "English";
    }
};

TEST_F(EnglishRoadTest, AnEnglishGameAgainstTheComputerPlaysOnlyWordsOfTheList) {
    PngPrefix() = "englishroad-";
    ASSERT_FALSE(dictionary_sources::EnglishWords().empty()) << "the word-game list is not in the build tree";
    StartDisplay();
    Program program;
    CGame* game = StartStandardGame();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->m_nLanguage, kLanguageEnglish) << "the English user's game is English";
    ASSERT_EQ(game->m_nPlayerCount, 2);
    ASSERT_EQ(game->PlayerAt(2)->m_nKind, kPlayerComputer);
    SavePng("01-game-screen");

    std::set<std::string> seen;
    int humanMoves = 0, humanPasses = 0, computerPasses = 0;
    bool computerPassShown = false;
    // The computer may have opened.
    if (GetHistoryCount(game) > 1) CheckTurn(game, Board{}, 1, &seen);
    CTileGrid3D* board = Room()->boardGrid;
    CTileGrid3D* rack = Room()->rackGrid;
    for (int turn = 0; turn < 60 && game->m_nState == kGamePlaying; ++turn) {
        ASSERT_TRUE(HumanToMove(game)) << "turn " << turn;
        Board before = BoardOf(game);
        int recordsBefore = GetHistoryCount(game);
        int totalBefore = Human(game)->m_nTotal;
        MoveRecord move;
        if (FindMove(game, &move)) {
            for (const Placement& p : PlacementsOf(move)) {
                ASSERT_TRUE(WaitUntil([&] { return RackLetters().find(p.letter) != std::string::npos; })) << p.letter;
                int from = static_cast<int>(RackLetters().find(p.letter));
                DragTo(ScreenOfCell(rack, 0, from), ScreenOfCell(board, p.row, p.column));
            }
            ClickAt(ScreenOfButton(kSlotPlay));
            bool playedIt = WaitUntil([&] { return GetHistoryCount(game) > recordsBefore; });
            if (!playedIt) SavePng("move-not-played");
            ASSERT_TRUE(playedIt) << "the move is played: " << move.m_szWord << " at row " << int(move.m_nRow)
                                  << ", column " << int(move.m_nColumn) << ", turn " << turn << ", rack "
                                  << RackLetters() << (GetOpenMessageBox() != nullptr ? ", a box open" : "");
            Settle();
            HistoryRecord* played = GetHistoryRecordAt(game, recordsBefore + 1);
            ASSERT_NE(played, nullptr);
            EXPECT_EQ(played->m_Move.m_nScore, move.m_nScore) << move.m_szWord;
            // The record's total, as the end of the game may change the player's afterwards.
            EXPECT_EQ(played->m_Scores[0], totalBefore + move.m_nScore) << "the human's total grows by the oracle's";
            if (humanMoves == 0) SavePng("02-first-move");
            ++humanMoves;
        } else {
            ClickAt(ScreenOfButton(kSlotPass));
            ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; })) << "the pass is asked";
            ASSERT_TRUE(AnswerBox("&Oui"));
            ASSERT_TRUE(WaitUntil([&] { return GetHistoryCount(game) > recordsBefore; })) << "the pass is played";
            Settle();
            ++humanPasses;
        }
        CheckTurn(game, before, recordsBefore, &seen);
        if (game->m_nState != kGamePlaying) break;

        // The computer's reply, or the end of the game.
        before = BoardOf(game);
        recordsBefore = GetHistoryCount(game);
        // The box saying that the computer passed or exchanged is answered as it comes.
        for (int box = 0; box < 4; ++box) {
            ASSERT_TRUE(AdvanceUntil([&] {
                return game->m_nState != kGamePlaying || HumanToMove(game) || GetOpenMessageBox() != nullptr;
            }, 50));
            Settle();
            if (game->m_nState != kGamePlaying || GetOpenMessageBox() == nullptr) break;
            if (!computerPassShown) SavePng("03-computer-passed");
            computerPassShown = true;
            ++computerPasses;
            TypeKey(VK_RETURN, '\r');
            ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() == nullptr; })) << "the box closes";
        }
        CheckTurn(game, before, recordsBefore, &seen);
        if (HasFailure()) break;
    }
    ASSERT_NE(game->m_nState, kGamePlaying) << "the game ends within its turns";
    EXPECT_GE(humanMoves, 3) << "the oracle played the human's moves";
    EXPECT_GE(seen.size(), 6u) << "words were played";

    // The final scores, then the end-of-game dialog.
    for (int i = 0; i < 4 && !VisibleWindow("Fin de partie"); ++i) {
        if (!WaitUntil([] { return GetOpenMessageBox() != nullptr || VisibleWindow("Fin de partie"); })) break;
        if (GetOpenMessageBox() != nullptr) {
            Settle();
            if (i == 0) SavePng("04-final-scores");
            DisplayInjectKey(VK_RETURN, '\r');
            WaitUntil([] { return GetOpenMessageBox() == nullptr; });
        }
    }
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Fin de partie") != nullptr; })) << "the end-of-game dialog";
    ASSERT_TRUE(WaitForTheTimedNoticeToGo());
    Settle();
    SavePng("05-end-of-game");
    ClickWindow(GetDlgItem(VisibleWindow("Fin de partie"), kEndOfGameBack));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Fin de partie") == nullptr; }));
    EXPECT_EQ(program.Quit(), 0);
    DisplayStop();
    std::printf("english road: %d moves and %d passes of the human, %d passes or exchanges of the computer, "
                "%zu words\n", humanMoves, humanPasses, computerPasses, seen.size());
}

} // namespace
