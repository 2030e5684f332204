// The link between running copies of the program (instance_link.h).
//
// A request: u32 magic "LXIL", u8 operation, u16 payload length, the payload. An answer: u32 magic,
// u8 status (1 done, 0 refused), u16 payload length, the payload. Handles travel as u64.
//   find (1):          u8 has class, str class, u8 has caption, str caption -> u64 handle
//   get placement (2): u64 handle -> u32 flags, u32 show command, i32 left, top, right, bottom
//   set placement (3): u64 handle, u32 flags, u32 show command, i32 left, top, right, bottom
//   foreground (4):    u64 handle
// A "str" is u16 length + Windows-1252 bytes, as in the resource tables.
#include "platform/win32/instance_link.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/resource_format.h"
#include "platform/win32/sync.h"
#include "platform/win32/user_internal.h"

namespace user {

namespace {

// Every record in either direction starts with this value, and ReceiveRecord drops a connection
// whose first four bytes differ.
constexpr DWORD kMagic = 0x4C49584Cu; // "LXIL"
constexpr BYTE kFind = 1, kGetPlacement = 2, kSetPlacement = 3, kForeground = 4;
// Both ends enforce this. The largest request built here is a find with two full texts: 2 * (1 + 2
// + 256) = 518 bytes, so it fits.
constexpr size_t kMaxPayload = 1024;
constexpr size_t kMaxText = 256;
constexpr int kPeerTimeoutMs = 5000;  // a copy that does not answer in time is taken as gone
constexpr int kServeTimeoutMs = 2000; // a client that sends nothing in time is dropped
constexpr long kMaxCoordinate = 0x7FFF;
constexpr DWORD kMaxShowCommand = 11; // SW_FORCEMINIMIZE

// ---- records

void PutU64(CResourceWriter* w, unsigned long long v) {
    // Low half first, the order GetU64 reads back: 0x100000002 goes out as 2, then 1.
    w->U32((DWORD)v);
    w->U32((DWORD)(v >> 32));
}

bool GetU64(CResourceReader* r, unsigned long long* v) {
    DWORD lo, hi;
    if (!r->U32(&lo) || !r->U32(&hi)) return false;
    *v = ((unsigned long long)hi << 32) | lo;
    return true;
}

bool GetI32(CResourceReader* r, LONG* v) {
    DWORD d;
    if (!r->U32(&d)) return false;
    *v = (LONG)(int32_t)d;
    return true;
}

// Loops because a stream socket may hand over a record in pieces. False covers an error, an
// expired receive timeout and a peer that closed before `size` bytes came; the buffer may then be
// partly filled.
bool ReadFull(int fd, BYTE* data, size_t size) {
    while (size > 0) {
        ssize_t n = read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= (size_t)n;
    }
    return true;
}

bool WriteFull(int fd, const BYTE* data, size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a peer that has already closed into an ordinary error return; without
        // it the write could raise SIGPIPE and end the whole program.
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= (size_t)n;
    }
    return true;
}

bool SendRecord(int fd, BYTE kind, const std::vector<BYTE>& payload) {
    // Checked before anything is sent, which also keeps the cast to WORD below lossless.
    if (payload.size() > kMaxPayload) return false;
    CResourceWriter w;
    w.U32(kMagic);
    w.U8(kind);
    w.U16((WORD)payload.size());
    w.Bytes(payload);
    return WriteFull(fd, w.Data().data(), w.Data().size());
}

bool ReceiveRecord(int fd, BYTE* kind, std::vector<BYTE>* payload) {
    // The fixed head: 4 bytes of magic, 1 of operation or status, 2 of payload length.
    BYTE head[7];
    if (!ReadFull(fd, head, sizeof head)) return false;
    CResourceReader r(head, sizeof head);
    DWORD magic = 0;
    WORD length = 0;
    // The length is checked before the buffer is sized, so a peer cannot make this side allocate
    // or wait for more than kMaxPayload bytes.
    if (!r.U32(&magic) || magic != kMagic || !r.U8(kind) || !r.U16(&length) || length > kMaxPayload)
        return false;
    payload->resize(length);
    return length == 0 || ReadFull(fd, payload->data(), length);
}

void SetTimeouts(int fd, int ms) {
    // Splits milliseconds into seconds and microseconds: 2000 becomes {2, 0}, 1500 would become
    // {1, 500000}. The limit applies to each blocking read or send, and an expired one comes back
    // as an error that ReadFull and WriteFull report as false.
    timeval tv = {ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// The kernel's word on who is at the other end.
bool PeerIs(int fd, pid_t pid) {
    ucred cred = {};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred) return false;
    if (cred.uid != getuid()) return false;
    // A pid of 0 accepts any process of this user, which is what the answering side needs; the
    // asking side passes the pid from the socket's name, so another process answering under that
    // name is turned down.
    return pid == 0 || cred.pid == pid;
}

// The folder, made private to the user; empty when it is someone else's or not a folder.
std::string LinkFolder() {
    std::string folder = GetNamedObjectFolder();
    // The result is ignored because the folder usually exists already; the checks below decide
    // whether it can be used.
    mkdir(folder.c_str(), 0700);
    struct stat st;
    // lstat does not follow links, so a symbolic link in the folder's place fails the directory
    // test even if it leads to a real folder.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return std::string();
    // Any permission for group or others triggers the change: 0755 & 077 is 055, so the folder is
    // set back to 0700.
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return std::string();
    return folder;
}

// For process 4711 the name is window-4711.sock. OtherCopies takes the pid back out of this form,
// so the two must change together.
std::string SocketPath(const std::string& folder, pid_t pid) {
    return folder + "/window-" + std::to_string((long)pid) + ".sock";
}

bool MakeAddress(const std::string& path, sockaddr_un* address) {
    memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // A path that exactly fills sun_path is refused too: one byte must stay zero from the memset
    // to end the string.
    if (path.size() >= sizeof address->sun_path) return false;
    memcpy(address->sun_path, path.c_str(), path.size());
    return true;
}

// ---- the answering side

struct CServer {
    std::mutex lock;
    bool running = false;
    int listenFd = -1;
    int stopPipe[2] = {-1, -1};
    std::thread thread;
    std::string path;
};

CServer& Server() {
    // Never deleted: destroying a std::thread that is still joinable ends the program through
    // std::terminate, which a static object could do at exit if the link was not stopped.
    static auto* server = new CServer;
    return *server;
}

// The path the exit handler removes (a fixed buffer: no allocation at exit).
char s_exitPath[sizeof(sockaddr_un::sun_path)];
// True only while s_exitPath holds the path of a live socket: set after the buffer is filled,
// cleared before the socket's name is removed.
std::atomic<bool> s_exitPathSet{false};

void RemoveAtExit() {
    if (s_exitPathSet.load()) unlink(s_exitPath);
}

// One of this copy's own top-level windows, from a handle a peer sent.
HWND OwnTopLevel(unsigned long long value) {
    // The upper bound matters where pointers are 32 bits wide: a larger u64 would lose its top
    // half in the cast and might then match some other window.
    if (value == 0 || value > (unsigned long long)UINTPTR_MAX) return nullptr;
    HWND hwnd = reinterpret_cast<HWND>((uintptr_t)value);
    if (!IsWindow(hwnd) || hwnd == GetDesktopWindow()) return nullptr;
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) return nullptr;
    return hwnd;
}

// The leading byte tells "not given" from "given but empty"; the string follows in both cases.
bool ReadText(CResourceReader* r, std::string* text, bool* given) {
    BYTE has = 0;
    if (!r->U8(&has) || has > 1 || !r->Str(text) || text->size() > kMaxText) return false;
    // The text is later passed on as a C string, so an embedded zero byte would silently cut it
    // short.
    if (text->find('\0') != std::string::npos) return false;
    *given = has == 1;
    return true;
}

// Works out one request; false refuses it.
bool Answer(BYTE op, const std::vector<BYTE>& payload, std::vector<BYTE>* reply) {
    CResourceReader r(payload.data(), payload.size());
    CResourceWriter w;
    switch (op) {
    case kFind: {
        std::string className, caption;
        bool hasClass = false, hasCaption = false;
        if (!ReadText(&r, &className, &hasClass) || !ReadText(&r, &caption, &hasCaption) || r.Left() != 0)
            return false;
        // A text that was not given becomes a null pointer, which is different from an empty
        // string.
        HWND found = FindLocalWindow(nullptr, hasClass ? className.c_str() : nullptr,
                                     hasCaption ? caption.c_str() : nullptr);
        if (found == nullptr) return false;
        PutU64(&w, (unsigned long long)(uintptr_t)found);
        break;
    }
    case kGetPlacement: {
        unsigned long long value = 0;
        if (!GetU64(&r, &value) || r.Left() != 0) return false;
        HWND hwnd = OwnTopLevel(value);
        WINDOWPLACEMENT p = {};
        p.length = sizeof p;
        if (hwnd == nullptr || !GetWindowPlacement(hwnd, &p)) return false;
        w.U32(p.flags);
        w.U32(p.showCmd);
        w.U32((DWORD)p.rcNormalPosition.left);
        w.U32((DWORD)p.rcNormalPosition.top);
        w.U32((DWORD)p.rcNormalPosition.right);
        w.U32((DWORD)p.rcNormalPosition.bottom);
        break;
    }
    case kSetPlacement: {
        unsigned long long value = 0;
        WINDOWPLACEMENT p = {};
        p.length = sizeof p;
        DWORD flags = 0, show = 0;
        RECT& rc = p.rcNormalPosition;
        if (!GetU64(&r, &value) || !r.U32(&flags) || !r.U32(&show) || !GetI32(&r, &rc.left) ||
            !GetI32(&r, &rc.top) || !GetI32(&r, &rc.right) || !GetI32(&r, &rc.bottom) || r.Left() != 0)
            return false;
        // Only the show commands and a rectangle on a plausible screen.
        if (show > kMaxShowCommand) return false;
        // Accepts -32767 to 32767 for each edge. The order test that follows lets equal edges
        // through, so an empty rectangle is valid.
        for (LONG c : {rc.left, rc.top, rc.right, rc.bottom})
            if (c < -kMaxCoordinate || c > kMaxCoordinate) return false;
        if (rc.right < rc.left || rc.bottom < rc.top) return false;
        HWND hwnd = OwnTopLevel(value);
        if (hwnd == nullptr) return false;
        p.flags = flags;
        p.showCmd = show;
        // The record carries no minimized or maximized position, so both points get a fixed -1,
        // -1, as in InstanceLinkGetPlacement.
        p.ptMinPosition = POINT{-1, -1};
        p.ptMaxPosition = POINT{-1, -1};
        if (!SetWindowPlacement(hwnd, &p)) return false;
        break;
    }
    case kForeground: {
        unsigned long long value = 0;
        if (!GetU64(&r, &value) || r.Left() != 0) return false;
        HWND hwnd = OwnTopLevel(value);
        if (hwnd == nullptr || !SetForegroundWindow(hwnd)) return false;
        break;
    }
    default: return false;
    }
    *reply = w.Data();
    return true;
}

// One request per connection. A record that cannot be read gets no answer at all, while a readable
// one that Answer turns down gets status 0 with an empty payload. The caller closes the
// descriptor.
void ServeOne(int fd) {
    SetTimeouts(fd, kServeTimeoutMs);
    if (!PeerIs(fd, 0)) return; // another user: not a word
    BYTE op = 0;
    std::vector<BYTE> payload, reply;
    if (!ReceiveRecord(fd, &op, &payload)) return;
    bool done = Answer(op, payload, &reply);
    SendRecord(fd, done ? 1 : 0, done ? reply : std::vector<BYTE>());
}

// Clients are served one after another on this thread; up to the listen backlog, others wait their
// turn.
void ServeLoop(int listenFd, int stopFd) {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        // Waits without limit, so a byte in the stop pipe is what wakes an idle loop for shutdown.
        int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        // The stop pipe is looked at before the listener, so a waiting client does not delay the
        // stop.
        if (n < 0 || (fds[1].revents != 0)) return;
        if (fds[0].revents & POLLIN) {
            int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ServeOne(fd);
            close(fd);
        } else if (fds[0].revents != 0) {
            return;
        }
    }
}

