// A load run of the stand-in servers, by hand (minutes; not part of the tests): thousands of
// clients at once, spread over loopback addresses, each connecting, shaking hands, making an
// account, logging in and sending ten requests, with the real password hashing; the time of each
// step (p50, p99), the servers' peak memory and descriptors, and how the time goes with the
// worker threads. Then the same run killed with SIGKILL half-way and the servers started again:
// every account a client was told about must be there. Last, the cost of a flood of small
// messages per MB and a login storm's delay to another client.
// Usage: bench_servers_load [--clients N] [--scaling-clients N] [--workers LIST] [--iterations N]
#define OPENSSL_SUPPRESS_DEPRECATED
#include "online_sdk/message_names.h"
#include "online_sdk/wire_constants.h"
#include "servers/server_wire.h"

#include <openssl/bn.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- the servers' process

struct Servers {
    pid_t pid = -1;
    std::map<std::string, uint16_t> ports;

    bool Start(const std::string& db, int workers, int iterations) {
        std::string log = db + ".log";
        std::vector<std::string> args = {"/bin/sh",
                                         "-c",
                                         "exec \"$0\" \"$@\" 2>>\"" + log + "\"",
                                         LEXADORE_BINARY_DIR "/dist/lexadore_servers",
                                         "--db",
                                         db,
                                         "--router",
                                         "0",
                                         "--wait-module",
                                         "0",
                                         "--lobby",
                                         "1=0",
                                         "--proxy",
                                         "0",
                                         "--services",
                                         "0",
                                         "--workers",
                                         std::to_string(workers),
                                         "--pbkdf2-iterations",
                                         std::to_string(iterations),
                                         "--log-level",
                                         "warn"};
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        FILE* in = fdopen(out[0], "r");
        char line[256];
        bool ready = false;
        while (pid > 0 && std::fgets(line, sizeof line, in)) {
            if (std::strncmp(line, "ready", 5) == 0) {
                ready = true;
                break;
            }
            char role[64], host[64];
            unsigned port = 0;
            if (std::sscanf(line, "listening %63s %63s %u", role, host, &port) == 3)
                ports[role] = uint16_t(port);
        }
        std::fclose(in);
        return ready;
    }
    int Stop(int signal) {
        if (pid <= 0) return -1;
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    // resident memory now and at its peak (kB), open descriptors
    void Sample(long& rssKb, long& peakKb, long& descriptors) const {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) rssKb = std::atol(line.c_str() + 6);
            if (line.rfind("VmHWM:", 0) == 0) peakKb = std::atol(line.c_str() + 6);
        }
        descriptors = 0;
        DIR* fds = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
        if (!fds) return;
        while (dirent* e = readdir(fds)) descriptors += e->d_name[0] != '.';
        closedir(fds);
    }
};

// ---- the clients

RSA* g_key = nullptr;
Bytes g_record;

void MakeKey() {
    BIGNUM* e = BN_new();
    BN_set_word(e, 65537);
    g_key = RSA_new();
    RSA_generate_key_ex(g_key, 512, e, nullptr);
    BN_free(e);
    const BIGNUM *n = nullptr, *exponent = nullptr;
    RSA_get0_key(g_key, &n, &exponent, nullptr);
    g_record.assign(kPublicKeyRecordSize, 0);
    uint32_t bits = uint32_t(BN_num_bits(n));
    for (int i = 0; i < 4; i++) g_record[size_t(i)] = uint8_t(bits >> (8 * i));
    BN_bn2binpad(n, g_record.data() + 4, 128);
    BN_bn2binpad(exponent, g_record.data() + 132, 128);
}

Bytes PublicKeyMessage() {
    clDataList inner, body;
    inner.AddNumber(kSecureKeyFormat);
    inner.AddNumber(int32_t(g_record.size()));
    inner.AddBinary(g_record.data(), g_record.size());
    body.AddNumber(kSecurePublicKey);
    body.AddList(inner);
    return WriteFrame(kSecureMessage, body);
}

bool Answers(const Frame& f, uint8_t type) {
    const clDataBin* answered = nullptr;
    return (f.type == PWSUCCESS || f.type == PWFAIL) && f.body.GetBinaryItem(0, answered) &&
           answered->Size() == 1 && answered->data()[0] == type;
}

