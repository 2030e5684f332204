// The internet calls over a small HTTP/1.1 GET client: handles, the request, the answer's head
// and the three kinds of body.
#include "platform/wininet/wininet.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// ---- handles

namespace {

// Fetches HTTP bodies with blocking sockets behind opaque handles. A session yields connections
// and a connection yields requests, each copying what it needs from its parent, so a parent may be
// closed first. Sending a request connects, writes the text and reads the head, which decides how
// the body is framed; only then can the answer be queried and read. Received bytes pass through
// the request's pending buffer, shared by the line reader and the body reader. The lock guards
// only the set of live handles, not their fields, so calls on one handle must not overlap its
// closing or each other.
enum class HandleKind { Session, Connection, Request };

// How the end of the body is recognised: by a byte count, by a zero-size chunk, by the peer's
// close, or at once because there is no body. ReadHead chooses the mode and InternetReadFile
// follows it.
enum class BodyMode { Length, Chunked, UntilClose, None };

// One struct serves all three kinds; a session or connection leaves the request fields at their
// defaults. The handle owns its socket, which InternetCloseHandle closes.
struct InternetHandle {
    HandleKind kind;
    std::string agent;   // session and, copied, its connections and requests
    std::string host;    // connection and request
    INTERNET_PORT port = INTERNET_DEFAULT_HTTP_PORT;
    std::string path;    // request
    std::string accept;
    // Set before the connection is tried and never reset, so a request handle can be sent only
    // once, even if that attempt fails.
    bool sent = false;
    bool answered = false;  // the status line and headers were read
    int socket = -1;
    DWORD status = 0;
    std::string statusText;
    // Tells a stated length of 0 apart from no length at all.
    bool hasLength = false;
    unsigned long long length = 0;
    BodyMode mode = BodyMode::None;
    unsigned long long left = 0;   // bytes left of the body (Length) or of the current chunk
    bool chunkOpen = false;        // a chunk's data is being read; its CRLF follows it
    bool finished = false;         // the body's end was reached
    bool broken = false;           // the body was cut short: every later read fails
    std::vector<char> pending;     // bytes received past what the caller has taken
    // Index of the first byte not yet taken; it never passes pending.size().
    size_t pendingAt = 0;
};

std::mutex s_handleLock;
// Holds each handle from NewHandle until InternetCloseHandle. A caller's value is looked up here
// before it is dereferenced, so an unknown or null handle gives an error rather than a bad memory
// access.
std::set<InternetHandle*> s_handles;

InternetHandle* NewHandle(HandleKind kind) {
    InternetHandle* handle = new InternetHandle;
    // The kind is set before the handle enters the set, because FindHandle reads it as soon as the
    // handle can be found.
    handle->kind = kind;
    std::lock_guard<std::mutex> hold(s_handleLock);
    s_handles.insert(handle);
    return handle;
}

// The live handle of that kind, or null with the error set.
InternetHandle* FindHandle(HINTERNET h, HandleKind kind) {
    std::lock_guard<std::mutex> hold(s_handleLock);
    auto it = s_handles.find(static_cast<InternetHandle*>(h));
    if (it == s_handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if ((*it)->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return *it;
}

// ---- the connection

int ElapsedLeft(std::chrono::steady_clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // A passed deadline must become 0, as poll takes a negative time-out to mean waiting without
    // limit.
    return left.count() < 0 ? 0 : int(left.count());
}

// Connects to the host's first address that answers; -1 with the error set.
int ConnectTo(const std::string& host, INTERNET_PORT port) {
    addrinfo hints{};
    // Both IPv4 and IPv6 addresses are accepted, and the loop below tries them in the resolver's
    // order.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    // The tests run in order, so an empty or overlong name never reaches the resolver. All of
    // these failures are reported as an unresolved name.
    if (host.empty() || host.size() > kHttpMaxHostName ||
        getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        SetLastError(ERROR_INTERNET_NAME_NOT_RESOLVED);
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
        close(fd);
        // Resetting fd matters when this was the last address: the check after the loop would
        // otherwise return a closed descriptor as a success.
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd < 0) SetLastError(ERROR_INTERNET_CANNOT_CONNECT);
    return fd;
}

bool SendAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // send may accept only part of the text, so the loop continues from the first unsent byte.
        // MSG_NOSIGNAL makes a closed peer show up as an error instead of a signal.
        ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            SetLastError(ERROR_INTERNET_CONNECTION_RESET);
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Receives more bytes into the handle's pending buffer: >0 bytes came, 0 the peer closed,
// -1 an error or the time-out (error set).
long ReceiveMore(InternetHandle* r) {
    // The buffer is emptied only when everything in it was taken, so unread bytes are never lost
    // and the storage is reused during a long body.
    if (r->pendingAt == r->pending.size()) {
        r->pending.clear();
        r->pendingAt = 0;
    }
    // The deadline is fixed once, so interruptions by signals do not extend the wait. It covers a
    // single arrival of data, not the whole answer.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHttpReadTimeoutMs);
    for (;;) {
        pollfd item{r->socket, POLLIN, 0};
        int ready = poll(&item, 1, ElapsedLeft(end));
        if (ready < 0 && errno == EINTR) continue;
        // poll returns 0 only on the time-out, which gets its own error code; other failures are
        // reported as a reset.
        if (ready <= 0) {
            SetLastError(ready == 0 ? ERROR_INTERNET_TIMEOUT : ERROR_INTERNET_CONNECTION_RESET);
            return -1;
        }
        char buffer[4096];
        ssize_t n = recv(r->socket, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetLastError(ERROR_INTERNET_CONNECTION_RESET);
            return -1;
        }
        // On a close n is 0, so nothing is added and 0 is returned without setting an error. Each
        // caller decides whether a close is a normal end or a cut.
        r->pending.insert(r->pending.end(), buffer, buffer + n);
        return long(n);
    }
}

size_t Pending(const InternetHandle* r) { return r->pending.size() - r->pendingAt; }

// One line ending in LF (its CR, if any, dropped), at most limit bytes; false on a close, a
// longer line or an error (error set).
bool ReadLine(InternetHandle* r, std::string& line, size_t limit) {
    line.clear();
    for (;;) {
        while (Pending(r) > 0) {
            // Bytes after the LF stay pending, so body data that arrived together with the head is
            // still there for the body reader.
            char c = r->pending[r->pendingAt++];
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return true;
            }
            // The limit is tested before the byte is added, and a CR counts too: with limit 3,
            // "abc" and LF passes, but "abc", CR and LF fails at the CR.
            if (line.size() >= limit) {
                SetLastError(ERROR_HTTP_INVALID_SERVER_RESPONSE);
                return false;
            }
            line += c;
        }
        long n = ReceiveMore(r);
        // A close in the middle of a line is an error, because a line is complete only at its LF.
        if (n == 0) SetLastError(ERROR_INTERNET_CONNECTION_RESET);
        if (n <= 0) return false;
    }
}

// Header names and the chunked coding name are case-insensitive in HTTP, so "content-length" must
// match as well.
bool EqualNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::string Trimmed(const std::string& text) {
    size_t from = text.find_first_not_of(" \t");
    // Text made only of blanks gives an empty string, which ParseNumber then rejects.
    if (from == std::string::npos) return "";
    size_t to = text.find_last_not_of(" \t");
    return text.substr(from, to - from + 1);
}

// A decimal or hexadecimal number that fills the text; false for anything else or an overflow.
bool ParseNumber(const std::string& text, int base, unsigned long long& out) {
    // Sixteen hexadecimal digits just fill 64 bits, and sixteen decimal digits stay well below
    // that.
    if (text.empty() || text.size() > 16) return false;
    // strtoull alone would accept leading spaces, a sign or a "0x" prefix; checking every
    // character first refuses "-1", "+5" and "0x1F".
    for (char c : text)
        if (!(base == 16 ? isxdigit((unsigned char)c) : isdigit((unsigned char)c))) return false;
    // strtoull sets errno only on failure, so an old value must be cleared before the test.
    errno = 0;
    out = strtoull(text.c_str(), nullptr, base);
    return errno == 0;
}

// The status line and the headers; sets the body's mode.
bool ReadHead(InternetHandle* r) {
    // One budget is shared by the status line and all headers. Each line is read with what is left
    // and then deducted, so many short lines are bounded as well as one long line.
    size_t budget = kHttpMaxHeaderBytes;
    std::string line;
    if (!ReadLine(r, line, budget)) return false;
    budget -= line.size();
    // "HTTP/1.x NNN text"
    if (line.compare(0, 5, "HTTP/") != 0 || line.size() < 12 || line[8] != ' ' ||
        !isdigit((unsigned char)line[9]) || !isdigit((unsigned char)line[10]) ||
        !isdigit((unsigned char)line[11]) || (line.size() > 12 && line[12] != ' ')) {
        SetLastError(ERROR_HTTP_INVALID_SERVER_RESPONSE);
        return false;
    }
    // In "HTTP/1.1 404 Not Found" the code is at positions 9 to 11 and the text starts at 13. The
    // length and digit checks above make both substr calls valid; a line that ends after the code
    // gives an empty text.
    r->status = DWORD(std::atoi(line.substr(9, 3).c_str()));
    r->statusText = line.size() > 13 ? line.substr(13) : "";
    bool chunked = false;
    for (;;) {
        if (!ReadLine(r, line, budget)) return false;
        // The empty line ends the head; what follows it in the buffer belongs to the body.
        if (line.empty()) break;
        budget -= line.size();
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            SetLastError(ERROR_HTTP_INVALID_SERVER_RESPONSE);
            return false;
        }
        std::string name = Trimmed(line.substr(0, colon));
        std::string value = Trimmed(line.substr(colon + 1));
        if (EqualNoCase(name, "Content-Length")) {
            unsigned long long length = 0;
            // A repeated Content-Length is accepted only if it states the same number, since two
            // different lengths would leave the body's end undecided.
            if (!ParseNumber(value, 10, length) || (r->hasLength && length != r->length)) {
                SetLastError(ERROR_HTTP_INVALID_SERVER_RESPONSE);
                return false;
            }
            r->hasLength = true;
            r->length = length;
        } else if (EqualNoCase(name, "Transfer-Encoding")) {
            // The last coding must be chunked; no other coding is understood.
            if (!EqualNoCase(value, "chunked")) {
                // A value such as "gzip, chunked" is refused too, because the whole value must be
                // the one coding that the reader can undo.
                SetLastError(ERROR_HTTP_INVALID_SERVER_RESPONSE);
                return false;
            }
            chunked = true;
        }
    }
    // No body for 1xx, 204 and 304; chunked wins over a length; else the length; else the close.
    if ((r->status >= 100 && r->status < 200) || r->status == 204 || r->status == 304) {
        r->mode = BodyMode::None;
        r->finished = true;
    } else if (chunked) {
        // left stays 0, which makes the first read fetch a chunk-size line before any data.
        r->mode = BodyMode::Chunked;
    } else if (r->hasLength) {
        r->mode = BodyMode::Length;
        r->left = r->length;
        // An empty body ends here; otherwise the first read would wait for bytes that never come.
        r->finished = r->length == 0;
    } else {
        r->mode = BodyMode::UntilClose;
    }
    return true;
}

// Moves up to want bytes of pending data to out.
DWORD TakePending(InternetHandle* r, char* out, unsigned long long want) {
    size_t n = Pending(r);
    if (n > want) n = size_t(want);
    std::memcpy(out, r->pending.data() + r->pendingAt, n);
    r->pendingAt += n;
    // The callers pass a want that fits a DWORD, so the count is not shortened by the cast.
    return DWORD(n);
}

// A cut body: this read and every later one fail.
BOOL BodyCut(InternetHandle* r) {
    r->broken = true;
    // Replaces the error set by the failed read, so a time-out inside chunk framing is also
    // reported as a reset.
    SetLastError(ERROR_INTERNET_CONNECTION_RESET);
    return FALSE;
}

// Bytes of a body of known size (the whole body, or the current chunk), at most want.
BOOL ReadCounted(InternetHandle* r, char* out, DWORD want, DWORD& got) {
    // With want 1000 and left 300 the limit is 300, so a read never runs into the next chunk's
    // framing.
    unsigned long long limit = want < r->left ? want : r->left;
    // The socket is waited on only when nothing is pending. A read may therefore return fewer
    // bytes than asked for, but at least one on success, as want and left are both above 0 here.
    if (Pending(r) == 0) {
        long n = ReceiveMore(r);
        // Bytes are still owed at this point, so a close means a cut body. An error or time-out
        // returns without marking the handle broken, and a later read can carry on from the same
        // count.
        if (n == 0) return BodyCut(r);
        if (n < 0) return FALSE;
    }
    got = TakePending(r, out, limit);
    r->left -= got;
    return TRUE;
}

// Reads the next chunk-size line (after the CRLF of the chunk before it); at the last chunk
// skips the trailer and marks the end.
BOOL NextChunk(InternetHandle* r) {
    std::string line;
    // The line end after a chunk's data is consumed only when the next chunk is wanted, so the
    // caller gets the data without waiting for it. Any text on that line means that size and data
    // do not match.
    if (r->chunkOpen) {
        if (!ReadLine(r, line, kHttpMaxChunkLine)) return BodyCut(r);
        if (!line.empty()) {
            SetLastError(ERROR_HTTP_INVALID_SERVER_RESPONSE);
            r->broken = true;
            return FALSE;
        }
        r->chunkOpen = false;
    }
    // A failed line read breaks the handle for good, because part of the line may already have
    // been taken and reading could not resume at the right place.
    if (!ReadLine(r, line, kHttpMaxChunkLine)) return BodyCut(r);
    // Extensions after a semicolon are ignored: "1A;name=x" gives "1A", a chunk of 26 bytes.
    // Without a semicolon the whole line is used.
    std::string size = Trimmed(line.substr(0, line.find(';')));
    unsigned long long length = 0;
    if (!ParseNumber(size, 16, length)) {
        SetLastError(ERROR_HTTP_INVALID_SERVER_RESPONSE);
        r->broken = true;
        return FALSE;
    }
    if (length == 0) {
        // Trailer lines are read and discarded up to the empty line, under a budget of their own
        // like that of the head.
        size_t budget = kHttpMaxHeaderBytes;
        do {
            if (!ReadLine(r, line, budget)) return BodyCut(r);
            budget -= line.size();
        } while (!line.empty());
        r->finished = true;
        return TRUE;
    }
    // From here until the next call left counts down the chunk's data, and chunkOpen records that
    // its line end is still to be read.
    r->left = length;
    r->chunkOpen = true;
    return TRUE;
}

} // namespace

