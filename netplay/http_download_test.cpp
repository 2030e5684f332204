// The server-list download against the loopback HTTP server: a whole body replaces the file, any
// failure leaves the old one; the address parser's cases.
#include "netplay/http_download.h"
#include "platform/wininet/http_test_support.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdlib.h>
#include <unistd.h>

namespace {

using test_support::ReadAll;
using test_support::WriteAll;

// Each test starts with this text in the target file, so finding it again proves that a failed
// download did not touch the file.
const std::string kOldList = "[Servers]\r\nRouterIP0=old.example\r\n";

} // namespace

class HttpDownload : public HttpServerTest {
protected:
    void SetUp() override {
        HttpServerTest::SetUp();
        char pattern[] = "/tmp/lexadore_download_XXXXXX";
        // mkdtemp writes the unique name over the X's, so the pattern has to be a writable array
        // and not a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_file = m_folder + "/pwnew2005.ini";
        WriteAll(m_file, kOldList);
    }
    void TearDown() override {
        unlink(m_file.c_str());
        // rmdir removes only an empty folder, so a temporary file left by a failing test is
        // deleted first.
        unlink((m_file + ".part").c_str());
        rmdir(m_folder.c_str());
    }
    bool Download(const std::string& path) {
        // The port travels as an argument because the address parser would take a written one as
        // part of the host name.
        return HttpDownloadFileOnPort(Url(path).c_str(), m_file.c_str(), s_port);
    }
    std::string m_folder, m_file;
};

TEST_F(HttpDownload, AWholeBodyReplacesTheFile) {
    ASSERT_TRUE(Download("/pwinit.php?user=x&dp=LEXADORE2005"));
    EXPECT_EQ(ReadAll(m_file), "[Servers]\r\nRouterIP0=127.0.0.1\r\nRouterPort0=40000\r\n"
                               "IRCIP0=127.0.0.1\r\nIRCPort0=6668\r\n");
    // This body is shorter than the one before it, so a file that was overwritten without being
    // cut would show the old tail.
    ASSERT_TRUE(Download("/chunked"));
    EXPECT_EQ(ReadAll(m_file), "[Servers]\r\nRouterIP0=chunked.example\r\n");
    ASSERT_TRUE(Download("/big"));
    // At 63 bytes a read this takes 3175 pieces, so the buffer grows many times while staying
    // below the 1048576-byte limit.
    EXPECT_EQ(ReadAll(m_file).size(), 200000u);
    EXPECT_NE(access((m_file + ".part").c_str(), F_OK), 0) << "no temporary file is left";
}

TEST_F(HttpDownload, AnyFailureLeavesTheOldListInPlace) {
    // The paths share one file. Each round relies on the previous one having left the old list in
    // place.
    for (const char* path : {"/short", "/chunkcut", "/nolast", "/missing", "/redirect", "/garbage", "/badchunk"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Download(path));
        EXPECT_EQ(ReadAll(m_file), kOldList);
        EXPECT_NE(access((m_file + ".part").c_str(), F_OK), 0);
    }
}

TEST_F(HttpDownload, APortWrittenInTheAddressIsPartOfTheHostNameAndFails) {
    // The server does listen on that port, but the name "127.0.0.1:<port>" resolves to nothing.
    std::string url = "http://127.0.0.1:" + std::to_string(s_port) + "/pwinit.php";
    // This call uses the port the server really listens on, so its failure comes from the host
    // name and not from a closed port.
    EXPECT_FALSE(HttpDownloadFileOnPort(url.c_str(), m_file.c_str(), s_port));
    EXPECT_FALSE(HttpDownloadFile(url.c_str(), m_file.c_str()));
    EXPECT_EQ(ReadAll(m_file), kOldList);
}

TEST_F(HttpDownload, AFileThatCannotBeWrittenIsNoDownload) {
    // Opening with O_CREAT makes a file but not its missing folder, so the temporary file cannot
    // be created even though the server can be reached.
    std::string nowhere = m_folder + "/no-such-folder/pwnew2005.ini";
    EXPECT_FALSE(HttpDownloadFileOnPort(Url("/pwinit.php").c_str(), nowhere.c_str(), s_port));
}

TEST(HttpUrl, TheAddressSplitsIntoHostAndPath) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        const char* path;
    } cases[] = {
        {"http://list.example/pwinit.php?user=a&dp=LEXADORE2005", true, "list.example",
         "/pwinit.php?user=a&dp=LEXADORE2005"},
        {"http://127.0.0.1/", true, "127.0.0.1", "/"},
        {"http://host:8080/x", true, "host:8080", "/x"},  // the port stays in the host name
        {"", false, "", ""},
        {"list.example/pwinit.php", false, "", ""},  // no scheme
        {"https://list.example/x", false, "", ""},
        {"ftp://list.example/x", false, "", ""},
        {"http:/list.example/x", false, "", ""},
        {"http://list.example", false, "", ""},  // no path
        {"http:///x", false, "", ""},           // no host
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Starting from "stale" shows that a refused address empties both strings instead of
        // leaving them alone.
        std::string host = "stale", path = "stale";
        EXPECT_EQ(ParseHttpUrl(c.url, host, path), c.ok);
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(path, c.path);
    }
    std::string host, path;
    // The null address stands outside the table because each row's url is also used as trace text.
    EXPECT_FALSE(ParseHttpUrl(nullptr, host, path));
}
