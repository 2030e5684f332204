// The internet calls against a real HTTP server on loopback (python3's http.server): the three
// kinds of body, bodies cut short, bad answers, status queries and handle checks.
#include "platform/wininet/http_test_support.h"
#include "platform/wininet/wininet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the internet calls from session to connection to request and checks what comes back,
// mostly against a server on loopback. Fetch runs one GET from open to close and packs the outcome
// into a Fetched, which the table-driven tests compare with what each path should give. Tests that
// must look between two calls hold the handles themselves. The WinInetServer tests take their port
// from s_port, while the WinInetCalls tests need no server because they stop at handle checks or
// at a failing send.
struct Fetched {
    bool sent = false;
    DWORD status = 0;
    bool whole = false;    // every read succeeded up to the body's end
    DWORD error = 0;       // the failing call's error
    std::string body;
};

// When the send fails, status stays 0, body stays empty and whole stays false, so a test can
// compare the fields in either case. The default piece of 63 is smaller than the 84 bytes of
// kList, so even that short body takes at least two reads.
Fetched Fetch(uint16_t port, const char* path, DWORD piece = 63) {
    Fetched f;
    HINTERNET session = InternetOpenA("LEXADORE2005", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET connection =
        InternetConnectA(session, "127.0.0.1", port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    // The null pointer marks the end of the list; the call gets no count.
    LPCSTR accept[] = {"*/*", nullptr};
    HINTERNET request = HttpOpenRequestA(connection, "GET", path, nullptr, nullptr, accept,
                                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    f.sent = HttpSendRequestA(request, nullptr, 0, nullptr, 0);
    if (!f.sent) {
        // The error is saved here because the closing calls below may change the last error.
        f.error = GetLastError();
    } else {
        DWORD status = 0, length = sizeof status;
        if (HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr))
            f.status = status;
        std::string buffer(piece, '\0');
        // The bound keeps a read that never reports the end from hanging the run; whole then stays
        // false. The longest body, 200000 bytes in pieces of 63, needs about 3175 full reads plus
        // the one that returns 0.
        for (int guard = 0; guard < 100000; ++guard) {
            DWORD got = 0;
            if (!InternetReadFile(request, buffer.data(), piece, &got)) {
                f.error = GetLastError();
                break;
            }
            // A successful read of 0 bytes is the one way whole becomes true; a failed read leaves
            // the loop above with its error.
            if (got == 0) {
                f.whole = true;
                break;
            }
            EXPECT_LE(got, piece);
            // The count is passed because a read may fill less than the buffer, and because the
            // bytes may include zeros, as in BigBody.
            f.body.append(buffer.data(), got);
        }
    }
    EXPECT_TRUE(InternetCloseHandle(request));
    EXPECT_TRUE(InternetCloseHandle(connection));
    EXPECT_TRUE(InternetCloseHandle(session));
    return f;
}

// Also serves as the measure for the Content-Length query, so a change here must match what the
// test server sends.
const std::string kList = "[Servers]\r\nRouterIP0=127.0.0.1\r\nRouterPort0=40000\r\n"
                          "IRCIP0=127.0.0.1\r\nIRCPort0=6668\r\n";

// The values run 3, 10, 17 and so on, and repeat after 251 bytes. That period shares no factor
// with 63 or 65536, so a lost or doubled piece shifts the pattern and the comparison fails.
std::string BigBody() {
    std::string body;
    for (int i = 0; i < 200000; ++i) body += char((i * 7 + 3) % 251);
    return body;
}

} // namespace

class WinInetServer : public HttpServerTest {};

TEST_F(WinInetServer, WholeBodiesOfEachKindAreReadToTheirEnd) {
    // Each kind of body is read with piece sizes that fall differently on its bytes. The 38 bytes
    // of the chunked body, for example, do not divide by 3, so the last data read must come back
    // short.
    struct Case {
        const char* path;
        DWORD piece;
        std::string body;
    } cases[] = {
        {"/pwinit.php?user=a&dp=LEXADORE2005", 63, kList},  // Content-Length
        {"/pwinit.php", 1, kList},                          // one byte at a time
        {"/chunked", 63, "[Servers]\r\nRouterIP0=chunked.example\r\n"},
        {"/chunked", 3, "[Servers]\r\nRouterIP0=chunked.example\r\n"},
        {"/close", 63, kList},                              // ended by the server's close
        {"/big", 63, BigBody()},
        {"/big", 65536, BigBody()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in pieces of " + std::to_string(c.piece));
        Fetched f = Fetch(s_port, c.path, c.piece);
        ASSERT_TRUE(f.sent);
        EXPECT_EQ(f.status, 200u);
        EXPECT_TRUE(f.whole) << f.error;
        EXPECT_EQ(f.body, c.body);
    }
}

TEST_F(WinInetServer, ABodyCutShortFailsTheReadInsteadOfEndingIt) {
    for (const char* path : {"/short", "/chunkcut", "/nolast"}) {
        SCOPED_TRACE(path);
        Fetched f = Fetch(s_port, path);
        ASSERT_TRUE(f.sent);
        EXPECT_FALSE(f.whole);
        // The error macros are signed long literals; the cast gives both sides of the comparison
        // the same unsigned type.
        EXPECT_EQ(f.error, DWORD(ERROR_INTERNET_CONNECTION_RESET));
    }
    // The bytes that came before the cut were handed over; the end never is.
    EXPECT_EQ(Fetch(s_port, "/short").body, kList);
    // The text matches although whole is false: Fetch keeps what earlier reads returned when a
    // later one fails.
    EXPECT_EQ(Fetch(s_port, "/nolast").body, "hello");
}

TEST_F(WinInetServer, BadAnswersFailWithAClearError) {
    struct Case {
        const char* path;
        // Tells which call must report the fault: a bad status line or header fails the send,
        // while a bad chunk size shows up at a read, after the send has succeeded.
        bool sent;
        DWORD error;
    } cases[] = {
        {"/hugeheader", false, ERROR_HTTP_INVALID_SERVER_RESPONSE},  // over the header limit
        {"/garbage", false, ERROR_HTTP_INVALID_SERVER_RESPONSE},     // no status line
        {"/badchunk", true, ERROR_HTTP_INVALID_SERVER_RESPONSE},     // a chunk size that is no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Fetched f = Fetch(s_port, c.path);
        EXPECT_EQ(f.sent, c.sent);
        EXPECT_FALSE(f.whole);
        EXPECT_EQ(f.error, c.error);
    }
}

TEST_F(WinInetServer, StatusesAreReadAsTheyStandAndRedirectsAreNotFollowed) {
    Fetched missing = Fetch(s_port, "/missing");
    EXPECT_EQ(missing.status, 404u);
    EXPECT_EQ(missing.body, "not found");
    Fetched moved = Fetch(s_port, "/redirect");
    EXPECT_EQ(moved.status, 302u);
    EXPECT_TRUE(moved.whole);
    // An empty body is still a whole one: the first read returns TRUE with 0 bytes.
    EXPECT_EQ(moved.body, "");
}

TEST_F(WinInetServer, TheRequestCarriesHostAgentAndAccept) {
    Fetched f = Fetch(s_port, "/echo?x=1");
    ASSERT_TRUE(f.whole);
    // The server echoes the request as the body, with lines ending in a bare newline, so the first
    // line is the request line, query included.
    EXPECT_EQ(f.body.substr(0, f.body.find('\n')), "GET /echo?x=1 HTTP/1.1");
    EXPECT_NE(f.body.find("Host: 127.0.0.1:" + std::to_string(s_port) + "\n"), std::string::npos) << f.body;
    EXPECT_NE(f.body.find("User-Agent: LEXADORE2005\n"), std::string::npos) << f.body;
    EXPECT_NE(f.body.find("Accept: */*\n"), std::string::npos) << f.body;
}

TEST_F(WinInetServer, StatusQueriesAsTextAsNumberAndWithTooSmallABuffer) {
    HINTERNET session = InternetOpenA("t", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection =
        InternetConnectA(session, "127.0.0.1", s_port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connection, nullptr, "/pwinit.php", nullptr, nullptr, nullptr, 0, 0);
    char text[32] = {};
    DWORD length = sizeof text;
    // Before the request is sent there is no answer to ask about.
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &length, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    // The refused second send must leave the first answer in place, since the queries below still
    // read it.
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0)) << "a request is sent once";

    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &length, nullptr));
    EXPECT_STREQ(text, "200");
    EXPECT_EQ(length, 3u);
    // Room for the three digits of "200" but not for the NUL. The failing call therefore reports 4
    // bytes needed, where the successful one above reported a length of 3.
    char small[3];
    length = sizeof small;
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, small, &length, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(length, 4u);
    DWORD number = 0;
    // The length is both input and output, so it is set to the buffer's size again before the next
    // query.
    length = sizeof number;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &length, nullptr));
    EXPECT_EQ(number, kList.size());
    length = sizeof text;
    EXPECT_FALSE(HttpQueryInfoA(request, 9999, text, &length, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HTTP_HEADER_NOT_FOUND));
    InternetCloseHandle(request);
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
}

