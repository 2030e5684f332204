// The score sheet: its head, one line per move under the player who made it, one per round in
// Duplicate, comments cut into pieces, a long game whole, and the sheet printed to a PDF file read
// back with pdftotext.
#include "core/score_sheet.h"
#include "testing/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/game_test_support.h"
#include "core/move_history.h"
#include "platform/win32/clock.h"
#include "platform/zvprn/zvprn.h"
#include "shell/mem_helpers.h"
#include "shell/printing.h"
#include "shell/program_resources.h"
#include "testing/service_doubles.h"

using game_test::MakeMove;

namespace {

// 7 March 2005, 10:00 UTC.
constexpr time_t kMarch7th2005 = 1110189600;

// Tests of BuildScoreSheet and PrintScoreSheet on a two-player game whose history already holds
// its opening record. A test appends moves with Add and reads the rows back with MoveLines, so the
// rows it expects begin with its own first Add.
class ScoreSheetTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        // The head prints the local date, month first, so both the time zone and the clock must be
        // fixed for it to read 3-7-2005.
        ClockSetWallTime(kMarch7th2005);
        services::Reset();
        ResetHistory(game);
        std::strcpy(game->m_pPlayers[1]->m_szName, "Anne");
        std::strcpy(game->m_pPlayers[2]->m_szName, "Bruno");
        game->m_nPlayerCount = 2;
        // BuildScoreSheet starts at record 2. Without this record a test's first move would be
        // taken for the opening position and left off the sheet.
        Add(MakeMove("", 0, 0, 0), {"abcdefg", "hijklmn"}); // the opening record
    }
    void TearDown() override {
        // A failed ASSERT leaves the test body at once and skips the test's own call, so the
        // library is released here as well.
        FreePrintingLibrary();
        m_Environment.Restore();
        ClockSetManual(FALSE);
        services::Reset();
        GameFixture::TearDown();
    }
    // The time zone and the print server the tests set, given back however a test ends.
    test_support::CSavedEnvironment m_Environment{{"TZ", "CUPS_SERVER"}};
    // A record with the racks the players had at its start and a comment.
    void Add(const MoveRecord& move, std::vector<const char*> racks, const char* comment = nullptr) {
        HistoryRecord r;
        ClearHistoryRecord(r);
        r.m_Move = move;
        // Slot 0 is player 1's rack and slot 1 player 2's. MoveLine prints just the slot of the
        // player who moved, or slot 0 in Duplicate.
        for (size_t i = 0; i < racks.size(); ++i) std::strcpy(r.m_Racks[i], racks[i]);
        // The comment goes on the program heap because FreeHistoryComment releases it below; a
        // string literal must not reach that call.
        if (comment) r.m_pComment = memStrdup_rel(comment, PROGRAM_HEAP_TAG);
        AddHistoryRecord(game, &r);
        FreeHistoryComment(r);
    }
    // The lines after the column heads.
    std::vector<std::string> MoveLines(const std::string& sheet) {
        std::vector<std::string> lines;
        size_t at = sheet.find("COMMENTAIRE\n");
        if (at == std::string::npos) return lines;
        // 12 is the length of the last heading, 11 letters, and its line feed.
        at += 12;
        // Lines are split at each line feed, so a move with a comment gives several entries: its
        // own row, one for each further piece, and a last one of five tabs.
        for (size_t end; (end = sheet.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(sheet.substr(at, end - at));
        return lines;
    }
};

TEST_F(ScoreSheetTest, TheHeadNamesTheDateModeLanguageAndPlayers) {
    // The head takes the scores from m_nTotal and not from the moves, so totals can be set here
    // with no move recorded.
    game->m_pPlayers[1]->m_nTotal = 312;
    game->m_pPlayers[2]->m_nTotal = 287;
    std::string sheet = BuildScoreSheet(game);
    EXPECT_EQ(sheet, std::string("\n\n\tDATE:3-7-2005    MODE: LEXADORE    LANGUE: ANGLAIS\n") +
                         "__________________________________________________________\n" +
                         "Joueurs:\t\t\t\t\t\t\t\t\t\t          \n1 - Anne: 312\n2 - Bruno: 287\n" +
                         "\n\t__________________________________________________________\n\n\n" +
                         "JOUEUR\tRACK\tCOUP\tPOS\tSCORE\tCOMMENTAIRE\n");
    game->m_nGameType = kGameDuplicate;
    game->m_nLanguage = 1;
    // 56 characters reach exactly through the line feed after LANGUE: FRANCAIS, which leaves the
    // rest of the sheet out of the comparison.
    EXPECT_EQ(BuildScoreSheet(game).substr(0, 56), "\n\n\tDATE:3-7-2005    MODE: DUPLICATE    LANGUE: FRANCAIS\n");
}

TEST_F(ScoreSheetTest, EachMoveStandsUnderThePlayerWhoMadeItFromTheFirstPlayerOn) {
    // With player 2 first, records 2, 3 and 4 belong to players 2, 1 and 2, and the racks printed
    // come from slots 1, 0 and 1.
    game->SetFirstPlayer(2);
    Add(MakeMove("cab", 7, 7, kAcross, 14), {"abcdefg", "abcmn`p"});
    Add(MakeMove("ape", 8, 7, kDown, 6), {"adefgpe", "mn`prst"});
    Add(MakeMove("", 0, 0, 0, 0), {"dfgxyzq", "mn`prst"}); // a pass
    std::vector<std::string> lines = MoveLines(BuildScoreSheet(game));
    // In English the square is the column's letter, the row's number and the direction: column 8,
    // row 7, down gives i8d. The row without a word keeps its empty word and square fields, so the
    // score stays in its column.
    EXPECT_EQ(lines, (std::vector<std::string>{"2\tabcmn?p\tcab\th8a\t14", "1\tadefgpe\tape\ti8d\t6",
                                               "2\tmn?prst\t\t\t0"}));
    EXPECT_EQ(GetHistoryPosition(game), 4) << "the cursor stays on the last record printed";
}

TEST_F(ScoreSheetTest, ADuplicateSheetHasOneLinePerRound) {
    game->m_nGameType = kGameDuplicate;
    game->m_nPlayerCount = 3;
    game->m_nLanguage = 1;
    // One rack is enough, since a round prints slot 0. The number in front is the round, record
    // number less one, whatever the count of players.
    Add(MakeMove("maison", 7, 7, kAcross, 24), {"aimnosz"});
    Add(MakeMove("zoo", 7, 6, kDown, 30), {"ozorstu"});
    // In French the row gives the letter and the column the number, and the letter comes first for
    // an across move: column 7, row 6, down gives 8g.
    EXPECT_EQ(MoveLines(BuildScoreSheet(game)),
              (std::vector<std::string>{"1\taimnosz\tmaison\th8\t24", "2\tozorstu\tzoo\t8g\t30"}));
}

TEST_F(ScoreSheetTest, CommentsAreCutIntoPiecesOfTwentyFour) {
    // The last piece expected is always five tabs, because CommentText ends with a line feed and
    // tabs even after the final piece. In the second case the 24th character is the blank after
    // "ouvre", hence no hyphen.
    const struct {
        const char* comment;
        std::vector<std::string> pieces; // after the move's own fields
    } cases[] = {
        // 50 characters: 24, 24 and 2; a cut inside a word gets a hyphen.
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx",
         {"\tabcdefghijklmnopqrstuvwx-", "\t\t\t\t\tyzabcdefghijklmnopqrstuv-", "\t\t\t\t\twx", "\t\t\t\t\t"}},
        // A cut next to a blank needs none; line feeds and tabs become blanks.
        {"Un grand coup\nqui ouvre\tle triple mot", {"\tUn grand coup qui ouvre ", "\t\t\t\t\tle triple mot", "\t\t\t\t\t"}},
        {"Court", {"\tCourt", "\t\t\t\t\t"}},
    };
    for (const auto& c : cases) {
        // Each case needs an empty history with a new opening record, or the rows of the case
        // before would be printed too.
        ResetHistory(game);
        Add(MakeMove("", 0, 0, 0), {"abcdefg", "hijklmn"});
        Add(MakeMove("cab", 7, 7, kAcross, 14), {"abcdefg", "hijklmn"}, c.comment);
        std::vector<std::string> lines = MoveLines(BuildScoreSheet(game));
        ASSERT_FALSE(lines.empty()) << c.comment;
        std::vector<std::string> expected = c.pieces;
        expected[0] = "1\tabcdefg\tcab\th8a\t14" + expected[0];
        EXPECT_EQ(lines, expected) << c.comment;
    }
}

