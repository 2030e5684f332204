// The proxy login chain, relayed requests and the reports to the services queue.
#include "online_sdk/proxy_connection.h"

#include "online_sdk/message_names.h"
#include "online_sdk/wire_constants.h"

#include <cstring>

// ---- the handler

void CProxyHandler::Report(uint16_t serverId, uint8_t status, int32_t requestType, clDataList& list) {
    if (status != PWSUCCESS && status != PWFAIL) return;
    clDataList withServer(list);
    withServer.AddNumber(serverId);
    clDataList inner, body;
    inner.AddNumber(requestType);
    inner.AddList(withServer);
    body.AddNumber(status);
    body.AddList(inner);
    m_queue->Push(new CCurMessage(kProxyRelayMessage, &body, 0));
}

void CProxyHandler::OnLoginResult(uint16_t serverId, uint8_t status, clDataList& list) {
    Report(serverId, status, LOGIN, list);
}
void CProxyHandler::OnJoinWaitModuleResult(uint16_t serverId, uint8_t status, clDataList& list) {
    Report(serverId, status, JOINWAITMODULE, list);
}
void CProxyHandler::OnLoginWaitModuleResult(uint16_t serverId, uint8_t status, clDataList& list) {
    Report(serverId, status, LOGINWAITMODULE, list);
}

void CProxyHandler::OnRelayedData(uint16_t, uint16_t code, uint32_t value, clDataList& list) {
    int32_t status = 0;
    clDataList* answer = nullptr;
    if (!list.GetLong(0, status) || (status != PWSUCCESS && status != PWFAIL)) return;
    clDataList inner, body;
    inner.AddNumber(code);
    if (list.GetListItem(1, answer))
        inner.AddList(*answer);
    else
        inner.AddList(clDataList());
    inner.AddNumber(int32_t(value));
    body.AddNumber(status);
    body.AddList(inner);
    m_queue->Push(new CCurMessage(kProxyRelayMessage, &body, 0));
}

// ---- the connection

clProxyConnection::clProxyConnection(const char* hostName, uint16_t port, clProxyHandler* handler,
                                     uint16_t serverId)
    : clConnectElem(kConnOptTcp, kProxyKeepAlive, kProxyRouting1, kProxyRouting2, 105, 0, 0), m_host(nullptr),
      m_port(port), m_proxyState(kProxyNotLoggedIn), m_handler(handler), m_nextRequest(1),
      m_serverId(serverId) {
    const char* name = hostName ? hostName : "";
    m_host = reinterpret_cast<char*>(AllocBytes(std::strlen(name) + 1));
    if (m_host) std::memcpy(m_host, name, std::strlen(name) + 1);
}

clProxyConnection::~clProxyConnection() {
    m_pending.Clear();
    ExtAlloc::Free(m_host);
}

bool clProxyConnection::Disconnect() {
    clConnectElem::Disconnect();
    m_proxyState = kProxyNotLoggedIn;
    return true;
}

void clProxyConnection::OnLoginResult(uint16_t serverId, uint8_t status, clDataList& list) {
    if (m_handler) m_handler->OnLoginResult(serverId, status, list);
}
void clProxyConnection::OnJoinWaitModuleResult(uint16_t serverId, uint8_t status, clDataList& list) {
    if (m_handler) m_handler->OnJoinWaitModuleResult(serverId, status, list);
}
void clProxyConnection::OnLoginWaitModuleResult(uint16_t serverId, uint8_t status, clDataList& list) {
    if (m_handler) m_handler->OnLoginWaitModuleResult(serverId, status, list);
}
void clProxyConnection::OnRelayedData(uint16_t serverId, uint16_t code, uint32_t value, clDataList* list) {
    if (m_handler && list) m_handler->OnRelayedData(serverId, code, value, *list);
    delete list;
}

bool clProxyConnection::Login(const char* userName, const char* versionId) {
    if (!m_host || !Connect(m_host, m_port, 0)) return false;
    clDataList login;
    login.AddString(userName);
    login.AddString(versionId);
    SendPWMessage(LOGIN, kProxyRouting1, kProxyRouting2, &login);
    m_proxyState = kProxyLoggingIn;
    return true;
}