bool TakeSessionKey(const Frame& f, SessionCipher& cipher) {
    clDataList* inner = nullptr;
    const clDataBin* encrypted = nullptr;
    uint8_t key[128];
    if (!f.body.GetListItem(1, inner) || !inner->GetBinaryItem(2, encrypted)) return false;
    int length =
        RSA_private_decrypt(int(encrypted->Size()), encrypted->data(), key, g_key, RSA_PKCS1_PADDING);
    if (length != int(kSessionKeySize)) return false;
    cipher.SetKey(key, size_t(length));
    return true;
}

Bytes LoginMessage(const std::string& user, const std::string& password, const SessionCipher& cipher) {
    clDataList body;
    body.AddString(user.c_str());
    body.AddString(password.c_str());
    body.AddString("LEXADORE2005PC1.0");
    const uint8_t flag = 0;
    body.AddBinary(&flag, 1);
    return WriteFrame(LOGIN, body, &cipher);
}

Bytes NewUserMessage(const std::string& user, const std::string& password, const SessionCipher& cipher) {
    clDataList body;
    for (const std::string& t : {std::string("LEXADORE2005PC1.0"), user, password, std::string("a"),
                                 std::string("b"), std::string("c"), std::string("d")})
        body.AddString(t.c_str());
    return WriteFrame(NEWUSERREQUEST, body, &cipher);
}

Bytes ServiceRequest(int i) {
    clDataList which, join;
    which.AddString(("service" + std::to_string(i)).c_str());
    which.AddNumber(i);
    which.AddNumber(0);
    join.AddNumber(kServiceJoin);
    join.AddList(which);
    return WriteFrame(kProxyRelayMessage, join);
}

int Connect(uint16_t port, const std::string& from) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
        close(fd);
        return -1;
    }
    return fd;
}

// The client's address: ten clients on each of 127.2.x.y.
std::string AddressOf(int client) {
    int a = client / 10;
    return "127.2." + std::to_string(a / 250) + "." + std::to_string(a % 250 + 1);
}

enum Step { CONNECT, HANDSHAKE, ACCOUNT, LOGIN_STEP, REQUESTS, DONE, FAILED };
const char* const kStepNames[] = {"connect", "handshake", "account", "login", "ten requests"};

struct Client {
    int fd = -1;
    Step step = CONNECT;
    double stepStart = 0;
    Bytes in, out;
    size_t outStart = 0;
    SessionCipher cipher;
    int answers = 0;
    std::string name;
};

struct RunResult {
    std::vector<double> times[5];
    int done = 0, failed = 0;
    double totalMs = 0;
    long peakKb = 0, peakDescriptors = 0;
    std::vector<std::string> confirmed; // accounts the servers said were made
};

void Flush(Client& c) {
    while (c.outStart < c.out.size()) {
        ssize_t n = send(c.fd, c.out.data() + c.outStart, c.out.size() - c.outStart, MSG_NOSIGNAL);
        if (n <= 0) break;
        c.outStart += size_t(n);
    }
    if (c.outStart == c.out.size()) {
        c.out.clear();
        c.outStart = 0;
    }
}

void Queue(Client& c, const Bytes& bytes) {
    c.out.insert(c.out.end(), bytes.begin(), bytes.end());
    Flush(c);
}

void Advance(Client& c, RunResult& result, Step next) {
    double now = NowMs();
    result.times[c.step].push_back(now - c.stepStart);
    c.step = next;
    c.stepStart = now;
}

// Reads what came and moves the client on; false once it failed.
void OnMessage(Client& c, const Frame& f, RunResult& result) {
    const std::string password = "load-pass-7";
    if (c.step == HANDSHAKE && f.type == kSecureMessage) {
        if (!TakeSessionKey(f, c.cipher)) {
            c.step = FAILED;
            return;
        }
        Advance(c, result, ACCOUNT);
        Queue(c, NewUserMessage(c.name, password, c.cipher));
    } else if (c.step == ACCOUNT && Answers(f, NEWUSERREQUEST)) {
        if (f.type != PWSUCCESS) {
            c.step = FAILED;
            return;
        }
        result.confirmed.push_back(c.name);
        Advance(c, result, LOGIN_STEP);
        Queue(c, LoginMessage(c.name, password, c.cipher));
    } else if (c.step == LOGIN_STEP && Answers(f, LOGIN)) {
        if (f.type != PWSUCCESS) {
            c.step = FAILED;
            return;
        }
        Advance(c, result, REQUESTS);
        Bytes all;
        for (int i = 0; i < 10; i++) {
            Bytes one = ServiceRequest(i);
            all.insert(all.end(), one.begin(), one.end());
        }
        Queue(c, all);
    } else if (c.step == REQUESTS && f.type == kProxyRelayMessage) {
        if (++c.answers == 10) Advance(c, result, DONE);
    }
}