TEST(WinInetCalls, HandlesAreCheckedByKindAndClosedOnce) {
    EXPECT_EQ(InternetAttemptConnect(0), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(InternetOpenA("t", INTERNET_OPEN_TYPE_PROXY, "proxy:3128", nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    HINTERNET session = InternetOpenA("t", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(session, nullptr);
    // A session is no connection, and only the web service is offered.
    EXPECT_EQ(HttpOpenRequestA(session, "GET", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    EXPECT_EQ(InternetConnectA(session, "h", 21, nullptr, nullptr, 1, 0, 0), nullptr);
    // Port 0 is accepted, and the name "h" need not exist, because no lookup happens before a
    // send.
    HINTERNET connection = InternetConnectA(session, "h", 0, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(HttpOpenRequestA(connection, "POST", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    // The blank and the line break would let the path add a header line "X: y" to the request, so
    // it is refused when the request is opened.
    EXPECT_EQ(HttpOpenRequestA(connection, "GET", "/a b\r\nX: y", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(InternetCloseHandle(connection));
    EXPECT_FALSE(InternetCloseHandle(connection));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    DWORD got = 1;
    char byte;
    // A closed handle is refused by the read as well as by a second close.
    EXPECT_FALSE(InternetReadFile(connection, &byte, 1, &got));
    EXPECT_TRUE(InternetCloseHandle(session));
}

// Connection and request handles are made without touching the network, so each of these hosts
// fails at the send and not before.
TEST(WinInetCalls, AHostThatDoesNotResolveOrAnswerFailsTheSend) {
    HINTERNET session = InternetOpenA("t", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    struct Case {
        const char* host;
        INTERNET_PORT port;
        DWORD error;
    } cases[] = {
        {"127.0.0.1:8080", 80, ERROR_INTERNET_NAME_NOT_RESOLVED},  // a port left in the host name
        {"no-such-host.invalid", 80, ERROR_INTERNET_NAME_NOT_RESOLVED},
        {"127.0.0.1", 1, ERROR_INTERNET_CANNOT_CONNECT},  // nothing listens on port 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        HINTERNET connection =
            InternetConnectA(session, c.host, c.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
        HINTERNET request = HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
        EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
        EXPECT_EQ(GetLastError(), c.error);
        InternetCloseHandle(request);
        InternetCloseHandle(connection);
    }
    InternetCloseHandle(session);
}