// ---- the asking side

struct CRemote {
    pid_t pid = 0;
    unsigned long long handle = 0;
};

struct CProxies {
    std::mutex lock;
    std::map<uintptr_t, CRemote> byHandle;
    // Stand-in handles are 2 modulo 4; the layer's own are multiples of 4.
    uintptr_t next = 0x40000002u;
};

CProxies& Proxies() {
    static auto* proxies = new CProxies;
    return *proxies;
}

// One request to the copy `pid`; false when it is gone, refuses or answers badly.
bool Ask(pid_t pid, BYTE op, const std::vector<BYTE>& payload, std::vector<BYTE>* reply) {
    std::string folder = LinkFolder();
    if (folder.empty()) return false;
    std::string path = SocketPath(folder, pid);
    sockaddr_un address;
    if (!MakeAddress(path, &address)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    SetTimeouts(fd, kPeerTimeoutMs);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // Saved first because close may overwrite errno. The socket file is removed only if nobody
        // listens on it and the process no longer exists; a live process that merely refused keeps
        // its name.
        int error = errno;
        close(fd);
        // A copy that ended without removing its socket: the name goes.
        if (error == ECONNREFUSED && kill(pid, 0) != 0 && errno == ESRCH) unlink(path.c_str());
        return false;
    }
    BYTE status = 0;
    bool ok =
        PeerIs(fd, pid) && SendRecord(fd, op, payload) && ReceiveRecord(fd, &status, reply) && status == 1;
    close(fd);
    return ok;
}