// killAfter > 0: the servers get SIGKILL once that many accounts were confirmed.
RunResult RunClients(Servers& servers, int count, const std::string& prefix, int killAfter) {
    RunResult result;
    uint16_t port = servers.ports["router"];
    int epoll = epoll_create1(EPOLL_CLOEXEC);
    std::vector<Client> clients(static_cast<size_t>(count));
    double start = NowMs();
    for (int i = 0; i < count; i++) {
        Client& c = clients[size_t(i)];
        c.name = prefix + std::to_string(i);
        c.stepStart = NowMs();
        c.fd = Connect(port, AddressOf(i));
        if (c.fd < 0) {
            c.step = FAILED;
            continue;
        }
        epoll_event e{};
        e.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP;
        e.data.u32 = uint32_t(i);
        epoll_ctl(epoll, EPOLL_CTL_ADD, c.fd, &e);
    }
    int active = count;
    double lastSample = 0, deadline = start + 900000;
    std::vector<epoll_event> events(1024);
    while (active > 0 && NowMs() < deadline) {
        int n = epoll_wait(epoll, events.data(), int(events.size()), 50);
        for (int k = 0; k < n; k++) {
            Client& c = clients[events[size_t(k)].data.u32];
            if (c.step == DONE || c.step == FAILED) continue;
            if (c.step == CONNECT && (events[size_t(k)].events & EPOLLOUT)) {
                int error = 0;
                socklen_t length = sizeof error;
                getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &length);
                if (error) {
                    c.step = FAILED;
                } else {
                    Advance(c, result, HANDSHAKE);
                    Queue(c, PublicKeyMessage());
                    epoll_event e{};
                    e.events = EPOLLIN | EPOLLRDHUP;
                    e.data.u32 = events[size_t(k)].data.u32;
                    epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &e);
                }
            }
            uint8_t chunk[16384];
            for (;;) {
                ssize_t got = recv(c.fd, chunk, sizeof chunk, 0);
                if (got > 0) {
                    c.in.insert(c.in.end(), chunk, chunk + got);
                    continue;
                }
                if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                    c.step = c.step == DONE ? DONE : FAILED;
                break;
            }
            Frame f;
            while (c.step != FAILED && ReadFrame(c.in, c.cipher, f) == ReadResult::Message)
                OnMessage(c, f, result);
            Flush(c);
            if (c.step == DONE || c.step == FAILED) {
                close(c.fd);
                active--;
                (c.step == DONE ? result.done : result.failed)++;
            }
        }
        if (NowMs() - lastSample > 100 && servers.pid > 0) {
            long rss = 0, peak = 0, fds = 0;
            servers.Sample(rss, peak, fds);
            result.peakKb = std::max(result.peakKb, peak);
            result.peakDescriptors = std::max(result.peakDescriptors, fds);
            lastSample = NowMs();
        }
        if (killAfter > 0 && servers.pid > 0 && int(result.confirmed.size()) >= killAfter) {
            servers.Stop(SIGKILL);
            break;
        }
    }
    result.totalMs = NowMs() - start;
    for (Client& c : clients)
        if (c.fd >= 0 && c.step != DONE && c.step != FAILED) close(c.fd);
    close(epoll);
    return result;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void Report(const char* title, const RunResult& r) {
    std::printf("%s: %d done, %d failed, %.1f s, servers' peak %ld MB resident, %ld descriptors\n", title,
                r.done, r.failed, r.totalMs / 1000, r.peakKb / 1024, r.peakDescriptors);
    for (int s = 0; s < 5; s++)
        std::printf("  %-13s p50 %9.1f ms   p99 %9.1f ms   (%zu)\n", kStepNames[s],
                    Percentile(r.times[s], 0.5), Percentile(r.times[s], 0.99), r.times[s].size());
    std::fflush(stdout);
}

std::string TempDb(const char* name) {
    char pattern[] = "/tmp/lexadore_load_XXXXXX";
    char* folder = mkdtemp(pattern);
    return std::string(folder ? folder : "/tmp") + "/" + name;
}

// ---- a flood and a storm against another client

