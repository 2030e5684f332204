// The commented-game files: list lines, section bodies and the reader, on small fixtures of each
// section and error.
#include "play/commented_games.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/text_data_parser.h"
#include "core/word_graph.h"
#include "play/play_test_support.h"
#include "players/user_record.h"
#include "view/rooms.h"

using namespace play_test;

namespace {

// A classic English game of two players, with a comment on each move.
const char kClassicGame[] = "{NAME\r\nPremière partie\r\n}\r\n"
                            "{DATE\r\n12/03/2005\r\n}\r\n"
                            "{MODE\r\nStandard\r\n}\r\n"
                            "{LANGUAGE\r\nen\r\n}\r\n"
                            "{PLAYER\r\n1- Alice\r\n}\r\n"
                            "{PLAYER\r\n2- Bruno\r\n}\r\n"
                            "{MOVES\r\n"
                            "1. aeinrst retains 8d 66 66 A bingo through the centre.\r\n"
                            "1. deiortu outride e5 22 22 Bruno hooks the first E.\r\n"
                            "2. ?bcelmo change bcm / 66 Alice keeps the blank.\r\n"
                            "}\r\n";

class CommentedGames : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        MessageBoxSetAutoAnswer(IDOK);
        game = new CGame();
        memset(&game->m_Guid, 0, sizeof game->m_Guid);
        game->m_Guid.Data1 = 3;
        game->m_nLanguage = kLanguageEnglish;
        RegisterGame(game, kRoomClass);
        GetCurrentUserRecord()->language = kLanguageEnglish;
        records.assign(kViewerRecords, HistoryRecord{});
    }
    void TearDown() override {
        UnregisterGame(&game->m_Guid);
        delete game;
        GetCurrentUserRecord()->language = kLanguageEnglish;
        MessageBoxSetAutoAnswer(0);
        PlayTest::TearDown();
    }
    bool Read(const std::string& source) {
        text.assign(source.begin(), source.end());
        text.push_back(0);
        return ReadCommentedGame(text.data(), records.data(), kViewerRecords, &count);
    }
    std::string ListLine(const std::string& source) {
        text.assign(source.begin(), source.end());
        text.push_back(0);
        std::vector<char> line(kGameListLineSize, 'x');
        EXPECT_TRUE(ReadGameListLine(text.data(), line.data()));
        return line.data();
    }

    CGame* game = nullptr;
    std::vector<char> text;
    std::vector<HistoryRecord> records;
    int count = -1;
};

TEST_F(CommentedGames, ListLineTakesNameDateAndModeInFileOrder) {
    EXPECT_EQ(ListLine(kClassicGame), "Première partie  12/03/2005  Standard  ");
    EXPECT_EQ(ListLine("{MODE\r\nduplicate\r\n}{NAME\r\nB\r\n}{MOVES\r\n}{DATE\r\n1999\r\n}"),
              "duplicate  B  1999  ");
    // A body without a line end loses none of its characters; an empty body is two blanks.
    EXPECT_EQ(ListLine("{NAME Partie}{DATE}{MODE\nstandard\n}"), "Partie    standard  ");
    EXPECT_EQ(ListLine("no sections at all"), "");
}

TEST_F(CommentedGames, ListLineStaysWithinItsBuffer) {
    std::string body(kSectionBodyLimit, 'n');
    std::string source;
    for (int i = 0; i < kMaxGameSections; ++i) source += "{NAME\r\n" + body + "}";
    std::string line = ListLine(source);
    EXPECT_EQ(line.size(), static_cast<size_t>(kGameListLineSize - 1));
    EXPECT_EQ(line.substr(0, 4), "nnnn");
}