// The other copies that have a socket in the folder.
std::vector<pid_t> OtherCopies() {
    std::vector<pid_t> pids;
    std::string folder = LinkFolder();
    if (folder.empty()) return pids;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return pids;
    while (dirent* e = readdir(dir)) {
        const char* name = e->d_name;
        if (strncmp(name, "window-", 7) != 0) continue;
        char* end = nullptr;
        long pid = strtol(name + 7, &end, 10);
        // The whole name must match: "window-.sock" has no digits and "window-12.sock.tmp" has a
        // tail, so both are skipped. This copy's own socket is left out, so a find never asks
        // itself.
        if (end == name + 7 || strcmp(end, ".sock") != 0 || pid <= 0 || pid == (long)getpid()) continue;
        pids.push_back((pid_t)pid);
    }
    closedir(dir);
    return pids;
}

// Copies the entry out under the lock, so callers can wait on the socket without holding it.
bool RemoteOf(HWND hwnd, CRemote* remote) {
    CProxies& p = Proxies();
    std::lock_guard<std::mutex> hold(p.lock);
    auto it = p.byHandle.find(reinterpret_cast<uintptr_t>(hwnd));
    if (it == p.byHandle.end()) return false;
    *remote = it->second;
    return true;
}

void PutText(CResourceWriter* w, LPCSTR text) {
    w->U8(text != nullptr ? 1 : 0);
    // Cut to the length ReadText accepts, since a longer text would have the whole request
    // refused.
    w->Str(text != nullptr ? std::string(text).substr(0, kMaxText) : std::string());
}

} // namespace