struct Probe {
    int fd = -1;
    SessionCipher cipher;
    Bytes in;
    // Waits for a message that the test picks; the time in ms, or -1.
    template <class Picks>
    double Wait(Picks picks, double limitMs = 120000) {
        double start = NowMs();
        while (NowMs() - start < limitMs) {
            pollfd item{fd, POLLIN, 0};
            poll(&item, 1, 10);
            uint8_t chunk[65536];
            ssize_t n;
            while ((n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0)
                in.insert(in.end(), chunk, chunk + n);
            if (n == 0) return -1;
            Frame f;
            while (ReadFrame(in, cipher, f) == ReadResult::Message)
                if (picks(f)) return NowMs() - start;
        }
        return -1;
    }
    void SendAll(const Bytes& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += size_t(n);
            } else {
                pollfd item{fd, POLLOUT, 0};
                poll(&item, 1, 10);
            }
        }
    }
};

void Open(Probe& p, uint16_t port, const std::string& from) {
    p.fd = Connect(port, from);
    pollfd item{p.fd, POLLOUT, 0};
    poll(&item, 1, 5000);
}

bool Handshake(Probe& p) {
    p.SendAll(PublicKeyMessage());
    bool ok = false;
    p.Wait([&](const Frame& f) { return f.type == kSecureMessage && (ok = TakeSessionKey(f, p.cipher)); });
    return ok;
}

Bytes LobbyRequest() {
    clDataList fields, body;
    fields.AddNumber(1);
    body.AddNumber(LB_ROOMJOIN);
    body.AddList(fields);
    return WriteFrame(LOBBY_MSG, body);
}

void FloodCost(Servers& servers) {
    uint16_t lobby = servers.ports["lobby-1"];
    for (int mb : {1, 2, 4}) {
        // 7-byte game messages, no handshake, one write; then one request whose answer comes after them all
        Bytes flood;
        const uint8_t game[7] = {0x00, 0x00, 0x07, 0x40, 0x01, 0x42, 0x00};
        while (flood.size() < size_t(mb) << 20) flood.insert(flood.end(), game, game + 7);
        Bytes last = LobbyRequest();
        flood.insert(flood.end(), last.begin(), last.end());
        Probe flooder, other;
        Open(flooder, lobby, "127.3.0.1");
        Open(other, lobby, "127.3.0.2");
        double start = NowMs();
        std::thread sender([&] { flooder.SendAll(flood); });
        // another client's request, sent while the flood is being read
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        double asked = NowMs();
        other.SendAll(LobbyRequest());
        double otherMs = other.Wait([](const Frame& f) { return f.type == LOBBY_MSG; });
        (void)asked;
        double floodMs = flooder.Wait([](const Frame& f) { return f.type == LOBBY_MSG; });
        sender.join();
        double total = floodMs >= 0 ? NowMs() - start : -1;
        std::printf(
            "flood %d MB of 7-byte messages: read in %.1f ms (%.1f ms per MB); another client answered "
            "in %.2f ms meanwhile\n",
            mb, total, total / mb, otherMs);
        close(flooder.fd);
        close(other.fd);
    }
}

void StormDelay(Servers& servers) {
    uint16_t router = servers.ports["router"];
    // the target and a bystander, each with an account
    Probe target, bystander, storm, second;
    Open(target, router, "127.4.0.1");
    Open(bystander, router, "127.4.0.2");
    if (!Handshake(target) || !Handshake(bystander)) return;
    target.SendAll(NewUserMessage("StormTarget", "right-pass-1", target.cipher));
    target.Wait([](const Frame& f) { return Answers(f, NEWUSERREQUEST); });
    bystander.SendAll(NewUserMessage("Bystander", "right-pass-2", bystander.cipher));
    bystander.Wait([](const Frame& f) { return Answers(f, NEWUSERREQUEST); });
    bystander.SendAll(LoginMessage("Bystander", "right-pass-2", bystander.cipher));
    bystander.Wait([](const Frame& f) { return Answers(f, LOGIN); });
    // 100 wrong logins in one write
    Open(storm, router, "127.4.0.3");
    if (!Handshake(storm)) return;
    Bytes all;
    for (int i = 0; i < 100; i++) {
        Bytes one = LoginMessage("StormTarget", "wrong-" + std::to_string(i), storm.cipher);
        all.insert(all.end(), one.begin(), one.end());
    }
    double start = NowMs();
    storm.SendAll(all);
    bystander.SendAll(ServiceRequest(1));
    double requestMs = bystander.Wait([](const Frame& f) { return f.type == kProxyRelayMessage; });
    Open(second, router, "127.4.0.4");
    Handshake(second);
    double loginStart = NowMs();
    second.SendAll(LoginMessage("Bystander", "right-pass-2", second.cipher));
    second.Wait([](const Frame& f) { return Answers(f, LOGIN); });
    double loginMs = NowMs() - loginStart;
    int answers = 0;
    std::map<uint32_t, int> codes;
    storm.Wait(
        [&](const Frame& f) {
            if (!Answers(f, LOGIN)) return false;
            clDataList* items = nullptr;
            uint8_t code[4] = {0, 0, 0, 0};
            if (f.body.GetListItem(1, items)) items->GetBytes(0, code, 4);
            codes[uint32_t(code[0]) | (uint32_t(code[1]) << 8)]++;
            return ++answers == 100;
        },
        600000);
    double stormMs = NowMs() - start;
    std::printf("storm of 100 wrong logins in one write: all answered in %.1f ms (", stormMs);
    for (auto& c : codes) std::printf(" %d x code %u", c.second, c.first);
    std::printf(" ); meanwhile another client's request answered in %.2f ms and a login in %.1f ms\n",
                requestMs, loginMs);
    close(target.fd);
    close(bystander.fd);
    close(storm.fd);
    close(second.fd);
}

} // namespace

