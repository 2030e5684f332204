// The proxy connection: a connection element that logs in to a proxy, asks it for a wait module,
// moves there and logs in again, then carries a remote service's requests and answers wrapped in
// message 204; and the handler that turns its reports into messages of the services queue.
#pragma once

#include "online_sdk/connect_elem.h"
#include "online_sdk/module_queue.h"

#include <cstdint>

constexpr int kProxyNotLoggedIn = 0;
constexpr int kProxyLoggingIn = 1;
constexpr int kProxyLoggedIn = 2;
constexpr int32_t kProxyKeepAlive = 30;

class clProxyHandler : public virtual ExtAlloc::OverrideAllocOperators {
public:
    virtual ~clProxyHandler() = default;
    virtual void OnLoginResult(uint16_t, uint8_t, clDataList&) {}
    virtual void OnJoinWaitModuleResult(uint16_t, uint8_t, clDataList&) {}
    virtual void OnLoginWaitModuleResult(uint16_t, uint8_t, clDataList&) {}
    virtual void OnRelayedData(uint16_t serverId, uint16_t code, uint32_t value, clDataList& list) = 0;
};

// Reports go onto the services queue as 204 messages: [status, [request type, list + server id]]
// for the login steps, [status, [code, list, value]] for relayed answers.
class CProxyHandler : public clProxyHandler {
public:
    explicit CProxyHandler(CMsgQueue* servicesQueue) : m_queue(servicesQueue) {}
    void OnLoginResult(uint16_t serverId, uint8_t status, clDataList& list) override;
    void OnJoinWaitModuleResult(uint16_t serverId, uint8_t status, clDataList& list) override;
    void OnLoginWaitModuleResult(uint16_t serverId, uint8_t status, clDataList& list) override;
    void OnRelayedData(uint16_t serverId, uint16_t code, uint32_t value, clDataList& list) override;

private:
    void Report(uint16_t serverId, uint8_t status, int32_t requestType, clDataList& list);
    CMsgQueue* m_queue;
};

struct clProxyMessage : public virtual ExtAlloc::OverrideAllocOperators {
    clProxyMessage(uint16_t messageType, const clDataList& body) : type(messageType), list(body) {}
    uint16_t type;
    clDataList list;
};

class clProxyConnection : public clConnectElem {
public:
    clProxyConnection(const char* hostName, uint16_t port, clProxyHandler* handler, uint16_t serverId);
    ~clProxyConnection() override;

    bool Disconnect() override;
    virtual void OnLoginResult(uint16_t serverId, uint8_t status, clDataList& list);
    virtual void OnJoinWaitModuleResult(uint16_t serverId, uint8_t status, clDataList& list);
    virtual void OnLoginWaitModuleResult(uint16_t serverId, uint8_t status, clDataList& list);
    virtual void OnRelayedData(uint16_t serverId, uint16_t code, uint32_t value, clDataList* list);

    bool Login(const char* userName, const char* versionId);
    uint32_t QueueRelay(uint16_t type, const clDataList& list);
    bool FlushPending();
    bool ProxyPump(uint32_t budgetMs);

    int32_t ProxyState() const { return m_proxyState; }
    uint16_t ServerId() const { return m_serverId; }
    size_t PendingCount() const { return m_pending.size(); }

private:
    void AnswerToLogin(uint8_t status, clDataList& list);
    void AnswerToJoinWaitModule(uint8_t status, clDataList& list);
    void AnswerToLoginWaitModule(uint8_t status, clDataList& list);

    char* m_host;
    uint16_t m_port;
    int32_t m_proxyState;
    clProxyHandler* m_handler;
    uint32_t m_nextRequest;
    clPointerList<clProxyMessage> m_pending;
    uint16_t m_serverId;
};