uint32_t clProxyConnection::QueueRelay(uint16_t type, const clDataList& list) {
    uint32_t number = m_nextRequest++;
    clDataList wrapped;
    wrapped.AddNumber(type);
    wrapped.AddNumber(int32_t(number));
    wrapped.AddList(list);
    m_pending.push_back(new clProxyMessage(kProxyRelayMessage, wrapped));
    return number;
}

bool clProxyConnection::FlushPending() {
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (m_proxyState == kProxyNotLoggedIn) return false;
        clProxyMessage* message = *it;
        if (m_proxyState == kProxyLoggingIn && message->type == kProxyRelayMessage) {
            ++it;
            continue;
        }
        SendPWMessage(uint8_t(message->type), kProxyRouting1, kProxyRouting2, &message->list);
        it = m_pending.Erase(it);
    }
    return true;
}

void clProxyConnection::AnswerToLogin(uint8_t status, clDataList& list) {
    if (status == PWSUCCESS) {
        OnLoginResult(m_serverId, status, list);
        clDataList empty;
        SendPWMessage(JOINWAITMODULE, kProxyRouting1, kProxyRouting2, &empty);
        return;
    }
    Disconnect();
    OnLoginResult(m_serverId, status, list);
}

// [login text, host, port]: a text longer than its field ends the chain as a missing item does.
void clProxyConnection::AnswerToJoinWaitModule(uint8_t status, clDataList& list) {
    if (status != PWSUCCESS) {
        Disconnect();
        OnJoinWaitModuleResult(m_serverId, status, list);
        return;
    }
    OnJoinWaitModuleResult(m_serverId, status, list);
    Disconnect();
    const char* loginText = nullptr;
    const char* host = nullptr;
    uint16_t port = 0;
    if (!list.GetStringItem(0, loginText) || std::strlen(loginText) > kWaitModuleLoginTextMax ||
        !list.GetStringItem(1, host) || std::strlen(host) > kHostNameMax || !list.GetShort(2, port)) {
        m_proxyState = kProxyNotLoggedIn;
        return;
    }
    clDataList login;
    login.AddString(loginText);
    if (!Connect(host, port, 0)) {
        m_proxyState = kProxyNotLoggedIn;
        return;
    }
    m_proxyState = kProxyLoggingIn;
    SendPWMessage(LOGINWAITMODULE, kProxyRouting1, kProxyRouting2, &login);
}

void clProxyConnection::AnswerToLoginWaitModule(uint8_t status, clDataList& list) {
    if (status == PWSUCCESS) {
        OnLoginWaitModuleResult(m_serverId, status, list);
        m_proxyState = kProxyLoggedIn;
        return;
    }
    Disconnect();
    OnLoginWaitModuleResult(m_serverId, status, list);
}

bool clProxyConnection::ProxyPump(uint32_t budgetMs) {
    RestartLapClock();
    if (m_proxyState == kProxyNotLoggedIn) return false;
    if (!FlushPending() || !Poll()) {
        Disconnect();
        return false;
    }
    uint32_t used = 0;
    while (clMessage* message = NextTCPMessage()) {
        clPWMessage* pw = message->Class() == kClassGame ? nullptr : static_cast<clPWMessage*>(message);
        clDataList* body = pw ? pw->Body() : nullptr;
        uint8_t answered = 0;
        clDataList* inner = nullptr;
        int32_t code = 0, value = 0;
        if (pw && (pw->Type() == PWSUCCESS || pw->Type() == PWFAIL) && AnsweredTypeOf(*body, answered) &&
            body->GetListItem(1, inner)) {
            if (answered == LOGIN)
                AnswerToLogin(pw->Type(), *inner);
            else if (answered == JOINWAITMODULE)
                AnswerToJoinWaitModule(pw->Type(), *inner);
            else if (answered == LOGINWAITMODULE)
                AnswerToLoginWaitModule(pw->Type(), *inner);
        } else if (pw && pw->Type() == kProxyRelayMessage && body->GetLong(0, code) &&
                   body->GetLong(1, value) && body->GetListItem(2, inner)) {
            clDataList* taken = nullptr;
            body->TakeList(2, taken);
            OnRelayedData(m_serverId, uint16_t(code), uint32_t(value), taken);
        }
        delete message;
        used += ElapsedMs();
        if (used > budgetMs) return true;
    }
    return true;
}
