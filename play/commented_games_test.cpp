// The commented-game files: list lines, section bodies and the reader, on small fixtures of each
// section and error.
#include "play/commented_games.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/move_history.h"
#include "core/move_tree.h"
#include "core/text_data_parser.h"
#include "core/word_graph.h"
#include "platform/packlore/packlore.h"
#include "platform/win32/path_map.h"
#include "play/play_test_support.h"
#include "players/user_record.h"
#include "shell/archives.h"
#include "shell/pane_registry.h"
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

// Gives a test a new class-room game, an English profile and message boxes that answer themselves,
// then reads fixture texts into that game. The text buffer, the records and the count are members,
// so what a reading leaves behind can still be checked after Read returns, and a second Read in
// the same test works on the same game and records.
class CommentedGames : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        MessageBoxSetAutoAnswer(IDOK);
        game = new CGame();
        memset(&game->m_Guid, 0, sizeof game->m_Guid);
        // The zeroed GUID gets one nonzero field before the game is registered, because TearDown
        // hands the same GUID back to unregister it.
        game->m_Guid.Data1 = 3;
        game->m_nLanguage = kLanguageEnglish;
        RegisterGame(game, kRoomClass);
        GetCurrentUserRecord()->language = kLanguageEnglish;
        // Read announces a capacity of kViewerRecords, so the vector must have that many elements
        // before its data pointer is handed over.
        records.assign(kViewerRecords, HistoryRecord{});
    }
    void TearDown() override {
        // The game is unregistered and its move tree freed before the delete, since both calls
        // take what they need from the game object.
        UnregisterGame(&game->m_Guid);
        FreeMoveTree(game->m_pMoveTree);
        delete game;
        // The user record is shared between tests and some of them switch it to French. Without
        // this reset a following English fixture could be refused for its language.
        GetCurrentUserRecord()->language = kLanguageEnglish;
        MessageBoxSetAutoAnswer(0);
        PlayTest::TearDown();
    }
    // Reads a source through a writable, zero-terminated copy, because the reader splits its text
    // in place and the fixtures are constants. A new call replaces the copy made by the previous
    // one.
    bool Read(const std::string& source) {
        text.assign(source.begin(), source.end());
        text.push_back(0);
        return ReadCommentedGame(text.data(), records.data(), kViewerRecords, &count);
    }
    // Returns the list line of a source. The buffer is filled with 'x' instead of zeros, so the
    // end of the returned string has to come from the terminator that ReadGameListLine writes
    // itself.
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
    // Starts at a value that is no valid number of records, so a test that finds 0 after a refused
    // reading knows the reader stored it.
    int count = -1;
};

// The line is built from the bodies alone. An empty body still adds its two blanks: "Partie" with
// its two, then the empty DATE with two more, gives the four blanks before "standard".
TEST_F(CommentedGames, ListLineTakesNameDateAndModeInFileOrder) {
    EXPECT_EQ(ListLine(kClassicGame), "Première partie  12/03/2005  Standard  ");
    // The order is that of the file, so MODE comes out before NAME here, and a DATE placed after
    // MOVES is still found.
    EXPECT_EQ(ListLine("{MODE\r\nduplicate\r\n}{NAME\r\nB\r\n}{MOVES\r\n}{DATE\r\n1999\r\n}"),
              "duplicate  B  1999  ");
    // A body without a line end loses none of its characters; an empty body is two blanks.
    EXPECT_EQ(ListLine("{NAME Partie}{DATE}{MODE\nstandard\n}"), "Partie    standard  ");
    // A text without sections is no error: the function returns true and the line is empty.
    EXPECT_EQ(ListLine("no sections at all"), "");
}

// Ten bodies of 1024 characters would need more than 10,000 bytes. Each body is exactly at its own
// limit, so none is refused and the line is cut to 4095 characters plus the terminator.
TEST_F(CommentedGames, ListLineStaysWithinItsBuffer) {
    std::string body(kSectionBodyLimit, 'n');
    std::string source;
    for (int i = 0; i < kMaxGameSections; ++i) source += "{NAME\r\n" + body + "}";
    std::string line = ListLine(source);
    EXPECT_EQ(line.size(), static_cast<size_t>(kGameListLineSize - 1));
    EXPECT_EQ(line.substr(0, 4), "nnnn");
}

