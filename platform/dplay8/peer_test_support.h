// Test support for the peer-session layer: messages as one-line texts, a log that waits for a
// line, and a second peer in a process of its own (dplay8_test_peer) driven over a pipe.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dplay8/dplay8.h"
#include "platform/win32/kernel_sys.h"

extern char** environ;

// ---- texts

inline std::string Hex(const void* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    for (size_t i = 0; i < size; i++) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 15]);
    }
    return text.empty() ? "-" : text;
}

inline std::vector<BYTE> FromHex(const std::string& text) {
    std::vector<BYTE> bytes;
    if (text == "-") return bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back((BYTE)std::stoul(text.substr(i, 2), nullptr, 16));
    return bytes;
}

inline std::string IdText(DWORD id) {
    char text[16];
    snprintf(text, sizeof text, "%08x", id);
    return text;
}

inline std::string GuidText(const GUID& guid) {
    char text[40];
    snprintf(text, sizeof text, "%08x%04x%04x", guid.Data1, guid.Data2, guid.Data3);
    return text + Hex(guid.Data4, 8);
}

inline GUID TextGuid(const std::string& text) {
    GUID guid = {};
    if (text.size() != 32) return guid;
    guid.Data1 = (DWORD)std::stoul(text.substr(0, 8), nullptr, 16);
    guid.Data2 = (WORD)std::stoul(text.substr(8, 4), nullptr, 16);
    guid.Data3 = (WORD)std::stoul(text.substr(12, 4), nullptr, 16);
    std::vector<BYTE> rest = FromHex(text.substr(16));
    memcpy(guid.Data4, rest.data(), 8);
    return guid;
}

inline std::string Narrow(const WCHAR* text) {
    std::string out;
    for (; text && *text; text++) out.push_back(*text < 0x80 ? (char)*text : '?');
    return out.empty() ? "-" : out;
}

inline std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

inline std::string HostComponent(IDirectPlay8Address* address) {
    char16_t host[128] = {};
    DWORD size = sizeof host, type = 0;
    if (!address || address->GetComponentByName(DPNA_KEY_HOSTNAME, host, &size, &type) != DPN_OK) return "-";
    return Narrow(reinterpret_cast<WCHAR*>(host));
}

inline DWORD PortComponent(IDirectPlay8Address* address) {
    DWORD port = 0, size = 4, type = 0;
    if (!address || address->GetComponentByName(DPNA_KEY_PORT, &port, &size, &type) != DPN_OK) return 0;
    return port;
}

// The name and flags GetPeerInfo gives, asked the way the program asks (size, then buffer).
inline std::string PeerInfoText(IDirectPlay8Peer* peer, DPNID id) {
    DWORD size = 0;
    HRESULT hr = peer->GetPeerInfo(id, nullptr, &size, 0);
    if (hr != DPNERR_BUFFERTOOSMALL) return "info=" + IdText((DWORD)hr);
    std::vector<BYTE> buffer(size);
    DPN_PLAYER_INFO* info = reinterpret_cast<DPN_PLAYER_INFO*>(buffer.data());
    info->dwSize = DPN_PLAYER_INFO_SIZE;
    hr = peer->GetPeerInfo(id, info, &size, 0);
    if (hr != DPN_OK) return "info=" + IdText((DWORD)hr);
    return "flags=" + std::to_string(info->dwPlayerFlags) + " name=" + Narrow(info->pwszName);
}

// One message as a line: "CREATE id=.. flags=.. name=..", "DESTROY id=.. reason=..",
// "RECEIVE from=.. data=..", "TERMINATE hr=.. data=..", "CONNECT hr=..", "ASYNC hr=..",
// "ENUM name=.. cur=.. max=.. host=.. port=.. instance=.. reserved=.. device=..".
inline std::string DescribeMessage(IDirectPlay8Peer* peer, DWORD id, void* message) {
    switch (id) {
    case DPN_MSGID_CREATE_PLAYER: {
        auto* m = static_cast<DPNMSG_CREATE_PLAYER*>(message);
        return "CREATE id=" + IdText(m->dpnidPlayer) + " " + PeerInfoText(peer, m->dpnidPlayer);
    }
    case DPN_MSGID_DESTROY_PLAYER: {
        auto* m = static_cast<DPNMSG_DESTROY_PLAYER*>(message);
        return "DESTROY id=" + IdText(m->dpnidPlayer) + " reason=" + std::to_string(m->dwReason);
    }
    case DPN_MSGID_RECEIVE: {
        auto* m = static_cast<DPNMSG_RECEIVE*>(message);
        return "RECEIVE from=" + IdText(m->dpnidSender) +
               " data=" + Hex(m->pReceiveData, m->dwReceiveDataSize);
    }
    case DPN_MSGID_TERMINATE_SESSION: {
        auto* m = static_cast<DPNMSG_TERMINATE_SESSION*>(message);
        return "TERMINATE hr=" + IdText((DWORD)m->hResultCode) +
               " data=" + Hex(m->pvTerminateData, m->dwTerminateDataSize);
    }
    case DPN_MSGID_CONNECT_COMPLETE: {
        auto* m = static_cast<DPNMSG_CONNECT_COMPLETE*>(message);
        return "CONNECT hr=" + IdText((DWORD)m->hResultCode);
    }
    case DPN_MSGID_ASYNC_OP_COMPLETE: {
        auto* m = static_cast<DPNMSG_ASYNC_OP_COMPLETE*>(message);
        return "ASYNC hr=" + IdText((DWORD)m->hResultCode);
    }
    case DPN_MSGID_ENUM_HOSTS_RESPONSE: {
        auto* m = static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(message);
        const DPN_APPLICATION_DESC* d = m->pApplicationDescription;
        return "ENUM name=" + Narrow(d->pwszSessionName) + " cur=" + std::to_string(d->dwCurrentPlayers) +
               " max=" + std::to_string(d->dwMaxPlayers) + " host=" + HostComponent(m->pAddressSender) +
               " port=" + std::to_string(PortComponent(m->pAddressSender)) +
               " instance=" + GuidText(d->guidInstance) +
               " reserved=" + Hex(d->pvApplicationReservedData, d->dwApplicationReservedDataSize) +
               " device=" + std::to_string(PortComponent(m->pAddressDevice));
    }
    default: return "OTHER " + IdText(id);
    }
}

