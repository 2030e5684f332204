// Printing: jobs laid out into PDF pages read back by poppler's pdftotext, pdfinfo and pdftoppm,
// kept as a file without a printer, and sent to the queue of a CUPS server the test starts on
// loopback with a file device; a queued move list drawn by poppler against a reference page that
// ImageMagick draws with the program's font.
#include "testing/test_support.h"
#include "shell/printing.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/display/test_programs.h"
#include "platform/win32/clock.h"
#include "platform/zvprn/zvprn.h"
#include "shell/program_resources.h"

namespace fs = std::filesystem;

namespace {


// The lines of a PDF's text, blank ones left out.
std::vector<std::string> PdfLines(const fs::path& pdf) {
    std::vector<std::string> lines;
    std::istringstream in(test_support::ProgramOutput({"pdftotext", "-layout", pdf.string(), "-"}));
    for (std::string l; std::getline(in, l);) {
        size_t a = l.find_first_not_of(" \f"), b = l.find_last_not_of(' ');
        if (a != std::string::npos) lines.push_back(l.substr(a, b - a + 1));
    }
    return lines;
}

// A grey PGM rendering of the first page at 50 dpi: width, height and pixels.
struct Grey {
    int w = 0, h = 0;
    std::vector<uint8_t> p;
    uint8_t At(int x, int y) const { return p[(size_t)y * w + x]; }
};
Grey ReadPgm(const fs::path& path) {
    Grey g;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max;
    if (!(in >> magic >> g.w >> g.h >> max) || magic != "P5") return Grey();
    in.get();
    g.p.resize((size_t)g.w * g.h);
    in.read((char*)g.p.data(), (std::streamsize)g.p.size());
    return g;
}
Grey Render(const fs::path& pdf, int dpi = 50) {
    fs::path base = fs::temp_directory_path() / ("lexadore_print_page_" + std::to_string(getpid()));
    if (RunProgram({"pdftoppm", "-r", std::to_string(dpi), "-gray", "-singlefile", "-f", "1", pdf.string(),
                    base.string()}) != 0)
        return Grey();
    Grey g = ReadPgm(base.string() + ".pgm");
    fs::remove(base.string() + ".pgm");
    return g;
}

// The rows of the page that hold ink, as runs (first, last).
std::vector<std::pair<int, int>> InkBands(const Grey& g) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < g.h; ++y) {
        bool ink = false;
        for (int x = 0; x < g.w && !ink; ++x) ink = g.At(x, y) < 128;
        if (ink && (bands.empty() || bands.back().second != y - 1))
            bands.push_back({y, y});
        else if (ink)
            bands.back().second = y;
    }
    return bands;
}

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lexadore_print_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        fs::create_directories(m_dir / "out");
        // No CUPS server unless a test starts one; no user's default either.
        setenv("CUPS_SERVER", "127.0.0.1:1", 1);
        setenv("HOME", m_dir.c_str(), 1);
        ASSERT_TRUE(RegisterProgramResources());
        ZvprnSetProgramFolder((fs::path(LEXADORE_BINARY_DIR) / "dist").string());
        ZvprnSetFallbackFolder((m_dir / "out").string());
        LoadPrintingLibrary();
    }
    void TearDown() override {
        FreePrintingLibrary();
        StopCups();
        m_Environment.Restore();
        ClockSetManual(FALSE);
        fs::remove_all(m_dir);
    }
    // The print server, the home folder and the time zone the tests set, given back however a
    // test ends.
    test_support::CSavedEnvironment m_Environment{{"CUPS_SERVER", "HOME", "TZ"}};
    // The one PDF the fallback folder holds.
    fs::path Kept() {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(m_dir / "out")) files.push_back(e.path());
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? fs::path() : files[0];
    }

    // A CUPS server of the test's own on a free loopback port, with one raw queue writing to a file.
    bool StartCups(const fs::path& device) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (bind(s, (sockaddr*)&a, sizeof a) != 0 || getsockname(s, (sockaddr*)&a, &length) != 0)
            return false;
        int port = ntohs(a.sin_port);
        close(s);
        fs::path root = m_dir / "cups";
        for (const char* d : {"conf", "spool", "cache", "state", "tmp", "log"})
            fs::create_directories(root / d);
        fs::permissions(root / "spool", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_exec);
        std::ofstream(root / "conf/cupsd.conf")
            << "Listen 127.0.0.1:" << port << "\nLogLevel warn\nPreserveJobFiles Yes\n"
            << "DefaultAuthType None\nWebInterface No\nBrowsing No\n"
            << "<Location />\nOrder allow,deny\nAllow all\n</Location>\n";
        std::ofstream(root / "conf/cups-files.conf")
            << "FileDevice Yes\nServerRoot " << (root / "conf").string() << "\nRequestRoot "
            << (root / "spool").string() << "\nCacheDir " << (root / "cache").string() << "\nStateDir "
            << (root / "state").string() << "\nTempDir " << (root / "tmp").string() << "\nErrorLog "
            << (root / "log/error_log").string() << "\nAccessLog " << (root / "log/access_log").string()
            << "\nPageLog " << (root / "log/page_log").string()
            << "\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\n";
        std::ofstream(root / "conf/printers.conf")
            << "<DefaultPrinter lexadore_test>\nInfo Test queue\nDeviceURI file://" << device.string()
            << "\nState Idle\nAccepting Yes\nShared No\n"
            << "</DefaultPrinter>\n";
        m_cupsd = SpawnProgram({"cupsd", "-f", "-c", (root / "conf/cupsd.conf").string(), "-s",
                                (root / "conf/cups-files.conf").string()});
        if (m_cupsd < 0) return false;
        setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
        // Wait (a bounded while) for the server to answer.
        for (int i = 0; i < 200; ++i) {
            int c = socket(AF_INET, SOCK_STREAM, 0);
            a.sin_port = htons((uint16_t)port);
            bool up = connect(c, (sockaddr*)&a, sizeof a) == 0;
            close(c);
            if (up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    void StopCups() {
        if (m_cupsd <= 0) return;
        kill(m_cupsd, SIGTERM);
        waitpid(m_cupsd, nullptr, 0);
        m_cupsd = -1;
    }

    fs::path m_dir;
    pid_t m_cupsd = -1;
};

TEST_F(PrintingTest, APlainTextIsKeptAsAPdfWithoutAPrinter) {
    EXPECT_EQ(IsPrinterAvailable(), 0);
    PrintPlainText(nullptr, "Partie du 5 mars\r\nAnne 312 - Bruno 287\nFin de la partie");
    fs::path pdf = Kept();
    EXPECT_EQ(pdf.filename().string().rfind("Impression LEXADORE ", 0), 0u) << pdf;
    EXPECT_EQ(PdfLines(pdf), (std::vector<std::string>{"Partie du 5 mars", "Anne 312 - Bruno 287",
                                                       "Fin de la partie", "1"}));
    std::string info = test_support::ProgramOutput({"pdfinfo", pdf.string()});
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("595.28 x 841.89"), std::string::npos) << info;
    // The page as pdftoppm draws it: three lines of text and the page number, inside the margins.
    Grey page = Render(pdf);
    ASSERT_GT(page.w, 0);
    std::vector<std::pair<int, int>> bands = InkBands(page);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_GE(bands[0].first, 56 * 50 / 72 - 1) << "below the top margin";
    for (int i = 0; i < 2; ++i) EXPECT_LT(bands[i].second, bands[i + 1].first) << "lines in order";
    EXPECT_GT(bands[3].first, page.h * 9 / 10) << "the page number at the foot";
}