// DATE holds 1025 characters, one over the limit. The valid NAME before it does not save the line:
// the function returns false, and the message names the section at fault.
TEST_F(CommentedGames, ABodyOverItsLimitGivesNoLine) {
    std::string source = "{NAME\r\nok\r\n}{DATE\r\n" + std::string(kSectionBodyLimit + 1, 'd') + "}";
    text.assign(source.begin(), source.end());
    text.push_back(0);
    char line[kGameListLineSize];
    EXPECT_FALSE(ReadGameListLine(text.data(), line));
    EXPECT_STREQ(MessageBoxLastText(), "la section DATE contient une erreur");
    EXPECT_STREQ(MessageBoxLastCaption(), "erreur");

    // The extra byte is for the terminator. Exactly 1024 characters pass, and the copy stops at
    // "}" so "tail" is left out; with one more character in place of the brace, the same call
    // fails.
    char exact[kSectionBodyLimit + 1];
    std::string full(kSectionBodyLimit, 'z');
    EXPECT_TRUE(CopySectionBody((full + "}tail").c_str(), exact, kSectionBodyLimit));
    EXPECT_EQ(std::string(exact), full);
    EXPECT_FALSE(CopySectionBody((full + "z").c_str(), exact, kSectionBodyLimit));
    EXPECT_STREQ(MessageBoxLastText(), "la taille de la section courante est plus grande que 1024 octets");
}

// Covers a whole classic file: the number and dash before a player's name are dropped, and players
// sit in seats counted from 1, while records and racks count from 0.
TEST_F(CommentedGames, ClassicGameGivesItsPlayersMovesAndComments) {
    ASSERT_TRUE(Read(kClassicGame));
    EXPECT_EQ(game->m_nGameType, kGameClassic);
    EXPECT_EQ(game->m_nPlayerCount, 2);
    EXPECT_STREQ(game->m_pPlayers[1]->m_szName, "Alice");
    EXPECT_STREQ(game->m_pPlayers[2]->m_szName, "Bruno");
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(records[0].m_Move.m_szWord, "retains");
    // Squares are stored from 0: in "8d" the 8 becomes row 7 and d becomes column 3. The number
    // standing first makes the move go across in an English game.
    EXPECT_EQ(records[0].m_Move.m_nRow, 7);
    EXPECT_EQ(records[0].m_Move.m_nColumn, 3);
    EXPECT_EQ(records[0].m_Move.m_nDirection, kAcross);
    EXPECT_EQ(records[1].m_Move.m_nDirection, kDown) << "letter first is down in English";
    EXPECT_STREQ(records[0].m_pAnnotation, "A bingo through the centre.");
    EXPECT_STREQ(records[1].m_pAnnotation, "Bruno hooks the first E.");
    // The word "change" makes the line an exchange. A "/" stands where the score of the move would
    // be, and the 66 after it repeats Alice's total from her first move.
    EXPECT_EQ(records[2].m_nKind, kHistoryKindExchange);
    EXPECT_STREQ(records[2].m_pAnnotation, "Alice keeps the blank.");
    // The record of Alice's first move already holds Bruno's rack in slot 1, although that rack is
    // written on the following line of the file.
    EXPECT_STREQ(records[0].m_Racks[1], "deiortu");
}

// The same notation turns round in French: "h4" is row 7, column 3 and goes across, while "8h"
// goes down. The PLAYER section is read past, so the game keeps a single player.
TEST_F(CommentedGames, DuplicateGameIgnoresItsPlayersAndReadsFrenchSquares) {
    // Must come before Read, which compares the file's language with the profile's and would
    // refuse this file under the English profile set by SetUp.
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
    // The text score is the second number of the line, the running total: 70 from the first move
    // plus 20 gives 90.
    EXPECT_EQ(records[1].m_nTextScore, 90);
}