bool InstanceLinkServesByDefault() {
    const char* test = getenv("LEXADORE_TEST");
    // Only the exact value "1" turns serving off; unset, empty or "0" leaves it on.
    return test == nullptr || strcmp(test, "1") != 0;
}

// Calling it again while running changes nothing and returns true. Each failure path undoes what
// was set up before it, so a later call can start afresh.
bool InstanceLinkServe() {
    CServer& s = Server();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.running) return true;
    std::string folder = LinkFolder();
    if (folder.empty()) return false;
    std::string path = SocketPath(folder, getpid());
    sockaddr_un address;
    if (!MakeAddress(path, &address)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    unlink(path.c_str()); // left by an earlier process of the same number
    // The mode is narrowed before listen, so no connection can be made while the socket still has
    // the permissions bind gave it.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
        close(fd);
        unlink(path.c_str());
        return false;
    }
    if (pipe2(s.stopPipe, O_CLOEXEC) != 0) {
        close(fd);
        unlink(path.c_str());
        return false;
    }
    s.listenFd = fd;
    s.path = path;
    // The terminator is copied as well. It fits because MakeAddress has already refused any path
    // that would not leave room for it in a buffer of this size.
    memcpy(s_exitPath, path.c_str(), path.size() + 1);
    static std::once_flag once;
    // The link may be started and stopped repeatedly, but the exit handler is registered once and
    // looks at the flag to see if there is work.
    std::call_once(once, [] { atexit(RemoveAtExit); });
    s_exitPathSet.store(true);
    s.thread = std::thread(ServeLoop, fd, s.stopPipe[0]);
    s.running = true;
    return true;
}