TEST_F(CommentedGames, ABodyOverItsLimitGivesNoLine) {
    std::string source = "{NAME\r\nok\r\n}{DATE\r\n" + std::string(kSectionBodyLimit + 1, 'd') + "}";
    text.assign(source.begin(), source.end());
    text.push_back(0);
    char line[kGameListLineSize];
    EXPECT_FALSE(ReadGameListLine(text.data(), line));
    EXPECT_STREQ(MessageBoxLastText(), "la section DATE contient une erreur");
    EXPECT_STREQ(MessageBoxLastCaption(), "erreur");

    char exact[kSectionBodyLimit + 1];
    std::string full(kSectionBodyLimit, 'z');
    EXPECT_TRUE(CopySectionBody((full + "}tail").c_str(), exact, kSectionBodyLimit));
    EXPECT_EQ(std::string(exact), full);
    EXPECT_FALSE(CopySectionBody((full + "z").c_str(), exact, kSectionBodyLimit));
    EXPECT_STREQ(MessageBoxLastText(), "la taille de la section courante est plus grande que 1024 octets");
}

TEST_F(CommentedGames, ClassicGameGivesItsPlayersMovesAndComments) {
    ASSERT_TRUE(Read(kClassicGame));
    EXPECT_EQ(game->m_nGameType, kGameClassic);
    EXPECT_EQ(game->m_nPlayerCount, 2);
    EXPECT_STREQ(game->m_pPlayers[1]->m_szName, "Alice");
    EXPECT_STREQ(game->m_pPlayers[2]->m_szName, "Bruno");
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(records[0].m_Move.m_szWord, "retains");
    EXPECT_EQ(records[0].m_Move.m_nRow, 7);
    EXPECT_EQ(records[0].m_Move.m_nColumn, 3);
    EXPECT_EQ(records[0].m_Move.m_nDirection, kAcross);
    EXPECT_EQ(records[1].m_Move.m_nDirection, kDown) << "letter first is down in English";
    EXPECT_STREQ(records[0].m_pAnnotation, "A bingo through the centre.");
    EXPECT_STREQ(records[1].m_pAnnotation, "Bruno hooks the first E.");
    EXPECT_EQ(records[2].m_nKind, kHistoryKindExchange);
    EXPECT_STREQ(records[2].m_pAnnotation, "Alice keeps the blank.");
    EXPECT_STREQ(records[0].m_Racks[1], "deiortu");
}

TEST_F(CommentedGames, DuplicateGameIgnoresItsPlayersAndReadsFrenchSquares) {
    GetCurrentUserRecord()->language = kLanguageFrench;
    ASSERT_TRUE(Read("{MODE\r\nDuplicate\r\n}{LANGUAGE\r\nfr\r\n}{PLAYER\r\nZoé\r\n}"
                     "{MOVES\r\n1. eilnost  soleint h4 70 70 Un scrabble.\r\n2. abcdeff  bac 8h 20 90\r\n}"));
    EXPECT_EQ(game->m_nGameType, kGameDuplicate);
    EXPECT_EQ(game->m_nPlayerCount, 1);
    EXPECT_EQ(game->m_nLanguage, kLanguageFrench);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(records[0].m_Move.m_nRow, 7) << "letter first is the row in French";
    EXPECT_EQ(records[0].m_Move.m_nColumn, 3);
    EXPECT_EQ(records[0].m_Move.m_nDirection, kAcross);
    EXPECT_EQ(records[1].m_Move.m_nDirection, kDown);
    EXPECT_EQ(records[1].m_nTextScore, 90);
}

TEST_F(CommentedGames, AGameOfFourPlayersMakesTheSeatsTheClassRoomLacks) {
    ASSERT_EQ(game->m_pPlayers[3], nullptr);
    std::string source =
        "{MODE\r\nstandard\r\n}{PLAYER\r\nA\r\n}{PLAYER\r\nB\r\n}{PLAYER\r\nC\r\n}{PLAYER\r\n  "
        "4) Dora\r\n}{MOVES\r\n1. aeinrst retains 8d 66 66\r\n}";
    ASSERT_TRUE(Read(source));
    EXPECT_EQ(game->m_nPlayerCount, 4);
    ASSERT_NE(game->m_pPlayers[4], nullptr);
    EXPECT_STREQ(game->m_pPlayers[3]->m_szName, "C");
    EXPECT_STREQ(game->m_pPlayers[4]->m_szName, "Dora");
    EXPECT_EQ(game->m_pPlayers[4]->m_nIndex, 4);

    std::string five = "{MODE\r\nstandard\r\n}" + std::string("{PLAYER\r\nP\r\n}{PLAYER\r\nP\r\n}") +
                       "{PLAYER\r\nP\r\n}{PLAYER\r\nP\r\n}{PLAYER\r\nP\r\n}";
    EXPECT_FALSE(Read(five));
    ASSERT_FALSE(services::g_Shown.empty());
    EXPECT_EQ(services::g_Shown.back(), Text(kTextTooManyPlayers));
}

