// Test support for the road through the stand-in servers: the servers started on loopback, and a
// client of the SDK's parts that does what the login, lobby and services modules will do.
#pragma once

#include "online_sdk/message_names.h"
#include "online_sdk/sdk_test_support.h"
#include "online_sdk/service_client.h"

#include <csignal>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#ifndef LEXADORE_SERVERS
#define LEXADORE_SERVERS "lexadore_servers"
#endif

inline std::string TempPath(const char* stem) {
    char pattern[] = "/tmp/lexadore_road_XXXXXX";
    char* folder = mkdtemp(pattern);
    return std::string(folder ? folder : "/tmp") + "/" + stem;
}

// The servers program with every role, on free loopback ports (or the ports of an earlier run).
class ServerProcess {
public:
    explicit ServerProcess(std::string database = TempPath("state.db")) : m_database(std::move(database)) {}
    ~ServerProcess() { Kill(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {LEXADORE_SERVERS, "--db", m_database, "--pbkdf2-iterations", "1000",
                                         "--router", Address("router"), "--wait-module",
                                         Address("wait-module"), "--lobby", "1=" + Address("lobby-1"),
                                         "--proxy", Address("proxy"), "--services", Address("services"),
                                         // every client of a road comes from 127.0.0.1
                                         "--max-per-address", "1000", "--accounts-per-address", "1000"};
        args.insert(args.end(), extra.begin(), extra.end());
        m_child = StartProgram(args);
        if (m_child.pid < 0) return false;
        std::string line;
        while (ReadLine(m_child.output, line)) {
            if (line == "ready") return true;
            std::istringstream words(line);
            std::string listening, role, host;
            unsigned port = 0;
            if (words >> listening >> role >> host >> port) m_ports[role] = uint16_t(port);
        }
        return false;
    }
    void Kill(int signal = SIGKILL) {
        if (m_child.pid <= 0) return;
        ::kill(m_child.pid, signal);
        WaitProgram(m_child);
    }
    uint16_t Port(const std::string& role) const {
        auto it = m_ports.find(role);
        return it == m_ports.end() ? 0 : it->second;
    }
    const std::string& Database() const { return m_database; }

private:
    std::string Address(const std::string& role) const { return "127.0.0.1:" + std::to_string(Port(role)); }
    std::string m_database;
    ChildProgram m_child;
    std::map<std::string, uint16_t> m_ports;
};

constexpr const char* kRoadVersion = "LEXADORE2005PC1.0";

// One client on the road: the client object, what reached each of its queues, and the steps.
class RoadClient {
public:
    explicit RoadClient(const std::string& user) : m_user(user) {
        m_client.SetLoginData(user.c_str(), kRoadVersion);
        for (int q = 0; q < kQueueCount; q++) {
            m_sinks[q].owner = this;
            m_sinks[q].queue = q;
            m_client.SetQueueHandler(ClientQueue(q), Capture, &m_sinks[q]);
        }
        m_client.SetRouterLostHandler([](void* self) { static_cast<RoadClient*>(self)->m_routerLost++; },
                                      this);
    }
    ~RoadClient() {
        for (auto& list : m_received)
            for (CCurMessage* m : list) delete m;
    }

    CServiceClient& Client() { return m_client; }
    int RouterLost() const { return m_routerLost; }
    std::vector<CCurMessage*>& Received(ClientQueue queue) { return m_received[queue]; }