TEST_F(PrintingTest, AMoveListIsCutAndCleanedLineByLine) {
    EXPECT_EQ(PrintMoveListLine(nullptr, "START"), 1);
    std::string longLine(200, 'x');
    PrintMoveListLine(nullptr, "\n.j C\n");
    PrintMoveListLine(nullptr, "Tournoi\x01 suisse");
    PrintMoveListLine(nullptr, "\n.n L 2\n.j L\n");
    PrintMoveListLine(nullptr, longLine.c_str());
    EXPECT_EQ(PrintMoveListLine(nullptr, "DONE"), 1);
    std::vector<std::string> lines = PdfLines(Kept());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Tournoi suisse");
    std::string joined;
    for (size_t i = 1; i + 1 < lines.size(); ++i) joined += lines[i];
    EXPECT_EQ(joined, std::string(127, 'x'));
}

TEST_F(PrintingTest, ACertificateCarriesTheDateMonthFirstOnItsBackground) {
    setenv("TZ", "UTC", 1);
    tzset();
    ClockSetWallTime(1109980800 + 12 * 3600); // 5 March 2005, noon
    char user[64] = "Anne Lexadore";
    EXPECT_EQ(PrintCertificate(nullptr, user, 0, 1842), 1);
    fs::path pdf = Kept();
    std::vector<std::string> lines = PdfLines(pdf);
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    EXPECT_NE(all.find("Anne Lexadore"), std::string::npos) << all;
    EXPECT_NE(all.find("3/5/2005"), std::string::npos) << all;
    EXPECT_NE(all.find("1842"), std::string::npos) << all;
    std::string info = test_support::ProgramOutput({"pdfinfo", pdf.string()});
    EXPECT_NE(info.find("841.89 x 595.28"), std::string::npos) << "landscape";
    // The background's frame (30 to 36 of its 1169 pixels) lies 15 to 18 pixels in at 50 dpi.
    Grey page = Render(pdf);
    ASSERT_GT(page.w, 0);
    EXPECT_LT(page.At(page.w / 2, 16), 200);
    EXPECT_GT(page.At(page.w / 2, 5), 240);
}