TEST_F(ScoreSheetTest, ALongGameIsPrintedWholePastTenThousandBytes) {
    std::string comment(200, 'x');
    // Each comment of 200 characters makes nine pieces, 263 bytes with its hyphens, line feeds and
    // tabs, so sixty moves pass 15,000 bytes. Only the last move has its own word and score, which
    // shows whether the end was cut.
    for (int n = 0; n < 60; ++n) Add(MakeMove(n == 59 ? "zebu" : "cab", 7, 7, kAcross, n), {"abcdefg", "hijklmn"}, comment.c_str());
    std::string sheet = BuildScoreSheet(game);
    EXPECT_GT(sheet.size(), 10240u);
    std::vector<std::string> lines = MoveLines(sheet);
    size_t moves = 0;
    for (const std::string& l : lines) moves += l.find("\tcab\t") != std::string::npos || l.find("\tzebu\t") != std::string::npos;
    EXPECT_EQ(moves, 60u);
    EXPECT_NE(sheet.find("\tzebu\th8a\t59\t"), std::string::npos) << "the last move is there";
}


TEST_F(ScoreSheetTest, WithoutAPrinterTheSheetIsKeptAsAPdf) {
    test_support::CTempFolder out("lexadore_sheet_pdf");
    setenv("CUPS_SERVER", "127.0.0.1:1", 1);
    ASSERT_TRUE(RegisterProgramResources());
    ZvprnRegisterModule();
    ZvprnSetProgramFolder((std::filesystem::path(LEXADORE_BINARY_DIR) / "dist").string());
    ZvprnSetFallbackFolder(out.String());
    LoadPrintingLibrary();
    // The rest of the test depends on no printer being found, as it looks for the sheet in the
    // fallback folder.
    ASSERT_EQ(IsPrinterAvailable(), 0);
    game->m_pPlayers[1]->m_nTotal = 14;
    Add(MakeMove("cab", 7, 7, kAcross, 14), {"abcdefg", "hijklmn"}, "Premier coup");
    EXPECT_TRUE(PrintScoreSheet());
    FreePrintingLibrary();
    // The sheet is one of the files kept (an empty job readies the printer the first time).
    std::string text;
    int sheets = 0;
    for (const auto& e : std::filesystem::directory_iterator(out.Path())) {
        std::string page = test_support::ProgramOutput({"pdftotext", "-layout", e.path().string(), "-"});
        // Whether an empty job comes first depends on whether an earlier test in the same process
        // has printed, so files without the headings are passed over and the number of files is
        // not checked.
        if (page.find("JOUEUR") == std::string::npos) continue;
        ++sheets;
        text = page;
    }
    EXPECT_EQ(sheets, 1);
    for (const char* expected : {"DATE:3-7-2005", "MODE: LEXADORE", "LANGUE: ANGLAIS", "1 - Anne: 14", "2 - Bruno: 0",
                                 "JOUEUR", "COMMENTAIRE", "abcdefg", "cab", "h8a", "Premier coup"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}

// A word of the printed page with its box, as pdftotext -bbox gives it.
struct PageWord {
    // Positions are measured from the page's top left corner, so a larger yMin is lower on the
    // page.
    double xMin, yMin, xMax;
    std::string text;
};

std::vector<PageWord> PageWords(const std::string& pdf) {
    std::string html = test_support::ProgramOutput({"pdftotext", "-bbox", pdf, "-"});
    std::vector<PageWord> words;
    for (size_t at = 0; (at = html.find("<word xMin=\"", at)) != std::string::npos;) {
        PageWord w;
        double yMax;
        // All four numbers must be read for the tag to count, though yMax is not kept. A tag of
        // another form ends the scan with the words found so far.
        if (std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">",
                        &w.xMin, &w.yMin, &w.xMax, &yMax) != 4)
            break;
        size_t open = html.find('>', at) + 1, close = html.find("</word>", open);
        w.text = html.substr(open, close - open);
        words.push_back(w);
        at = close;
    }
    return words;
}

// Printed, each column's words start where its heading does and end before the next heading,
// whatever the widths of the racks and words above and below them.
TEST_F(ScoreSheetTest, ThePrintedColumnsStandUnderTheirHeadings) {
    test_support::CTempFolder out("lexadore_sheet_columns");
    setenv("CUPS_SERVER", "127.0.0.1:1", 1);
    ASSERT_TRUE(RegisterProgramResources());
    ZvprnRegisterModule();
    ZvprnSetProgramFolder((std::filesystem::path(LEXADORE_BINARY_DIR) / "dist").string());
    ZvprnSetFallbackFolder(out.String());
    LoadPrintingLibrary();
    // Players alternate from player 1, so the racks printed go from wide letters to narrow ones
    // and back, row by row.
    Add(MakeMove("mummy", 7, 7, kAcross, 28), {"mmuwywm", "iiltlij"});
    Add(MakeMove("jilt", 8, 5, kDown, 11), {"wwwmmm`", "iiltlij"});
    Add(MakeMove("whomsoever", 0, 14, kAcross, 95), {"wmwmoee", "ilijiti"});
    Add(MakeMove("it", 14, 13, kDown, 2), {"ilijiti", "ilijiti"});
    HistoryRecord exchange;
    ClearHistoryRecord(exchange);
    exchange.m_nKind = kHistoryKindExchange;
    // The tiles start at index 1 and the cleared index 0 stays zero. MoveLine therefore sees an
    // empty word and calls TurnText, which reads the tiles after that zero.
    std::strcpy(exchange.m_Move.m_szWord + 1, "mmwwy");
    std::strcpy(exchange.m_Racks[0], "mmwwymw");
    AddHistoryRecord(game, &exchange);
    EXPECT_TRUE(PrintScoreSheet());
    // The empty job, if there is one, is printed before the sheet, so the last file is the sheet.
    std::string pdf = ZvprnLastFile();
    FreePrintingLibrary();
    ASSERT_FALSE(pdf.empty()) << "the sheet kept as a PDF";

    // The page as a picture, to be looked at.
    std::filesystem::path picture =
        std::filesystem::path(LEXADORE_BINARY_DIR) / "test_output" / "score_sheet";
    std::filesystem::create_directories(picture.parent_path());
    test_support::ProgramOutput({"pdftoppm", "-png", "-r", "80", "-singlefile", pdf, picture.string()});
    std::vector<PageWord> words = PageWords(pdf);
    const char* headings[] = {"JOUEUR", "RACK", "COUP", "POS", "SCORE", "COMMENTAIRE"};
    std::vector<double> columns;
    double headingY = -1;
    for (const char* h : headings) {
        for (const PageWord& w : words) {
            if (w.text != h) continue;
            columns.push_back(w.xMin);
            headingY = w.yMin;
        }
    }
    // The checks below index columns and headings by the same number, so each heading must have
    // given one position.
    ASSERT_EQ(columns.size(), std::size(headings));
    // The rows below the headings, each word in the column whose heading starts at or before it.
    std::map<long, std::vector<PageWord>> rows;
    for (const PageWord& w : words)
        if (w.yMin > headingY + 1) rows[std::lround(w.yMin)].push_back(w);
    // The page's number stands alone at its foot.
    for (auto it = rows.begin(); it != rows.end();)
        it = it->second.size() == 1 ? rows.erase(it) : std::next(it);
    // Four moves and the exchange.
    ASSERT_EQ(rows.size(), 5u) << test_support::ProgramOutput({"pdftotext", "-layout", pdf, "-"});
    for (auto& [y, row] : rows) {
        // The spans below take the first word met as a column's start and the last as its end,
        // which holds only from left to right.
        std::sort(row.begin(), row.end(),
                  [](const PageWord& a, const PageWord& b) { return a.xMin < b.xMin; });
        std::string line;
        for (const PageWord& w : row) line += w.text + " ";
        std::map<size_t, std::pair<double, double>> spans; // column: first start, last end
        for (const PageWord& w : row) {
            size_t c = 0;
            while (c + 1 < columns.size() && w.xMin >= columns[c + 1] - 0.5) ++c;
            // A column may hold several words, as the exchange does with its label and tiles; the
            // start is kept from the first and the end moves on with each.
            if (!spans.count(c)) spans[c] = {w.xMin, w.xMax};
            spans[c].second = w.xMax;
        }
        for (auto& [c, span] : spans) {
            EXPECT_NEAR(span.first, columns[c], 0.5) << headings[c] << " in the row: " << line;
            if (c + 1 < columns.size()) {
                EXPECT_LT(span.second, columns[c + 1]) << headings[c] << ": " << line;
            }
        }
        // A move fills five columns, all but the comment. The exchange has no square and fills
        // four; it is recognised by "change", which avoids the accented capital.
        EXPECT_EQ(spans.size(), line.find("change") != std::string::npos ? 4u : 5u) << line;
    }
}

} // namespace