TEST_F(CommentedGames, AGameOfFourPlayersMakesTheSeatsTheClassRoomLacks) {
    // The test proves something only if the seat is empty beforehand; otherwise the reader would
    // not have to make a player.
    ASSERT_EQ(game->m_pPlayers[3], nullptr);
    std::string source =
        "{MODE\r\nstandard\r\n}{PLAYER\r\nA\r\n}{PLAYER\r\nB\r\n}{PLAYER\r\nC\r\n}{PLAYER\r\n  "
        "4) Dora\r\n}{MOVES\r\n1. aeinrst retains 8d 66 66\r\n}";
    ASSERT_TRUE(Read(source));
    EXPECT_EQ(game->m_nPlayerCount, 4);
    ASSERT_NE(game->m_pPlayers[4], nullptr);
    EXPECT_STREQ(game->m_pPlayers[3]->m_szName, "C");
    // Leading blanks and the "4) " form of numbering are stripped as well as the "1- " form.
    EXPECT_STREQ(game->m_pPlayers[4]->m_szName, "Dora");
    EXPECT_EQ(game->m_pPlayers[4]->m_nIndex, 4);

    // With one MODE and five PLAYER sections the file has six, well under kMaxGameSections, so it
    // is the limit of four players that refuses it.
    std::string five = "{MODE\r\nstandard\r\n}" + std::string("{PLAYER\r\nP\r\n}{PLAYER\r\nP\r\n}") +
                       "{PLAYER\r\nP\r\n}{PLAYER\r\nP\r\n}{PLAYER\r\nP\r\n}";
    EXPECT_FALSE(Read(five));
    ASSERT_FALSE(services::g_Shown.empty());
    EXPECT_EQ(services::g_Shown.back(), Text(kTextTooManyPlayers));
}

// Files refused before any move is read, each with its text.
TEST_F(CommentedGames, LanguageAndModeAreCheckedFirst) {
    // The French file is refused under the English profile although its mode is valid, and the
    // second file has no MODE at all. In the third, the unknown first MODE decides, and the valid
    // one after it does not make up for it.
    struct Case {
        const char* source;
        int text;
    } cases[] = {
        {"{LANGUAGE\r\nfr\r\n}{MODE\r\nstandard\r\n}{MOVES\r\n1. x\r\n}", kTextDataOtherLanguage},
        {"{LANGUAGE\r\nen\r\n}{MOVES\r\n1. cab 8h 1 1\r\n}", kTextUnknownMode},
        {"{MODE\r\nclassique\r\n}{MODE\r\nstandard\r\n}", kTextUnknownMode},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the size check below proves a single message per file and
        // not a sum over the cases.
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
    // One fault per case: a letter for a score, a "#" in a word, a column Z, a digit in a rack, a
    // line without a number. The last case jumps from move 1 to 3, which gets the same code as a
    // repeated number.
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
        // A refused move list leaves no records counted, even in the last case, where a
        // well-formed line comes before the faulty one.
        EXPECT_EQ(count, 0);
    }
}