// ---- the calls

DWORD InternetAttemptConnect(DWORD) { return ERROR_SUCCESS; }

HINTERNET InternetOpenA(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR, LPCSTR, DWORD) {
    // Both accepted access types lead to the same direct connection; any type that would need a
    // proxy is refused.
    if (dwAccessType != INTERNET_OPEN_TYPE_PRECONFIG && dwAccessType != INTERNET_OPEN_TYPE_DIRECT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    InternetHandle* session = NewHandle(HandleKind::Session);
    session->agent = lpszAgent ? lpszAgent : "";
    return session;
}

HINTERNET InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort, LPCSTR,
                           LPCSTR, DWORD dwService, DWORD, DWORD_PTR) {
    InternetHandle* session = FindHandle(hInternet, HandleKind::Session);
    if (!session) return nullptr;
    // No network traffic happens in this call. The host is only stored, so a wrong name shows up
    // when the request is sent.
    if (dwService != INTERNET_SERVICE_HTTP) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (!lpszServerName || !*lpszServerName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string agent = session->agent;
    InternetHandle* connection = NewHandle(HandleKind::Connection);
    connection->agent = agent;
    connection->host = lpszServerName;
    // Port 0 stands for "not given" and becomes 80.
    connection->port = nServerPort == INTERNET_INVALID_PORT_NUMBER ? INTERNET_DEFAULT_HTTP_PORT : nServerPort;
    return connection;
}

HINTERNET HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName, LPCSTR, LPCSTR,
                           LPCSTR* lplpszAcceptTypes, DWORD, DWORD_PTR) {
    InternetHandle* connection = FindHandle(hConnect, HandleKind::Connection);
    if (!connection) return nullptr;
    // A null verb means GET. The comparison is case-sensitive, so "get" is refused.
    if (lpszVerb && std::strcmp(lpszVerb, "GET") != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    std::string path = lpszObjectName && *lpszObjectName ? lpszObjectName : "/";
    // A path with a line break or a space would change the request line.
    if (path.find_first_of(" \r\n") != std::string::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string accept;
    // The array ends with a null pointer, and a null array means no Accept header. The entries
    // "text/html" and "image/png" become "text/html, image/png".
    for (LPCSTR* type = lplpszAcceptTypes; type && *type; ++type) {
        if (!accept.empty()) accept += ", ";
        accept += *type;
    }
    std::string agent = connection->agent, host = connection->host;
    INTERNET_PORT port = connection->port;
    InternetHandle* request = NewHandle(HandleKind::Request);
    request->agent = agent;
    request->host = host;
    request->port = port;
    request->path = path;
    request->accept = accept;
    return request;
}

BOOL HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional,
                      DWORD dwOptionalLength) {
    InternetHandle* r = FindHandle(hRequest, HandleKind::Request);
    if (!r) return FALSE;
    // A second send would mix two answers in the same buffer and body state, so a new request
    // handle is needed for each attempt.
    if (r->sent) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    if (lpOptional && dwOptionalLength) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // A length of -1 means that the headers end at their NUL. Trailing line breaks are stripped
    // because one is added back below; a doubled one would end the head early.
    std::string extra;
    if (lpszHeaders) extra = dwHeadersLength == DWORD(-1) ? std::string(lpszHeaders)
                                                          : std::string(lpszHeaders, dwHeadersLength);
    while (!extra.empty() && (extra.back() == '\n' || extra.back() == '\r')) extra.pop_back();
    r->sent = true;

    std::string text = "GET " + r->path + " HTTP/1.1\r\nHost: " + r->host;
    // The port appears in the Host header only when it is not the default: port 8080 adds ":8080",
    // port 80 adds nothing.
    if (r->port != INTERNET_DEFAULT_HTTP_PORT) text += ":" + std::to_string(r->port);
    text += "\r\n";
    if (!r->agent.empty()) text += "User-Agent: " + r->agent + "\r\n";
    if (!r->accept.empty()) text += "Accept: " + r->accept + "\r\n";
    // One request per connection: the server ends its answer with the close when it has no length.
    text += "Connection: close\r\n";
    if (!extra.empty()) text += extra + "\r\n";
    text += "\r\n";

    r->socket = ConnectTo(r->host, r->port);
    if (r->socket < 0) return FALSE;
    // After a failure here the socket stays with the handle and is closed along with it.
    if (!SendAll(r->socket, text)) return FALSE;
    // answered is what opens the query and read calls; it stays false if the head is cut or
    // malformed.
    r->answered = ReadHead(r);
    return r->answered ? TRUE : FALSE;
}

BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer, LPDWORD lpdwBufferLength, LPDWORD) {
    InternetHandle* r = FindHandle(hRequest, HandleKind::Request);
    if (!r) return FALSE;
    if (!r->answered) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    if (!lpdwBufferLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The flag only selects the output form, so it is removed before the item is compared.
    DWORD level = dwInfoLevel & ~HTTP_QUERY_FLAG_NUMBER;
    bool number = (dwInfoLevel & HTTP_QUERY_FLAG_NUMBER) != 0;
    std::string text;
    unsigned long long value = 0;
    if (level == HTTP_QUERY_STATUS_CODE) {
        value = r->status;
        text = std::to_string(r->status);
    } else if (level == HTTP_QUERY_STATUS_TEXT && !number) {
        text = r->statusText;
    } else if (level == HTTP_QUERY_CONTENT_LENGTH && r->hasLength && (!number || r->length <= 0xffffffffull)) {
        value = r->length;
        text = std::to_string(r->length);
    } else {
        // Also reached when the status text is asked for as a number, when the answer had no
        // Content-Length, or when a length asked for as a number does not fit 32 bits.
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    if (number) {
        // A null or too small buffer fails but reports the size needed, so a caller can ask first
        // and allocate afterwards.
        if (!lpBuffer || *lpdwBufferLength < sizeof(DWORD)) {
            *lpdwBufferLength = sizeof(DWORD);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        DWORD out = DWORD(value);
        std::memcpy(lpBuffer, &out, sizeof out);
        *lpdwBufferLength = sizeof(DWORD);
        return TRUE;
    }
    // The size needed includes the NUL, while the length returned on success does not: for status
    // 200 a failed call reports 4 and a successful one 3.
    if (!lpBuffer || *lpdwBufferLength < text.size() + 1) {
        *lpdwBufferLength = DWORD(text.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(lpBuffer, text.c_str(), text.size() + 1);
    *lpdwBufferLength = DWORD(text.size());
    return TRUE;
}

BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead, LPDWORD lpdwNumberOfBytesRead) {
    InternetHandle* r = FindHandle(hFile, HandleKind::Request);
    if (!r) return FALSE;
    if (!lpdwNumberOfBytesRead || (!lpBuffer && dwNumberOfBytesToRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpdwNumberOfBytesRead = 0;
    if (!r->answered) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    if (r->broken) {
        SetLastError(ERROR_INTERNET_CONNECTION_RESET);
        return FALSE;
    }
    // Success with 0 bytes read is the end-of-body signal, and it repeats on each later call.
    // Asking for 0 bytes gives the same result without touching the socket.
    if (r->finished || dwNumberOfBytesToRead == 0) return TRUE;
    char* out = static_cast<char*>(lpBuffer);
    DWORD got = 0;
    switch (r->mode) {
    case BodyMode::None:
        return TRUE;
    case BodyMode::Length:
        if (!ReadCounted(r, out, dwNumberOfBytesToRead, got)) return FALSE;
        // Marking the end as soon as the count is used up lets the next read return at once
        // instead of waiting on the socket.
        if (r->left == 0) r->finished = true;
        break;
    case BodyMode::Chunked:
        // The current chunk is used up, or none has been read yet. One call returns data from a
        // single chunk, so small chunks give short reads even when more was asked for.
        if (r->left == 0) {
            if (!NextChunk(r)) return FALSE;
            if (r->finished) return TRUE;
        }
        if (!ReadCounted(r, out, dwNumberOfBytesToRead, got)) return FALSE;
        break;
    case BodyMode::UntilClose:
        if (Pending(r) == 0) {
            long n = ReceiveMore(r);
            if (n < 0) return FALSE;
            // Without a length or chunks the close is the only end mark, so here it counts as
            // success.
            if (n == 0) {
                r->finished = true;
                return TRUE;
            }
        }
        got = TakePending(r, out, dwNumberOfBytesToRead);
        break;
    }
    *lpdwNumberOfBytesRead = got;
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET hInternet) {
    InternetHandle* handle = nullptr;
    {
        std::lock_guard<std::mutex> hold(s_handleLock);
        auto it = s_handles.find(static_cast<InternetHandle*>(hInternet));
        if (it == s_handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        handle = *it;
        // Taking the handle out of the set under the lock means that only one of two competing
        // closes finds it; the other gets ERROR_INVALID_HANDLE.
        s_handles.erase(it);
    }
    // Sessions, connections and unsent requests still hold -1 and have nothing to close.
    if (handle->socket >= 0) close(handle->socket);
    delete handle;
    return TRUE;
}