TEST_F(PrintingTest, WithoutTheLibraryNothingIsPrinted) {
    FreePrintingLibrary();
    UnregisterBuiltinModule(ZVPRN_MODULE);
    PrintPlainText(nullptr, "rien");
    PrintMoveListLine(nullptr, "START");
    PrintMoveListLine(nullptr, "DONE");
    PrintCertificate(nullptr, "nobody", 1, 0);
    EXPECT_TRUE(fs::is_empty(m_dir / "out"));
}

TEST_F(PrintingTest, AJobReachesTheDefaultQueue) {
    fs::path device = m_dir / "queue" / "printed.pdf";
    fs::create_directories(device.parent_path());
    ASSERT_TRUE(StartCups(device));
    EXPECT_EQ(IsPrinterAvailable(), 1);
    PrintPlainText(nullptr, "Feuille de score\nAnne 312");
    EXPECT_GT(ZvprnLastJob(), 0) << ZvprnLastError();
    EXPECT_TRUE(fs::is_empty(m_dir / "out")) << "nothing kept when a queue takes the job";
    // The queue keeps the job's document in its spool; wait for it (a bounded while).
    char name[32];
    snprintf(name, sizeof name, "d%05d-001", ZvprnLastJob());
    fs::path spooled = m_dir / "cups" / "spool" / name;
    for (int i = 0; i < 400 && PdfLines(spooled).size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(fs::exists(spooled));
    std::ifstream in(spooled, std::ios::binary);
    char magic[5] = {};
    in.read(magic, 4);
    EXPECT_STREQ(magic, "%PDF");
    EXPECT_EQ(PdfLines(spooled), (std::vector<std::string>{"Feuille de score", "Anne 312", "1"}));
}

// The printed page's reference at 72 dpi, drawn by ImageMagick's own text renderer with the
// program's font: each text line at the left margin, 1.3 line heights apart, on a white page of
// the given size. Only the text area is drawn (the page number is read by the other tests).
Grey ReferencePage(const std::vector<std::string>& lines, double size, int w, int h) {
    fs::path out =
        fs::temp_directory_path() / ("lexadore_print_reference_" + std::to_string(getpid()) + ".pgm");
    std::vector<std::string> args = {"convert",
                                     "-size",
                                     std::to_string(w) + "x" + std::to_string(h),
                                     "xc:white",
                                     "-font",
                                     (fs::path(LEXADORE_BINARY_DIR) / "dist/lexadore.ttf").string(),
                                     "-density",
                                     "72",
                                     "-pointsize",
                                     std::to_string(size),
                                     "-fill",
                                     "black"};
    for (size_t i = 0; i < lines.size(); ++i) {
        double baseline = 56 + (double)(i + 1) * size * 1.3 - size * 0.3;
        args.insert(args.end(), {"-annotate", "+56+" + std::to_string(baseline), lines[i]});
    }
    args.insert(args.end(), {"-depth", "8", out.string()});
    Grey g = RunProgram(args) == 0 ? ReadPgm(out) : Grey();
    fs::remove(out);
    return g;
}

// A line of print as it lies on the page: its rows, its first and last inked columns and its ink.
struct PrintedLine {
    int top, bottom, left, right;
    double ink;
};
std::vector<PrintedLine> PrintedLines(const Grey& g, int footMargin) {
    std::vector<PrintedLine> lines;
    for (auto [top, bottom] : InkBands(g)) {
        if (bottom >= g.h - footMargin) continue;
        PrintedLine l = {top, bottom, g.w, -1, 0};
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < g.w; ++x) {
                l.ink += 255 - g.At(x, y);
                if (g.At(x, y) < 128) {
                    l.left = std::min(l.left, x);
                    l.right = std::max(l.right, x);
                }
            }
        lines.push_back(l);
    }
    return lines;
}