// The texts by code, whatever their place in the table.
TEST(MoveParserErrorTexts, LookedUpByTheirCode) {
    // The codes are deliberately not in sequence here, and 7 is no code of the parser: an unknown
    // value gets the same text as -85.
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

// ---- The viewer

// A second commented game, and a Duplicate one for the library.
const char kSecondGame[] = "{NAME\r\nDeuxième partie\r\n}{DATE\r\n2005\r\n}{MODE\r\nstandard\r\n}"
                           "{LANGUAGE\r\nen\r\n}{PLAYER\r\nChloé\r\n}{PLAYER\r\nDenis\r\n}{MOVES\r\n"
                           "1. adeorst roasted 8h 74 74 Chloé opens with all seven.\r\n"
                           "1. ?eeilnr relining i2 70 70 Denis answers down the i column.\r\n}";
// The second numbers are running totals, 66 and then 66 + 30 = 96. The viewer test reads that 96
// back from the score panel.
const char kDuplicateGame[] = "{NAME\r\nDuplicate\r\n}{DATE\r\n2005\r\n}{MODE\r\nduplicate\r\n}"
                              "{LANGUAGE\r\nen\r\n}{MOVES\r\n1. aeinrst retains 8d 66 66 Top one.\r\n"
                              "2. bcdefgh fetch 9c 30 96 Top two.\r\n}";

// Adds to the base fixture what the viewer's windows need: room grids, the class room as current
// room, a main window registered as a pane, and both data sets written as real archives in the
// program folder.
class CommentedGamesViewer : public CommentedGames {
protected:
    void SetUp() override {
        CommentedGames::SetUp();
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomClass);
        // OpenCommentedGamesList returns -1 without a main window, so this one must exist and be
        // registered before a test opens the list.
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        // The first entry is the main window and the other 35 are null, so no viewer pane exists
        // at the start of a test.
        HWND panes[36] = {main};
        services::RegisterPaneWindows(panes);
        // A name too long for its list line sits between the two good games.
        std::string tooLong = "{NAME\r\n" + std::string(kSectionBodyLimit + 10, 'x') + "\r\n}{MODE\r\nstandard\r\n}";
        Pack("cgames", {kClassicGame, tooLong, kSecondGame});
        Pack("library", {kDuplicateGame});
    }
    void TearDown() override {
        // The viewer is closed while its main window, the room grids and the game still exist. The
        // base TearDown comes last because it deletes the game.
        CloseCommentedGames();
        CloseArchiveSlot(kLibrarySlot);
        DestroyWindow(main);
        services::FreeRoomGrids();
        services::SetCurrentRoom(kNoRoom);
        CommentedGames::TearDown();
    }
    // Writes the texts as a pair of .idx and .dat files in the program folder. Items keep the
    // order of the vector, so a text's position is its archive index. Cp turns the texts into the
    // code page the program displays, which is why tests compare accented lines through it too.
    void Pack(const std::string& name, const std::vector<std::string>& texts) {
        std::vector<DatWriteItem> items;
        for (size_t i = 0; i < texts.size(); ++i) {
            DatWriteItem item;
            item.name = "game" + std::to_string(i) + ".txt";
            memcpy(item.kind, "0000", 4);
            item.extra = 0;
            std::string text = Cp(texts[i].c_str());
            item.bytes.assign(text.begin(), text.end());
            items.push_back(item);
        }
        std::string folder;
        MapPathToHost(GetProgramFolder(), &folder);
        std::string error;
        // A fatal assertion leaves only Pack, not the SetUp that called it, so a test may still
        // run on after a failed write.
        ASSERT_TRUE(datWriteArchive(folder + "/" + name + ".idx", folder + "/" + name + ".dat", items, &error))
            << error;
    }
    // Reads the lines back from the list box itself. A buffer of kGameListLineSize is enough, as
    // ReadGameListLine keeps a line within that size, terminator included.
    std::vector<std::string> ListLines() {
        std::vector<std::string> lines;
        HWND box = GetDlgItem(GetPaneWindow(PANE_COMMENTED_GAMES_LIST), kGameListBox);
        int n = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[kGameListLineSize] = "";
            SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            lines.push_back(text);
        }
        return lines;
    }
    // Takes a line of the list box, not an archive index. Setting the selection by message sends
    // no notification to the dialog, so the double-click is sent by hand, after the selection it
    // refers to.
    void DoubleClick(int line) {
        HWND list = GetPaneWindow(PANE_COMMENTED_GAMES_LIST);
        HWND box = GetDlgItem(list, kGameListBox);
        SendMessageA(box, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
        SendMessageA(list, WM_COMMAND, MAKEWPARAM(kGameListBox, LBN_DBLCLK), reinterpret_cast<LPARAM>(box));
    }
    std::string Comment() {
        char text[512] = "";
        GetDlgItemTextA(GetPaneWindow(PANE_COMMENTED_GAME_COMMENTS), kCommentEdit, text, sizeof text);
        return text;
    }
    // The history's first record is the starting position: move n is record n + 1.
    void StepTo(int move) {
        // StepTo(2) seeks position 3. No tick runs in the tests, so the comment window has to be
        // synchronised by hand after the cursor has moved.
        SeekHistory(game, move + 1);
        SyncCommentWindow();
    }

    HWND main = nullptr;
};