// Waits for a request in progress to finish. It must not run on the serving thread, which cannot
// join itself.
void InstanceLinkStop() {
    CServer& s = Server();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.running) return;
    char stop = 1;
    (void)!write(s.stopPipe[1], &stop, 1);
    // Joined before the descriptors are closed; otherwise the loop could poll or accept on a
    // number the system had already given to another file.
    s.thread.join();
    close(s.listenFd);
    close(s.stopPipe[0]);
    close(s.stopPipe[1]);
    s_exitPathSet.store(false);
    unlink(s.path.c_str());
    s.listenFd = s.stopPipe[0] = s.stopPipe[1] = -1;
    s.running = false;
}

HWND InstanceLinkFind(LPCSTR className, LPCSTR windowName) {
    // An atom is a small number in place of a pointer, so this test must come before PutText reads
    // it as a string.
    if (className != nullptr && IS_INTRESOURCE(className)) return nullptr; // atoms are this copy's own
    CResourceWriter w;
    PutText(&w, className);
    PutText(&w, windowName);
    for (pid_t pid : OtherCopies()) {
        std::vector<BYTE> reply;
        if (!Ask(pid, kFind, w.Data(), &reply)) continue;
        CResourceReader r(reply.data(), reply.size());
        unsigned long long handle = 0;
        if (!GetU64(&r, &handle) || handle == 0 || r.Left() != 0) continue;
        CProxies& p = Proxies();
        std::lock_guard<std::mutex> hold(p.lock);
        for (auto& [proxy, remote] : p.byHandle)
            if (remote.pid == pid && remote.handle == handle) return reinterpret_cast<HWND>(proxy);
        uintptr_t proxy = p.next;
        // Steps of 4 keep the remainder at 2: 0x40000002, 0x40000006, 0x4000000A.
        p.next += 4;
        p.byHandle[proxy] = CRemote{pid, handle};
        return reinterpret_cast<HWND>(proxy);
    }
    return nullptr;
}

bool InstanceLinkIsRemote(HWND hwnd) {
    CRemote remote;
    return hwnd != nullptr && RemoteOf(hwnd, &remote);
}

// The caller's struct is written only after the full answer has been read, so a failure leaves it
// as it was. On success it is replaced whole, including `length`.
BOOL InstanceLinkGetPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    CRemote remote;
    if (placement == nullptr || !RemoteOf(hwnd, &remote)) return FALSE;
    CResourceWriter w;
    PutU64(&w, remote.handle);
    std::vector<BYTE> reply;
    if (!Ask(remote.pid, kGetPlacement, w.Data(), &reply)) return FALSE;
    CResourceReader r(reply.data(), reply.size());
    WINDOWPLACEMENT p = {};
    p.length = sizeof p;
    RECT& rc = p.rcNormalPosition;
    if (!r.U32(&p.flags) || !r.U32(&p.showCmd) || !GetI32(&r, &rc.left) || !GetI32(&r, &rc.top) ||
        !GetI32(&r, &rc.right) || !GetI32(&r, &rc.bottom) || r.Left() != 0)
        return FALSE;
    p.ptMinPosition = POINT{-1, -1};
    p.ptMaxPosition = POINT{-1, -1};
    *placement = p;
    return TRUE;
}

// Only the flags, show command and normal rectangle travel; the caller's minimized and maximized
// positions are not sent. The other copy's range checks decide, and a refusal comes back as FALSE.
BOOL InstanceLinkSetPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    CRemote remote;
    if (placement == nullptr || !RemoteOf(hwnd, &remote)) return FALSE;
    CResourceWriter w;
    PutU64(&w, remote.handle);
    w.U32(placement->flags);
    w.U32(placement->showCmd);
    w.U32((DWORD)placement->rcNormalPosition.left);
    w.U32((DWORD)placement->rcNormalPosition.top);
    w.U32((DWORD)placement->rcNormalPosition.right);
    w.U32((DWORD)placement->rcNormalPosition.bottom);
    std::vector<BYTE> reply;
    return Ask(remote.pid, kSetPlacement, w.Data(), &reply) && reply.empty() ? TRUE : FALSE;
}

BOOL InstanceLinkSetForeground(HWND hwnd) {
    CRemote remote;
    if (!RemoteOf(hwnd, &remote)) return FALSE;
    CResourceWriter w;
    PutU64(&w, remote.handle);
    std::vector<BYTE> reply;
    return Ask(remote.pid, kForeground, w.Data(), &reply) && reply.empty() ? TRUE : FALSE;
}

} // namespace user