// The value of "key=" in a line ("" when absent).
inline std::string Field(const std::string& line, const std::string& key) {
    std::string at = " " + key + "=";
    size_t start = line.find(at);
    if (start == std::string::npos) return "";
    start += at.size();
    size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// ---- a log of lines that a test waits on

class CLineLog {
public:
    void Add(const std::string& line) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_lines.push_back(line);
        m_changed.notify_all();
    }
    // The first line from position *from on that starts with prefix (and holds every part of
    // also), waiting up to timeoutMs of real time for it; *from moves past it. "" on time-out.
    std::string WaitFor(const std::string& prefix, size_t* from, int timeoutMs = 10000,
                        const std::vector<std::string>& also = {}) {
        std::unique_lock<std::mutex> hold(m_lock);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (size_t i = *from; i < m_lines.size(); i++) {
                if (m_lines[i].compare(0, prefix.size(), prefix) != 0) continue;
                bool all = true;
                for (const std::string& part : also) all = all && m_lines[i].find(part) != std::string::npos;
                if (!all) continue;
                *from = i + 1;
                return m_lines[i];
            }
            if (std::chrono::steady_clock::now() >= deadline) return "";
            m_changed.wait_until(hold, deadline);
        }
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lines;
    }
    size_t Size() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lines.size();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

// ---- a peer of this process that logs what its handler receives

class CLocalPeer {
public:
    CLocalPeer() {
        void* object = nullptr;
        CoCreateInstance(CLSID_DirectPlay8Peer, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay8Peer, &object);
        m_peer = static_cast<IDirectPlay8Peer*>(object);
        if (m_peer) m_peer->Initialize(this, &CLocalPeer::Handler, DPNINITIALIZE_DISABLEPARAMVAL);
    }
    ~CLocalPeer() {
        if (!m_peer) return;
        m_peer->Close(DPNCLOSE_IMMEDIATE);
        m_peer->Release();
    }
    IDirectPlay8Peer* operator->() { return m_peer; }
    IDirectPlay8Peer* Get() { return m_peer; }
    CLineLog log;
    // Receives whose first byte is this value are kept (DPNSUCCESS_PENDING); their handles and
    // data pointers are listed.
    int keepMarker = -1;
    std::mutex keptLock;
    std::vector<std::pair<DPNHANDLE, BYTE*>> kept;

private:
    static HRESULT Handler(PVOID context, DWORD id, PVOID message) {
        CLocalPeer* self = static_cast<CLocalPeer*>(context);
        self->log.Add(DescribeMessage(self->m_peer, id, message));
        if (id == DPN_MSGID_RECEIVE) {
            auto* m = static_cast<DPNMSG_RECEIVE*>(message);
            if (self->keepMarker >= 0 && m->pReceiveData[0] == self->keepMarker) {
                std::lock_guard<std::mutex> hold(self->keptLock);
                self->kept.push_back({m->hBufferHandle, m->pReceiveData});
                return DPNSUCCESS_PENDING;
            }
        }
        return DPN_OK;
    }
    IDirectPlay8Peer* m_peer = nullptr;
};

// Host and device addresses of the TCP/IP provider.
inline IDirectPlay8Address* MakeAddress(const std::string& host, DWORD port) {
    void* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DirectPlay8Address, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IDirectPlay8Address, &object)))
        return nullptr;
    IDirectPlay8Address* address = static_cast<IDirectPlay8Address*>(object);
    address->SetSP(&CLSID_DP8SP_TCPIP);
    if (!host.empty()) {
        std::u16string wide = Wide(host);
        address->AddComponent(DPNA_KEY_HOSTNAME, wide.c_str(), (DWORD)(wide.size() + 1) * 2,
                              DPNA_DATATYPE_STRING);
    }
    if (port) address->AddComponent(DPNA_KEY_PORT, &port, 4, DPNA_DATATYPE_DWORD);
    return address;
}

