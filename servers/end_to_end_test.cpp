// The whole service on loopback: the servers and ngircd, and two player processes that use only
// the flat calls and leave their transcripts in build/e2e: they log in, become friends, meet in a
// room and chat through ngircd, play a rated game whose rating changes the Python model gives,
// read them on the ladder; then the servers stop on SIGTERM with every table intact.
#include "servers/road_support.h"

#include <fstream>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

std::vector<std::string> Transcript(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(EndToEnd, TwoPlayersThroughTheWholeService) {
    ClockSetManual(TRUE);
    ClockSetWaitGrace(5000);
    IrcdProcess ircd;
    ASSERT_TRUE(ircd.Start());
    ServerProcess servers;
    ASSERT_TRUE(
        servers.Start({"--chat", "127.0.0.1:0", "--ircd", "127.0.0.1:" + std::to_string(ircd.Port())}));
    {
        RoadClient setup("Setup");
        ASSERT_TRUE(setup.Client().ConnectRouter("127.0.0.1", servers.Port("router")));
        ASSERT_EQ(setup.CreateAccount("both-play-7", "Ann"), 0u);
        ASSERT_EQ(setup.CreateAccount("both-play-7", "Bob"), 0u);
    }
    std::string folder = LEXADORE_BINARY_DIR "/e2e";
    mkdir(folder.c_str(), 0755);
    std::string annFile = folder + "/service_ann.txt", bobFile = folder + "/service_bob.txt";
    auto start = [&](const char* role, const char* name, const char* other, const std::string& file) {
        return StartProgram({LEXADORE_E2E_CLIENT, role, name, other, "both-play-7",
                             std::to_string(servers.Port("router")), std::to_string(servers.Port("chat")),
                             file});
    };
    ChildProgram ann = start("host", "Ann", "Bob", annFile), bob = start("guest", "Bob", "Ann", bobFile);
    std::string annLine, bobLine;
    EXPECT_TRUE(ReadLine(ann.output, annLine, 90000));
    EXPECT_TRUE(ReadLine(bob.output, bobLine, 90000));
    EXPECT_EQ(annLine, "done");
    EXPECT_EQ(bobLine, "done");
    EXPECT_EQ(WaitProgram(ann), 0);
    EXPECT_EQ(WaitProgram(bob), 0);

    std::vector<std::string> annLines = Transcript(annFile), bobLines = Transcript(bobFile);
    EXPECT_TRUE(Holds(annLines, "waitlogin 38 0"));
    EXPECT_TRUE(Holds(bobLines, "waitlogin 38 0"));
    EXPECT_TRUE(Holds(annLines, "add 38 0 Bob"));
    EXPECT_TRUE(Holds(annLines, "friend Bob 1"));
    EXPECT_TRUE(Holds(bobLines, "chat Ann Ann 1.101 hello Bob"));
    // the rating changes of the game, against the independent model
    std::string model;
    RunWithInput(
        {"python3", LEXADORE_SOURCE_DIR "/servers/elo_model.py", "32", "Ann:1500:412", "Bob:1500:376"}, "",
        model);
    std::istringstream words(model);
    std::string name;
    int annDelta = 0, annRating = 0, bobDelta = 0, bobRating = 0;
    words >> name >> annDelta >> annRating >> name >> bobDelta >> bobRating;
    std::string final;
    for (const std::string& l : annLines)
        if (l.rfind("final ", 0) == 0) final = l;
    EXPECT_NE(final.find(" 38 0 Ann:" + std::to_string(annDelta) + "," + std::to_string(annRating) +
                         ",1 Bob:" + std::to_string(bobDelta) + "," + std::to_string(bobRating) + ",1"),
              std::string::npos)
        << final;
    bool bobFinal = false;
    for (const std::string& l : bobLines) bobFinal = bobFinal || l == final;
    EXPECT_TRUE(bobFinal);
    EXPECT_TRUE(Holds(annLines, "ladder-row Ann " + std::to_string(annRating) + " 1"));
    EXPECT_TRUE(Holds(annLines, "ladder-row Bob " + std::to_string(bobRating) + " 1"));

    // a clean stop, every table intact
    servers.Kill(SIGTERM);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(servers.Database().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok");
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db, "SELECT count(*) FROM ratings WHERE games = 1", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 4); // two players, the standard and overall ladders
    sqlite3_finalize(statement);
    sqlite3_close(db);
    ClockSetWaitGrace(20);
    ClockSetManual(FALSE);
}

} // namespace