// Files refused before any move is read, each with its text.
TEST_F(CommentedGames, LanguageAndModeAreCheckedFirst) {
    struct Case {
        const char* source;
        int text;
    } cases[] = {
        {"{LANGUAGE\r\nfr\r\n}{MODE\r\nstandard\r\n}{MOVES\r\n1. x\r\n}", kTextOtherLanguage},
        {"{LANGUAGE\r\nen\r\n}{MOVES\r\n1. cab 8h 1 1\r\n}", kTextUnknownMode},
        {"{MODE\r\nclassique\r\n}{MODE\r\nstandard\r\n}", kTextUnknownMode},
    };
    for (const Case& c : cases) {
        services::g_Shown.clear();
        EXPECT_FALSE(Read(c.source)) << c.source;
        ASSERT_EQ(services::g_Shown.size(), 1u) << c.source;
        EXPECT_EQ(services::g_Shown[0], Text(c.text)) << c.source;
    }
    // A LANGUAGE naming neither language is passed over.
    EXPECT_TRUE(Read("{LANGUAGE\r\nde\r\n}{MODE\r\nstandard\r\n}"));
}

// A move-list error shows the text of its own code.
TEST_F(CommentedGames, MoveErrorsShowTheTextOfTheirCode) {
    struct Case {
        const char* moves;
        int code;
    } cases[] = {
        {"1. abcdefg cab 8H x 3\r\n", kTextBadScore},
        {"1. abcdefg #cab 8H 3 3\r\n", kTextBadWord},
        {"1. abcdefg cab 8Z 3 3\r\n", kTextBadSquare},
        {"1. 9abc cab 8H 1 1\r\n", kTextBadRack},
        {"x. cab 8H\r\n", kTextBadLine},
        {"1. abc cab 8H 1 1\r\n3. abc cab 8H 1 1\r\n", kTextMoveRepeated},
    };
    for (const Case& c : cases) {
        services::g_Shown.clear();
        EXPECT_FALSE(Read(std::string("{MODE\r\nstandard\r\n}{MOVES\r\n") + c.moves + "}")) << c.moves;
        ASSERT_EQ(services::g_Shown.size(), 1u) << c.moves;
        EXPECT_EQ(services::g_Shown[0], std::string("can't load moves.\n") + MoveParserErrorText(c.code));
        EXPECT_EQ(count, 0);
    }
}

// The texts by code, whatever their place in the table.
TEST(MoveParserErrorTexts, LookedUpByTheirCode) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {-86, "Text not complete or too big for 1 kbytes."},
        {-87, "an error happend. Make sure racks and words do not extend the allowed number of letters."},
        {-88, "error in a vertical position indication"},
        {-91, "missing end of section caracter (])"},
        {-94, "The score of a move is missing."},
        {-95, "end of file before description of a move."},
        {-96, "a played word was not found."},
        {-97, "The location indication of a move was not found."},
        {-98, "a rack was not found."},
        {-99, "missing a move number."},
        {-100, "a move number is repeated or out of order."},
        {-93, "the score of an exchange is missing."},
        {-85, "unknown error in the move list."},
        {7, "unknown error in the move list."},
    };
    for (const Case& c : cases) EXPECT_STREQ(MoveParserErrorText(c.code), c.text) << c.code;
}

} // namespace