    // Pumps every part until the test holds or the real-time limit passes.
    template <class Test>
    bool PumpUntil(Test test, int limitMs = 8000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            if (test()) return true;
            Pump();
            if (test()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    void Pump() {
        m_client.LoginPump(50, 50);
        m_client.FriendsPump(50, 50);
        m_client.LobbyPump(50, 50);
        if (m_client.Services()) {
            for (auto& service : m_services) m_client.Services()->PumpService(service.c_str(), 0, 0, 50);
        }
        m_client.ServicesPump(50, 50);
    }

    // The router reply to a request type, waited for; null when none came.
    CCurMessage* RouterReply(uint8_t type) {
        CCurMessage* found = nullptr;
        PumpUntil(
            [&] {
                for (CCurMessage* m : m_received[kQueueRouter])
                    if (EffectiveType(*m) == type) found = m;
                return found != nullptr || !m_client.RouterConnected();
            },
            m_replyLimitMs);
        if (found) Forget(kQueueRouter, found);
        return found;
    }
    // The first message of a queue that the test picks, waited for; the caller owns it.
    template <class Picks>
    CCurMessage* Take(ClientQueue queue, Picks picks, int limitMs = 8000) {
        CCurMessage* found = nullptr;
        PumpUntil(
            [&] {
                for (CCurMessage* m : m_received[queue])
                    if (picks(*m)) found = m;
                return found != nullptr;
            },
            limitMs);
        if (found) Forget(queue, found);
        return found;
    }

    // The login road: account (when asked), login, wait module.
    uint32_t CreateAccount(const std::string& password, const std::string& user = "") {
        clDataList request;
        for (const std::string& t : {std::string(kRoadVersion), user.empty() ? m_user : user, password,
                                     std::string("a"), std::string("b"), std::string("c"), std::string("d")})
            request.AddString(t.c_str());
        return Answer(NEWUSERREQUEST, request, true);
    }
    uint32_t Login(const std::string& password) {
        clDataList request;
        request.AddString(m_user.c_str());
        request.AddString(password.c_str());
        request.AddString(kRoadVersion);
        const uint8_t flag = 0;
        request.AddBinary(&flag, 1);
        return Answer(LOGIN, request, true);
    }
    // JOINWAITMODULE, the reconnect in place with its second handshake, LOGINWAITMODULE.
    uint32_t MoveToWaitModule() {
        clDataList empty;
        if (!m_client.Router() || !m_client.Router()->Send(JOINWAITMODULE, kRouterRouting, &empty))
            return 0xFFFFFFFF;
        std::unique_ptr<CCurMessage> reply(RouterReply(JOINWAITMODULE));
        if (!reply || reply->m_type != PWSUCCESS) return Code(reply.get());
        clDataList* items = nullptr;
        const char* host = nullptr;
        uint8_t port[4];
        if (!reply->m_list->GetListItem(1, items) || !items->GetStringItem(0, host) ||
            !items->GetBytes(1, port, 4))
            return 0xFFFFFFFE;
        std::string waitHost = host;
        uint16_t waitPort = uint16_t(port[0] | (port[1] << 8));
        if (!m_client.ConnectRouter(waitHost.c_str(), waitPort)) return 0xFFFFFFFD;
        clDataList login;
        login.AddString(m_user.c_str());
        return Answer(LOGINWAITMODULE, login, false);
    }
    // 0 for a success answer, else the four-byte failure code (0xFFFFFFFF without an answer).
    uint32_t Answer(uint8_t type, const clDataList& request, bool encrypted) {
        CConnection* router = m_client.Router();
        bool sent = router && (encrypted ? router->SendEncrypted(type, kRouterRouting, &request)
                                         : router->Send(type, kRouterRouting, &request));
        if (!sent) return 0xFFFFFFFF;
        std::unique_ptr<CCurMessage> reply(RouterReply(type));
        return Code(reply.get());
    }
    static uint32_t Code(const CCurMessage* reply) {
        if (!reply) return 0xFFFFFFFF;
        if (reply->m_type == PWSUCCESS) return 0;
        clDataList* items = nullptr;
        uint8_t code[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        if (reply->m_list->GetListItem(1, items)) items->GetBytes(0, code, 4);
        return uint32_t(code[0]) | (uint32_t(code[1]) << 8) | (uint32_t(code[2]) << 16) |
               (uint32_t(code[3]) << 24);
    }
    bool FullLogin(const std::string& host, uint16_t routerPort, const std::string& password) {
        return m_client.ConnectRouter(host.c_str(), routerPort) && Login(password) == 0 &&
               MoveToWaitModule() == 0;
    }
    void WatchService(const std::string& name) { m_services.push_back(name); }
    // How long (real time) a reply is waited for; a road with faults on it waits less.
    void SetReplyLimit(int milliseconds) { m_replyLimitMs = milliseconds; }

private:
    struct Sink {
        RoadClient* owner;
        int queue;
    };
    static bool Capture(void* context, uint16_t type, CMsgQueue& queue) {
        Sink* sink = static_cast<Sink*>(context);
        CCurMessage* message = queue.TakeByType(type);
        if (message) sink->owner->m_received[sink->queue].push_back(message);
        return true;
    }
    void Forget(ClientQueue queue, CCurMessage* message) {
        auto& list = m_received[queue];
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == message) {
                list.erase(it);
                return;
            }
    }

    std::string m_user;
    CServiceClient m_client;
    Sink m_sinks[kQueueCount];
    std::vector<CCurMessage*> m_received[kQueueCount];
    std::vector<std::string> m_services;
    int m_routerLost = 0;
    int m_replyLimitMs = 8000;
};

// Every road test: a driven clock whose waits give the servers time to answer.
class RoadTest : public SdkNetTest {
protected:
    void SetUp() override {
        SdkNetTest::SetUp();
        ClockSetWaitGrace(5000);
    }
    void TearDown() override {
        ClockSetWaitGrace(20);
        SdkNetTest::TearDown();
    }
};
