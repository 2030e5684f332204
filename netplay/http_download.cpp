// The server-list download: address parsing, the request, the body read in small pieces, and the
// file replaced only by a whole body.
#include "netplay/http_download.h"

#include "platform/win32/path_map.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// ---- the address

bool ParseHttpUrl(const char* url, std::string& host, std::string& path) {
    // Both outputs are emptied before any check, so a refused address never leaves an earlier host
    // or path behind.
    host.clear();
    path.clear();
    if (!url || !*url) return false;
    const char* colon = std::strchr(url, ':');
    if (!colon || colon - url != 4 || std::strncmp(url, "http", 4) != 0) return false;
    if (std::strncmp(colon, "://", 3) != 0) return false;
    const char* from = colon + 3;
    const char* slash = std::strchr(from, '/');
    if (!slash || slash == from) return false;
    host.assign(from, slash);
    path = slash;
    return true;
}

// ---- the file

namespace {

// Writes the bytes to a temporary file beside the target and renames it over the target.
bool ReplaceFile(const char* filePath, const char* data, size_t size) {
    std::string target;
    if (!MapPathToHost(filePath, &target)) return false;
    std::string temporary = target + ".part";
    // O_TRUNC drops whatever an interrupted earlier run left under the same ".part" name.
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        // An error or a write of nothing ends the loop with done below size, which the next check
        // turns into a failure.
        if (n <= 0) break;
        done += size_t(n);
    }
    // The bytes are flushed before the rename, so the target's name never passes to data still
    // waiting to be written.
    bool written = done == size && fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is closed even when writing has
    // already failed.
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The whole body of the request into a buffer that grows by kHttpBufferStep; false on a read
// failure (a body cut short among them) or a body over kHttpMaxBodyBytes.
bool ReadWholeBody(HINTERNET request, char*& body, size_t& size) {
    size_t capacity = kHttpBufferStep;
    body = static_cast<char*>(std::calloc(capacity, 1));
    size = 0;
    if (!body) return false;
    for (;;) {
        // Room is kept for a full piece and one zero byte. The first 63-byte piece fills 64
        // exactly; at size 63 the need is 127, so the buffer grows to 128.
        if (size + kHttpPieceBytes + 1 > capacity) {
            if (capacity + kHttpBufferStep > kHttpMaxBodyBytes) return false;
            char* grown = static_cast<char*>(std::realloc(body, capacity + kHttpBufferStep));
            // A failed realloc leaves the old block alive and body still points to it, so the
            // caller can free it.
            if (!grown) return false;
            std::memset(grown + capacity, 0, kHttpBufferStep);
            body = grown;
            capacity += kHttpBufferStep;
        }
        DWORD got = 0;
        if (!InternetReadFile(request, body + size, kHttpPieceBytes, &got)) return false;
        // A successful read of zero bytes marks the end of the body.
        if (got == 0) return true;
        size += got;
    }
}

} // namespace

// ---- the download

bool HttpDownloadFile(const char* url, const char* filePath) {
    return HttpDownloadFileOnPort(url, filePath, INTERNET_DEFAULT_HTTP_PORT);
}

bool HttpDownloadFileOnPort(const char* url, const char* filePath, INTERNET_PORT port) {
    std::string host, path;
    if (!ParseHttpUrl(url, host, path)) return false;
    if (InternetAttemptConnect(0) != ERROR_SUCCESS) return false;
    // Session, connection and request are nested: each is opened from the one before and closed in
    // the reverse order.
    HINTERNET session = InternetOpenA(kHttpAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session) return false;
    bool done = false;
    HINTERNET connection =
        InternetConnectA(session, host.c_str(), port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (connection) {
        LPCSTR accept[] = {"*/*", nullptr};
        HINTERNET request = HttpOpenRequestA(connection, "GET", path.c_str(), nullptr, nullptr, accept,
                                             INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                                 INTERNET_FLAG_KEEP_CONNECTION,
                                             0);
        if (request) {
            char status[32] = {};
            DWORD statusLength = sizeof status;
            if (HttpSendRequestA(request, nullptr, 0, nullptr, 0) &&
                HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, status, &statusLength, nullptr) &&
                std::strcmp(status, "200") == 0) {
                char* body = nullptr;
                size_t size = 0;
                if (ReadWholeBody(request, body, size)) {
                    // The request is finished with before the disk work starts. Setting it to null
                    // keeps the shared clean-up below from closing it twice.
                    InternetCloseHandle(request);
                    request = nullptr;
                    done = ReplaceFile(filePath, body, size);
                }
                // The buffer belongs to this function even when reading failed part way; if it was
                // never allocated, free accepts the null.
                std::free(body);
            }
            if (request) InternetCloseHandle(request);
        }
        InternetCloseHandle(connection);
    }
    InternetCloseHandle(session);
    return done;
}