int main(int argc, char** argv) {
    int clients = 5000, scalingClients = 200, iterations = 100000;
    std::vector<int> workers = {1, 2, 4, 8};
    int mainWorkers = 8;
    // The brief run CI gives every benchmark (--benchmark_min_time=...) takes a small load of the
    // same steps.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind("--benchmark_min_time", 0) == 0) {
            clients = 50;
            scalingClients = 20;
            iterations = 1000;
            workers = {1, 2};
            mainWorkers = 2;
        }
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i], value = argv[i + 1];
        if (option == "--clients") clients = std::atoi(value.c_str());
        if (option == "--scaling-clients") scalingClients = std::atoi(value.c_str());
        if (option == "--iterations") iterations = std::atoi(value.c_str());
        if (option == "--main-workers") mainWorkers = std::atoi(value.c_str());
        if (option == "--workers") {
            workers.clear();
            std::stringstream list(value);
            std::string item;
            while (std::getline(list, item, ',')) workers.push_back(std::atoi(item.c_str()));
        }
    }
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    std::signal(SIGPIPE, SIG_IGN);
    MakeKey();
    std::printf("PBKDF2 iterations %d; clients ten to an address on 127.2.0.0/16\n", iterations);

    for (int w : workers) {
        Servers s;
        if (!s.Start(TempDb("scaling.db"), w, iterations)) return 1;
        RunResult r = RunClients(s, scalingClients, "scale", 0);
        Report(("scaling: " + std::to_string(scalingClients) + " clients, " + std::to_string(w) + " workers")
                   .c_str(),
               r);
        s.Stop(SIGTERM);
    }
    {
        Servers s;
        if (!s.Start(TempDb("load.db"), mainWorkers, iterations)) return 1;
        RunResult r = RunClients(s, clients, "load", 0);
        Report((std::to_string(clients) + " clients at once, " + std::to_string(mainWorkers) + " workers")
                   .c_str(),
               r);
        FloodCost(s);
        StormDelay(s);
        int status = s.Stop(SIGTERM);
        std::printf("SIGTERM: exit status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    {
        std::string db = TempDb("killed.db");
        Servers s;
        if (!s.Start(db, mainWorkers, iterations)) return 1;
        RunResult r = RunClients(s, clients, "kill", clients / 2);
        std::printf("SIGKILL after %zu accounts confirmed (%.1f s in)\n", r.confirmed.size(),
                    r.totalMs / 1000);
        Servers again;
        if (!again.Start(db, mainWorkers, iterations)) {
            std::printf("restart failed\n");
            return 1;
        }
        sqlite3* raw = nullptr;
        sqlite3_open(db.c_str(), &raw);
        std::set<std::string> present;
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(raw, "SELECT name FROM accounts", -1, &read, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW)
            present.insert(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
        sqlite3_finalize(read);
        sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &read, nullptr);
        std::string integrity = sqlite3_step(read) == SQLITE_ROW
                                    ? reinterpret_cast<const char*>(sqlite3_column_text(read, 0))
                                    : "?";
        sqlite3_finalize(read);
        sqlite3_close(raw);
        size_t missing = 0;
        for (const std::string& name : r.confirmed) missing += present.count(name) == 0;
        std::printf(
            "after the restart: %zu accounts in the file, %zu confirmed, %zu of them missing; integrity %s\n",
            present.size(), r.confirmed.size(), missing, integrity.c_str());
        again.Stop(SIGTERM);
        if (missing) return 1;
    }
    return 0;
}
