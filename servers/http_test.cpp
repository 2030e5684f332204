// The pages: the server list fetched by the program's own HTTP client and read back as the
// program reads its ini file, the ladder page against rows written by Debian's sqlite3 and read by
// Python's urllib and HTML parser, and bad or slow requests answered with their error while the
// server goes on serving.
#include "servers/server_harness.h"

#include "netplay/http_download.h"
#include "platform/win32/profile.h"

#include <fstream>
#include <future>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

// Runs the web pages against servers that live in the test's own process and move only while the
// test steps them. RawHttp therefore never blocks once connected: its Pump is called between steps
// until the server closes. Calls that do block, such as the download client, curl or Python, run
// on a second thread while the test thread keeps the servers going. The tests compare the answers,
// the log lines and the connection count, which has to fall back to its starting value once the
// clients are done.
extern char** environ;

namespace {

// One raw HTTP connection: bytes sent as they stand, everything read until the server closes.
class RawHttp {
public:
    // The connect is made while the socket still blocks: on loopback the kernel completes it from
    // the listen queue, before the server has accepted anything. Made non-blocking first, connect
    // could return EINPROGRESS and count as a failure, so O_NONBLOCK is set only afterwards.
    explicit RawHttp(uint16_t port) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~RawHttp() { close(m_fd); }
    bool Connected() const { return m_connected; }
    // Only queues the bytes; nothing reaches the socket before the next Pump.
    void Send(const std::string& bytes) { m_out += bytes; }
    // Sends what the socket takes, reads what came; true once the server closed.
    bool Pump() {
        while (!m_out.empty()) {
            // MSG_NOSIGNAL matters because the server may close while a long request is still
            // going out: without it the SIGPIPE would end the whole test program. A full socket
            // buffer and a broken link both just stop the sending here, and the read below tells
            // them apart.
            ssize_t n = send(m_fd, m_out.data(), m_out.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            m_out.erase(0, size_t(n));
        }
        char chunk[16384];
        for (;;) {
            ssize_t n = recv(m_fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                m_in.append(chunk, size_t(n));
                continue;
            }
            // Zero is an orderly close. An error other than "nothing to read yet" counts as closed
            // too, so a reset link ends the wait instead of running it to its time limit.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) m_closed = true;
            break;
        }
        return m_closed;
    }
    const std::string& Answer() const { return m_in; }
    // "HTTP/1.1 400 Bad Request" and so on: the status number (0 before one came).
    int Status() const {
        int status = 0;
        return std::sscanf(m_in.c_str(), "HTTP/1.1 %d ", &status) == 1 ? status : 0;
    }
    std::string Body() const {
        // Empty until the blank line that ends the headers has come; the 4 steps over its two CR
        // LF pairs.
        size_t at = m_in.find("\r\n\r\n");
        return at == std::string::npos ? "" : m_in.substr(at + 4);
    }

private:
    int m_fd = -1;
    bool m_connected = false, m_closed = false;
    std::string m_out, m_in;
};

// Runs a program (no shell) and gives its whole output and exit status.
int RunProgram(const std::vector<std::string>& args, std::string& output) {
    int out[2];
    // With O_CLOEXEC the child loses both pipe ends at exec and keeps just the copy made on
    // descriptor 1, since dup2 does not carry the flag over. Its error output still goes to the
    // test's own.
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The pointers borrow the strings of args, which must stay unchanged until the spawn returns.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the reading starts, or read would never see the end
    // of the output.
    close(out[1]);
    output.clear();
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    // Waited for only after the output was read to its end: a child with more to say than the pipe
    // holds would otherwise block, and so would this wait.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    // A program ended by a signal gives -1, the same as one that could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binary, so that CR LF survives for comparison; a file that cannot be opened reads as an empty
// string.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class HttpPages : public ServerHarness {
protected:
    void SetUp() override {
        m_config.http.enabled = true;
        // The time-out test looks for this figure in the error page's text ("5000 ms"), so the two
        // change together.
        m_config.requestMs = 5000;
        StartServers();
        // the router's own watch on the lobby server is a connection too
        ASSERT_TRUE(Until([&] { return m_servers->ConnectionCount() == 1; }));
        m_baseline = m_servers->ConnectionCount();
    }
    // Asked of the running servers each time, so it still holds after a test has replaced
    // m_servers.
    uint16_t HttpPort() { return m_servers->Config().http.port; }
    std::string Url(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(HttpPort()) + path;
    }
    // A blocking call (a client of ours, or another program) run beside the servers' loop.
    template <class Call>
    auto Beside(Call call) {
        // std::launch::async forces a real thread. A deferred call would never report ready to the
        // zero-length wait below, and run on this thread it would wait for an answer from servers
        // nobody is stepping.
        auto result = std::async(std::launch::async, call);
        EXPECT_TRUE(Until(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000));
        return result.get();
    }
    std::string Program(const std::vector<std::string>& args, int* status = nullptr) {
        return Beside([args, status] {
            std::string out;
            int s = RunProgram(args, out);
            // Written on the second thread; Beside collects the result before it returns, so the
            // caller can read the status straight away.
            if (status) *status = s;
            return out;
        });
    }
    RawHttp& Raw() {
        // Each client has its own heap object, so references handed out earlier survive the
        // vector's growth. They end with m_raw.clear(), which also closes the sockets.
        m_raw.emplace_back(new RawHttp(HttpPort()));
        EXPECT_TRUE(m_raw.back()->Connected());
        return *m_raw.back();
    }
    // True once the server has closed the link, not merely once an answer has come.
    bool Answered(RawHttp& client) {
        return Until([&] { return client.Pump(); });
    }
    std::vector<std::unique_ptr<RawHttp>> m_raw;
    size_t m_baseline = 0;
};

TEST_F(HttpPages, TheServerListComesWholeToTheProgramsClientAndReadsAsItsIniFile) {
    std::string file = HarnessTempPath("pwnew2005.ini");
    // The address names no port; the real one is passed beside it.
    std::string url = "http://127.0.0.1/pwinit.php?user=abcdefghijk&dp=LEXADORE2005";
    uint16_t port = HttpPort();
    ASSERT_TRUE(Beside([&] { return HttpDownloadFileOnPort(url.c_str(), file.c_str(), port); }));
    const std::string router = std::to_string(m_servers->Config().router.port);
    for (int n = 0; n < 4; n++) {
        struct Key {
            std::string name, value;
        } keys[] = {
            {"RouterIP", "127.0.0.1"}, {"RouterPort", router}, {"IRCIP", "127.0.0.1"}, {"IRCPort", "6668"}};
        for (const Key& key : keys) {
            // The default "missing" tells an absent key from an empty one. Key and number join to
            // the name looked up: "RouterPort" and 2 give RouterPort2.
            char value[129] = {};
            GetPrivateProfileStringA("Servers", (key.name + std::to_string(n)).c_str(), "missing", value,
                                     sizeof value, file.c_str());
            EXPECT_EQ(std::string(value), key.value) << key.name << n;
        }
    }
    // curl reads the same bytes
    std::string curl = Program({"curl", "-sS", Url("/pwinit.php?user=abcdefghijk&dp=LEXADORE2005")});
    EXPECT_EQ(curl, FileText(file));
    EXPECT_TRUE(LogHas("http connection="));
    EXPECT_TRUE(LogHas("path=/pwinit.php status=200"));
}

TEST_F(HttpPages, TheListNamesTheConfiguredRouterAndChatWhenTheyRunElsewhere) {
    // Stopped first because reset builds the new CServers before it destroys the old one, so both
    // objects exist for a moment.
    m_servers->Stop();
    m_config.router.enabled = m_config.waitModule.enabled = false;
    m_config.listRouter = {"10.1.2.3", 40000, true};
    m_config.listChat = {"chat.lexadore.test", 6700, true};
    m_servers.reset(new CServers(m_config));
    std::string error;
    ASSERT_TRUE(m_servers->Start(error)) << error;
    RawHttp& client = Raw();
    client.Send("GET /pwinit.php HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(Answered(client));
    EXPECT_EQ(client.Status(), 200);
    // One search over the joined lines checks their order and CR LF endings as well as the values;
    // nothing connects to the two addresses.
    EXPECT_NE(client.Body().find("RouterIP0=10.1.2.3\r\nRouterPort0=40000\r\nIRCIP0=chat.lexadore.test\r\n"
                                 "IRCPort0=6700\r\n"),
              std::string::npos)
        << client.Body();
}

// Python's HTML parser reads the table's rows: rank, alias, rating, games, country, and a star for
// the row marked as the alias asked for.
constexpr const char* kTableReader = R"(
import sys, urllib.request
from html.parser import HTMLParser
class Rows(HTMLParser):
    def __init__(self):
        super().__init__(); self.rows = []; self.cell = None
    def handle_starttag(self, tag, attrs):
        if tag == 'tr': self.rows.append([dict(attrs).get('class', '')])
        if tag == 'td': self.cell = ''
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
    def handle_endtag(self, tag):
        if tag == 'td': self.rows[-1].append(self.cell); self.cell = None
answer = urllib.request.urlopen(sys.argv[1])
page = Rows(); page.feed(answer.read().decode('cp1252'))
print(answer.status, answer.headers.get_content_type())
for row in page.rows[1:]:
    print('|'.join(row[1:]) + ('*' if row[0] == 'selected' else ''))
)";

TEST_F(HttpPages, TheLadderPageIsATableOfTheStoresRowsForTheLanguage) {
    // Bob goes in before <Eve> although his rating is lower, so the order on the page cannot come
    // from insertion. Ann's second row, kind 1 with 1610, must not show, and the angle brackets in
    // <Eve> test the escaping.
    std::string insert =
        "INSERT INTO ratings (name, language, kind, rating, games, country) VALUES "
        "('Ann', 1, 0, 1620, 12, 'FR'), ('Bob', 1, 0, 1480, 3, 'BE'), ('<Eve>', 1, 0, 1500, 1, ''),"
        "('Carl', 0, 0, 1700, 4, 'UK'), ('Ann', 1, 1, 1610, 11, 'FR');";
    int status = -1;
    Program({"sqlite3", m_config.database, insert}, &status);
    ASSERT_EQ(status, 0);
    std::string query =
        "/index.asp?gamename=LEXADORE2005&eventid=1&lan=fr&SELECT_ALIAS=EXACT&INPUT_ALIAS=Bob";
    std::string rows = Program({"python3", "-c", kTableReader, Url(query)});
    // Ranks follow the rating downwards: 1620, 1500, 1480. Eve's empty country leaves a bare "|"
    // at the end of her row, and the star marks Bob, the alias asked for.
    EXPECT_EQ(rows, "200 text/html\n1|Ann|1620|12|FR\n2|<Eve>|1500|1|\n3|Bob|1480|3|BE*\n");
    rows =
        Program({"python3", "-c", kTableReader,
                 Url("/index.asp?gamename=LEXADORE2005&eventid=0&lan=en&SELECT_ALIAS=EXACT&INPUT_ALIAS=")});
    EXPECT_EQ(rows, "200 text/html\n1|Carl|1700|4|UK\n");
    // the program's own client takes the same page whole; an alias with no row is said so
    std::string file = HarnessTempPath("ladder.html");
    // The %20 must come back as a space in the "not ranked" line.
    std::string url = "http://127.0.0.1/index.asp?lan=fr&SELECT_ALIAS=EXACT&INPUT_ALIAS=Nobody%20Here";
    uint16_t port = HttpPort();
    ASSERT_TRUE(Beside([&] { return HttpDownloadFileOnPort(url.c_str(), file.c_str(), port); }));
    EXPECT_NE(FileText(file).find("<p>Nobody Here: not ranked</p>"), std::string::npos) << FileText(file);
    // Looked for in the raw file, since the Python parser above had already turned the entities
    // back into brackets.
    EXPECT_NE(FileText(file).find("&lt;Eve&gt;"), std::string::npos);
}

TEST_F(HttpPages, BadRequestsGetTheirErrorAndTheServerGoesOn) {
    // The long cases pass the limits named in their answers: 3000 characters against 2048 for the
    // address, 9000 and 20000 against 8192 for the headers. The last one never ends its headers,
    // so it has to be refused on size alone, without waiting for the blank line.
    struct Case {
        std::string request;
        int status;
        std::string says;
    } cases[] = {
        {"GARBAGE\r\n\r\n", 400, "request line"},
        {"GET pwinit.php HTTP/1.1\r\n\r\n", 400, "request line"},
        {"GET /pwinit.php HTTP/1.1\r\n folded\r\n\r\n", 400, "header line"},
        {"GET /pwinit.php HTTP/1.1\r\nNoColon\r\n\r\n", 400, "header line"},
        {"GET /pwinit.php HTTP/2.0\r\n\r\n", 505, "HTTP/1.1"},
        {"POST /pwinit.php HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405, "GET"},
        {"GET /elsewhere HTTP/1.1\r\n\r\n", 404, "no such page"},
        {"GET /index.asp?lan=de HTTP/1.1\r\n\r\n", 400, "lan"},
        {"GET /index.asp?lan=fr&INPUT_ALIAS=%zz HTTP/1.1\r\n\r\n", 400, "escape"},
        {"GET /" + std::string(3000, 'a') + " HTTP/1.1\r\n\r\n", 414, "2048"},
        {"GET /pwinit.php HTTP/1.1\r\nX-Filler: " + std::string(9000, 'b') + "\r\n\r\n", 431, "8192"},
        {"GET /pwinit.php HTTP/1.1\r\nX-Filler: " + std::string(20000, 'b'), 431, "8192"},
    };
    for (const Case& c : cases) {
        RawHttp& client = Raw();
        client.Send(c.request);
        ASSERT_TRUE(Answered(client)) << c.request.substr(0, 60);
        EXPECT_EQ(client.Status(), c.status) << c.request.substr(0, 60);
        EXPECT_NE(client.Body().find(c.says), std::string::npos) << client.Answer();
        // A good request on a fresh connection after each bad one shows that the error stayed with
        // its own link.
        RawHttp& next = Raw();
        next.Send("GET /pwinit.php HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(Answered(next));
        EXPECT_EQ(next.Status(), 200);
        m_raw.clear();
    }
    // curl's own overlong address and request method
    std::string code =
        Program({"curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", Url("/" + std::string(4000, 'z'))});
    EXPECT_EQ(code, "414");
    code =
        Program({"curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "-X", "DELETE", Url("/pwinit.php")});
    EXPECT_EQ(code, "405");
    EXPECT_TRUE(LogHas("status=431"));
    // every link went with its client: nothing is held but the router's watch on the lobby server
    EXPECT_TRUE(Until([&] { return m_servers->ConnectionCount() == m_baseline; }));
}

TEST_F(HttpPages, ASlowRequestGetsTimedOutAndAClientThatStaysIsClosed) {
    RawHttp& slow = Raw();
    slow.Send("GET /pwinit.php HTTP/1.1\r\nHost: x\r\n"); // never finished
    // Nothing has been sent yet; the count shows that the server has accepted the link.
    ASSERT_TRUE(Until([&] { return m_servers->ConnectionCount() == m_baseline + 1; }));
    for (int i = 0; i < 20; i++) m_servers->Step(1);
    slow.Pump();
    // 0 means that no status line has come.
    EXPECT_EQ(slow.Status(), 0);
    // others are served meanwhile
    RawHttp& quick = Raw();
    quick.Send("GET /pwinit.php HTTP/1.1\r\n\r\n");
    // Answered would not do here: the server holds the link open after its answer, so the 200
    // itself has to end the wait.
    ASSERT_TRUE(Until([&] { return quick.Pump() || quick.Status() == 200; }));
    EXPECT_EQ(quick.Status(), 200);
    // The servers' clock is moved by hand, 6000 ms against a limit of 5000, so the test does not
    // really wait.
    ServerClockAdvance(m_config.requestMs + 1000);
    ASSERT_TRUE(Answered(slow));
    EXPECT_EQ(slow.Status(), 408);
    EXPECT_NE(slow.Body().find("5000 ms"), std::string::npos);
    // the quick client read its answer but never closed: the server closes after the linger
    ServerClockAdvance(3000);
    EXPECT_TRUE(Answered(quick));
    // Both client objects still hold their sockets, so the count can fall only because the server
    // closed its own side.
    EXPECT_TRUE(Until([&] { return m_servers->ConnectionCount() == m_baseline; }));
    EXPECT_TRUE(LogHas("status=408"));
    EXPECT_TRUE(LogHas("reason=answered"));
}

} // namespace