inline DPN_APPLICATION_DESC MakeDesc(const GUID& application) {
    DPN_APPLICATION_DESC desc = {};
    desc.dwSize = DPN_APPLICATION_DESC_SIZE;
    desc.guidApplication = application;
    return desc;
}

inline GUID NewApplicationGuid() {
    GUID guid = {};
    CoCreateGuid(&guid);
    return guid;
}

// ---- a peer in a process of its own (in the tests, which are given the helper's path)

#ifdef DPLAY8_TEST_PEER
#include <gtest/gtest.h>

// The helper program reads one command a line and answers "OK <hr> ..." for each; what its
// handler receives comes as lines of DescribeMessage. wrapper (e.g. {"ip", "netns", "exec",
// "ns1"}) goes in front of the program.
class CChildPeer {
public:
    explicit CChildPeer(const std::vector<std::string>& wrapper = {}) {
        signal(SIGPIPE, SIG_IGN); // a child that died must not end the test when it is written to
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
        std::vector<std::string> args = wrapper;
        args.push_back(DPLAY8_TEST_PEER);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
        // Writing never blocks: Send waits for room itself, with a time-out.
        fcntl(m_in, F_SETFL, fcntl(m_in, F_GETFL) | O_NONBLOCK);
        m_reader = std::thread([this] { ReadLines(); });
    }
    ~CChildPeer() {
        if (m_in >= 0) {
            Send("quit");
            close(m_in);
        }
        if (m_pid > 0) {
            // A child that does not end on its own within a while is stopped.
            for (int i = 0; i < 200; i++) {
                int status;
                if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    // A peer that crashed (a sanitizer's report, a fault) fails the test.
                    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                        ADD_FAILURE() << "the peer process ended badly (status " << status << ")";
                    m_pid = -1;
                    break;
                }
                usleep(10000);
            }
            if (m_pid > 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
        }
        if (m_reader.joinable()) m_reader.join();
        if (m_out >= 0) close(m_out);
    }
    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // Writes commands (one or more lines) without waiting for their answers; a child that takes
    // no input for timeoutMs of real time fails the test rather than holding it. false then.
    bool Send(const std::string& commands, int timeoutMs = 10000) {
        if (m_in < 0) return false;
        std::string text = commands + "\n";
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (size_t done = 0; done < text.size();) {
            ssize_t put = write(m_in, text.data() + done, text.size() - done);
            if (put > 0) {
                done += (size_t)put;
                continue;
            }
            if (put < 0 && errno != EAGAIN && errno != EINTR) return false; // the child is gone
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd one = {m_in, POLLOUT, 0};
            if (left.count() <= 0 || poll(&one, 1, (int)left.count()) == 0) {
                ADD_FAILURE() << "the peer process took no input for " << timeoutMs << " ms";
                return false;
            }
        }
        for (char c : text) m_sent += c == '\n';
        return true;
    }
    // The answer to the oldest command sent whose answer was not taken yet ("" on time-out).
    std::string Answer(int timeoutMs = 10000) {
        if (m_taken >= m_sent) return "";
        std::string answer = log.WaitFor("OK ", &m_answers, timeoutMs);
        if (!answer.empty()) m_taken++;
        return answer;
    }
    // Sends a command and waits for its own answer ("" on time-out); the answers of commands
    // sent before it are passed over (they stay in the log).
    std::string Command(const std::string& command, int timeoutMs = 10000) {
        if (!Send(command, timeoutMs)) return "";
        std::string answer;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_taken < m_sent) {
            int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                           deadline - std::chrono::steady_clock::now())
                           .count();
            answer = left > 0 ? Answer(left) : "";
            if (answer.empty()) return "";
        }
        return answer;
    }
    // Kills the process now (a crash, as far as the other peers can tell).
    void Kill() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    // The exit status once the program has ended (after "quit"), -1 if it did not end normally.
    int Wait() {
        if (m_in >= 0) {
            close(m_in);
            m_in = -1;
        }
        // A child that does not end within 10 s of real time is stopped and fails the test.
        int status = 0;
        if (m_pid <= 0) return -1;
        for (int i = 0; i < 1000; i++) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        ADD_FAILURE() << "the peer process did not end";
        Kill();
        return -1;
    }
    CLineLog log;

private:
    void ReadLines() {
        std::string pending;
        char chunk[4096];
        for (;;) {
            ssize_t got = read(m_out, chunk, sizeof chunk);
            if (got <= 0) break;
            pending.append(chunk, (size_t)got);
            size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                log.Add(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        log.Add("EXIT");
    }
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    size_t m_answers = 0;           // where the next answer is looked for in the log
    size_t m_sent = 0, m_taken = 0; // commands written, answers taken
    std::thread m_reader;
};
#endif
