// The login module: the router connection's connect and handshake, the login, account and
// player requests, and the router's answers turned into the login callbacks.
#pragma once

#include "online_sdk/callback_slots.h"
#include "online_sdk/module_base.h"

// Buffer sizes of the login answers' texts, terminator included.
constexpr size_t kPlayerInfoSizes[7] = {12, 16, 36, 36, 68, 132, 132};
constexpr size_t kWaitAddressSize = 132;
constexpr size_t kSystemPageSize = 1028;
constexpr size_t kTwoTextsSize = 513;
constexpr int32_t kRouterKeepAlive = 30;

class CLoginModule : public CModuleBase {
public:
    CLoginModule() : m_callbacks(new clLoginCB) {}
    ~CLoginModule() override { delete m_callbacks; }

    clLoginCB& Callbacks() { return *m_callbacks; }

    bool ConnectRouter(const char* address, uint16_t port);
    bool DisconnectRouter();
    bool Login(const char* userName, const char* password, const char* versionId, bool flag);
    bool LoginWaitModule(const char* userName);
    bool JoinWaitModule();
    bool GetPlayerInfo(const char* playerName);
    bool CreateAccount(const char* const texts[7]);
    bool ConnectionLost();

    // The handler of one type at the head of the router queue; false when nothing was raised.
    bool Handle(uint16_t type);
    static bool Handles(uint16_t type);

private:
    bool OnStatusOnly(uint16_t type);
    bool OnPlayerInfo();
    bool OnJoinWaitModule();
    bool OnTwoTexts();
    bool OnSystemPage();

    clLoginCB* m_callbacks;
};