TEST_F(PrintingTest, AMoveListPrintsAsItsReferenceAndReachesTheQueue) {
    fs::path device = m_dir / "queue" / "printed.pdf";
    fs::create_directories(device.parent_path());
    ASSERT_TRUE(StartCups(device));
    const std::vector<std::string> lines = {"Partie du 5 mars 2005", "Anne contre Bruno",
                                            "1. H8 LEXADORE 84",     "2. 9G ZOO 31",
                                            "3. J10 QUAI 48",        "Total : 312 - 287"};
    PrintMoveListLine(nullptr, "START");
    for (const std::string& l : lines) {
        PrintMoveListLine(nullptr, l.c_str());
        PrintMoveListLine(nullptr, "\n.n l\n");
    }
    PrintMoveListLine(nullptr, "DONE");
    ASSERT_GT(ZvprnLastJob(), 0) << ZvprnLastError();
    char name[32];
    snprintf(name, sizeof name, "d%05d-001", ZvprnLastJob());
    fs::path spooled = m_dir / "cups" / "spool" / name;
    for (int i = 0; i < 400 && PdfLines(spooled).size() < lines.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::vector<std::string> expected = lines;
    expected.push_back("1");
    ASSERT_EQ(PdfLines(spooled), expected) << "the queue holds the move list";

    // The page as poppler draws the queued PDF, against the reference drawn by ImageMagick.
    Grey page = Render(spooled, 72);
    ASSERT_GT(page.w, 0);
    Grey reference = ReferencePage(lines, 12, page.w, page.h);
    ASSERT_EQ(reference.w, page.w);
    // Line by line, the two renderers agree within a pixel on where a line stands and within a
    // few on where it ends (their glyph advances differ a little), and on its ink.
    std::vector<PrintedLine> printed = PrintedLines(page, 56), drawn = PrintedLines(reference, 56);
    ASSERT_EQ(printed.size(), lines.size());
    ASSERT_EQ(drawn.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(printed[i].top, drawn[i].top, 1) << lines[i];
        EXPECT_NEAR(printed[i].bottom, drawn[i].bottom, 1) << lines[i];
        EXPECT_NEAR(printed[i].left, drawn[i].left, 1) << lines[i];
        EXPECT_NEAR(printed[i].right, drawn[i].right, std::max(3, (drawn[i].right - drawn[i].left) / 25))
            << lines[i];
        EXPECT_NEAR(printed[i].ink, drawn[i].ink, drawn[i].ink / 8) << lines[i];
    }
    fs::path out = fs::path(LEXADORE_BINARY_DIR) / "test_output" / "printing";
    fs::create_directories(out);
    fs::copy_file(spooled, out / "move_list.pdf", fs::copy_options::overwrite_existing);
}

} // namespace