TEST_F(CommentedGamesViewer, TheListNamesTheGamesItCanLoad) {
    // Building the list meets the game whose name is too long, and its error box would wait for a
    // user without an automatic answer.
    MessageBoxSetAutoAnswer(IDOK);
    ASSERT_EQ(OpenCommentedGamesList(kListCommentedGames), 1);
    HWND list = GetPaneWindow(PANE_COMMENTED_GAMES_LIST);
    ASSERT_NE(list, nullptr);
    char caption[64];
    GetWindowTextA(list, caption, sizeof caption);
    EXPECT_EQ(std::string(caption), Text(kTextCommentedGamesCaption));
    // Three files are packed but two lines appear: the one that gives no line is left out and the
    // list is still filled to the end.
    EXPECT_EQ(ListLines(), (std::vector<std::string>{Cp("Première partie  12/03/2005  Standard  "),
                                                     Cp("Deuxième partie  2005  standard  ")}));
    EXPECT_EQ(game->m_nListKind, kListCommentedGames);
    EXPECT_EQ(game->m_nState, kGamePlaying);
    SavePicture("commented_games_list.png", list);
    // The second line is the archive's third game: the game skipped before it shifts nothing.
    DoubleClick(1);
    ASSERT_EQ(game->m_nPlayerCount, 2);
    EXPECT_STREQ(game->PlayerAt(1)->m_szName, Cp("Chloé").c_str());
    EXPECT_FALSE(IsWindowVisible(list)) << "the list gives way to the game";
    EXPECT_NE(GetPaneWindow(PANE_COMMENTED_GAME_COMMENTS), nullptr);
}

TEST_F(CommentedGamesViewer, SteppingShowsEachMovesCommentOncePerPosition) {
    ASSERT_EQ(OpenCommentedGamesList(kListCommentedGames), 1);
    DoubleClick(0);
    ASSERT_NE(GetPaneWindow(PANE_COMMENTED_GAME_COMMENTS), nullptr);
    // A loaded game starts before its first record, so no move has been played on the board yet.
    EXPECT_EQ(GetHistoryPosition(game), 0);
    const char* comments[] = {"A bingo through the centre.", "Bruno hooks the first E.", "Alice keeps the blank."};
    // Going from 3 back to 2 shows that the comment follows the cursor backwards as well as
    // forwards.
    for (int position : {1, 2, 3, 2}) {
        StepTo(position);
        EXPECT_EQ(Comment(), comments[position - 1]) << position;
    }
    SeekHistory(game, 0);
    SyncCommentWindow();
    EXPECT_EQ(Comment(), comments[1]) << "before the first record the last comment stays";
    SavePicture("commented_game_comment.png", GetPaneWindow(PANE_COMMENTED_GAME_COMMENTS));
    // Back to the list and another game: its first comment shows at once at position 1.
    StepTo(1);
    // The comment window is destroyed, while the list was merely hidden and is shown again.
    // Leaving at position 1 matters: the next game is stepped to the same position, and its
    // comment must not be taken for one already shown.
    ReturnToGameList();
    EXPECT_EQ(GetPaneWindow(PANE_COMMENTED_GAME_COMMENTS), nullptr);
    EXPECT_TRUE(IsWindowVisible(GetPaneWindow(PANE_COMMENTED_GAMES_LIST)));
    DoubleClick(1);
    StepTo(1);
    // The edit control returns code page bytes, so the é of the source is the single byte E9 here.
    EXPECT_EQ(Comment(), "Chlo\xE9 opens with all seven.");
}

TEST_F(CommentedGamesViewer, ALibraryDuplicateGameShowsItsTotalAndNoComment) {
    ASSERT_EQ(OpenCommentedGamesList(kListLibrary), 1);
    char caption[64];
    GetWindowTextA(GetPaneWindow(PANE_COMMENTED_GAMES_LIST), caption, sizeof caption);
    EXPECT_EQ(std::string(caption), Text(kTextLibraryCaption));
    DoubleClick(0);
    EXPECT_EQ(game->m_nGameType, kGameDuplicate);
    EXPECT_EQ(GetPaneWindow(PANE_COMMENTED_GAME_COMMENTS), nullptr) << "no comment window for the library";
    StepTo(2);
    // The panel shows the running total of the move, 96, and not the 30 points that move scored.
    EXPECT_EQ(GetShownTotalScore(), 96);
    // TearDown calls this a second time, so closing must also work when the viewer is already
    // closed.
    CloseCommentedGames();
    EXPECT_EQ(game->m_nListKind, kListNone);
    EXPECT_EQ(game->m_nState, kGameIdle);
    EXPECT_EQ(GetPaneWindow(PANE_COMMENTED_GAMES_LIST), nullptr);
    EXPECT_EQ(GetPaneWindow(PANE_BEST_MOVE_INFO), nullptr);
}

TEST_F(CommentedGamesViewer, AMissingDataSetIsSaid) {
    std::string folder;
    MapPathToHost(GetProgramFolder(), &folder);
    // SetUp has packed this set, so both of its files are removed before the list is opened for
    // the first time.
    std::filesystem::remove(folder + "/library.idx");
    std::filesystem::remove(folder + "/library.dat");
    services::g_Shown.clear();
    EXPECT_EQ(OpenCommentedGamesList(kListLibrary), 0);
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], Text(kTextDataMissing));
    // A kind that is neither of the two lists gives 0 as well, the same result as a missing data
    // set.
    EXPECT_EQ(OpenCommentedGamesList(7), 0);
}

// The data sets the build packs: every game is listed and read, in its own language, and every
// move of a commented game carries its comment.
TEST_F(CommentedGamesViewer, TheBuiltDataSetsReadWhole) {
    std::string folder;
    MapPathToHost(GetProgramFolder(), &folder);
    struct Set {
        const char* name;
        int slot;
        int games;
        bool commented;
    } sets[] = {{"cgames", kCommentedGamesSlot, 6, true}, {"library", kLibrarySlot, 20, false}};
    MessageBoxSetAutoAnswer(IDOK);
    for (const Set& set : sets) {
        for (const char* ext : {".idx", ".dat"}) {
            std::filesystem::path built = std::filesystem::path(LEXADORE_BINARY_DIR) / "dist" / (std::string(set.name) + ext);
            ASSERT_TRUE(std::filesystem::exists(built)) << built << " is made by the build";
            std::filesystem::copy_file(built, folder + "/" + set.name + ext, std::filesystem::copy_options::overwrite_existing);
        }
        // The slot is closed before it is opened again, so that the reading below starts from the
        // files just copied.
        CloseArchiveSlot(set.slot);
        ASSERT_EQ(OpenArchiveSlot(set.name, set.slot, 1), 1);
        int games = 0, duplicate = 0, french = 0, most = 0;
        for (int item = 0;; ++item) {
            void* data = nullptr;
            int size = LoadArchiveItemByIndex(item, set.slot, &data, nullptr);
            // The first item without data ends the loop. An unreadable item in the middle would
            // end it early too, and then shows up as a wrong number of games.
            if (size <= 0) break;
            std::string source(static_cast<const char*>(data), static_cast<size_t>(size));
            FreeArchiveItem(data);
            ++games;
            std::string line(kGameListLineSize, 0);
            // ReadGameListLine splits its text in place, so it gets a copy: the source is still
            // needed whole for the language search and for Read.
            std::vector<char> copy(source.begin(), source.end());
            copy.push_back(0);
            EXPECT_TRUE(ReadGameListLine(copy.data(), line.data())) << set.name << " " << item;
            bool inFrench = source.find("{LANGUAGE\r\nfr") != std::string::npos;
            // The profile follows the file, because Read refuses a game in the other language. A
            // file without the French section is taken as English.
            GetCurrentUserRecord()->language = inFrench ? kLanguageFrench : kLanguageEnglish;
            services::g_Shown.clear();
            ASSERT_TRUE(Read(source)) << set.name << " " << item << ": "
                                      << (services::g_Shown.empty() ? "" : services::g_Shown.back());
            EXPECT_GE(count, 8) << set.name << " " << item;
            french += inFrench;
            duplicate += game->m_nGameType == kGameDuplicate;
            most = std::max(most, static_cast<int>(game->m_nPlayerCount));
            // For the library the condition is false from the start, so its moves may come without
            // comments.
            for (int r = 0; set.commented && r < count; ++r)
                EXPECT_TRUE(records[r].m_pAnnotation && records[r].m_pAnnotation[0]) << item << " move " << r;
        }
        EXPECT_EQ(games, set.games) << set.name;
        // Half of each set is French: 3 of the 6 commented games and 10 of the 20 in the library.
        EXPECT_EQ(french, set.games / 2) << set.name;
        if (set.commented) {
            EXPECT_EQ(duplicate, 2);
            EXPECT_EQ(most, 4) << "one game of four players";
        }
    }
}

} // namespace

