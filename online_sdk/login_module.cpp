// The login module: requests to the router and the handlers of its answers.
#include "online_sdk/login_module.h"

#include "online_sdk/message_names.h"
#include "online_sdk/wire_constants.h"

#include <cstring>

// Handles, Handle and OnTwoTexts must agree on this number: the first accepts the answer, the
// second picks its handler, the third checks its status.
constexpr uint16_t kTwoTextsAnswer = 222;

// ---- requests

bool CLoginModule::ConnectRouter(const char* address, uint16_t port) {
    // The handshake is started only on a connection that Connect has accepted. A false result does
    // not tell which of the three steps stopped.
    if (!m_router) return false;
    if (!m_router->Connect(address, port, kRouterRouting, kRouterKeepAlive, 0, 0)) return false;
    return m_router->Element()->InitializeSecureTransmission();
}

bool CLoginModule::DisconnectRouter() {
    if (!m_router) return false;
    m_router->Release();
    return true;
}

// The body is read by position: three texts, then one binary byte. A null text is sent as an empty
// one so that the items after it keep their places. Like CreateAccount this goes through
// SendSecure, while the other requests use SendPlain.
bool CLoginModule::Login(const char* userName, const char* password, const char* versionId, bool flag) {
    clDataList body;
    body.AddString(userName ? userName : "");
    body.AddString(password ? password : "");
    body.AddString(versionId ? versionId : "");
    const uint8_t flagByte = flag ? 1 : 0;
    body.AddBinary(&flagByte, 1);
    return SendSecure(LOGIN, body);
}

bool CLoginModule::LoginWaitModule(const char* userName) {
    clDataList body;
    body.AddString(userName ? userName : "");
    return SendPlain(LOGINWAITMODULE, body);
}

bool CLoginModule::JoinWaitModule() {
    return SendPlain(JOINWAITMODULE, clDataList());
}

bool CLoginModule::GetPlayerInfo(const char* playerName) {
    clDataList body;
    body.AddString(playerName ? playerName : "");
    return SendPlain(PLAYERINFO, body);
}

bool CLoginModule::CreateAccount(const char* const texts[7]) {
    clDataList body;
    // A null entry still adds an empty item, so the list has seven items whatever is missing. The
    // array itself must exist and hold seven pointers.
    for (int i = 0; i < 7; i++) body.AddString(texts[i] ? texts[i] : "");
    return SendSecure(NEWUSERREQUEST, body);
}

bool CLoginModule::ConnectionLost() {
    // No answer stands behind this callback, so 65535, the largest uint16_t, goes where Handle
    // passes the type of an answer.
    NextMessage(65535);
    RaiseSlot(m_callbacks->m_Disconnection);
    return true;
}

// ---- answers

bool CLoginModule::Handles(uint16_t type) {
    // Keep this list in step with Handle and OnStatusOnly. A type accepted here but handled in
    // neither ends in OnStatusOnly's default: NextMessage has run, yet no callback is raised.
    switch (type) {
    case NEWUSERREQUEST:
    case PLAYERINFO:
    case LOGINWAITMODULE:
    case JOINWAITMODULE:
    case MODIFYUSER:
    case LOGIN:
    case SYSTEMPAGE:
    case kTwoTextsAnswer: return true;
    default: return false;
    }
}

bool CLoginModule::Handle(uint16_t type) {
    NextMessage(type);
    switch (type) {
    case PLAYERINFO: return OnPlayerInfo();
    case JOINWAITMODULE: return OnJoinWaitModule();
    case SYSTEMPAGE: return OnSystemPage();
    case kTwoTextsAnswer: return OnTwoTexts();
    default: return OnStatusOnly(type);
    }
}

bool CLoginModule::OnStatusOnly(uint16_t type) {
    uint8_t status = 0;
    int32_t code = 0;
    // A reply whose status cannot be read raises nothing, and the false goes back through Handle.
    if (!ReadReplyStatus(type, status, code)) return false;
    switch (type) {
    case LOGIN: RaiseSlot(m_callbacks->m_RouterResult, status, code); break;
    case LOGINWAITMODULE: RaiseSlot(m_callbacks->m_LoginWaitModuleResult, status, code); break;
    case NEWUSERREQUEST: RaiseSlot(m_callbacks->m_AccountCreationResult, status, code); break;
    case MODIFYUSER: RaiseSlot(m_callbacks->m_ModifyUserResult, status, code); break;
    default: return false;
    }
    return true;
}

// The seven texts are cut to their buffers; with 39 they stay empty.
bool CLoginModule::OnPlayerInfo() {
    uint8_t status = 0;
    int32_t code = 0;
    if (!ReadReplyStatus(PLAYERINFO, status, code)) return false;
    // Each row is as wide as the largest entry of kPlayerInfoSizes, 132, so a larger size there
    // needs wider rows here. The zero fill is what makes the texts empty when the status is not
    // PWSUCCESS.
    char texts[7][132] = {};
    if (status == PWSUCCESS) {
        clDataList* items = nullptr;
        if (!m_current->m_list->GetListItem(1, items)) return false;
        for (unsigned i = 0; i < 7; i++)
            if (!CutTextItem(*items, i, texts[i], kPlayerInfoSizes[i])) return false;
    }
    // The callback's order is not the list's: text 0 comes after text 5. With a status other than
    // PWSUCCESS the slot is still raised, so the caller learns the code.
    RaiseSlot(m_callbacks->m_PlayerInfo, status, texts[1], texts[2], texts[3], texts[4], texts[5], texts[0],
              texts[6], code);
    return true;
}

// The wait module's address is a place to connect to: one longer than its buffer is refused
// whole, since a cut would name another host.
bool CLoginModule::OnJoinWaitModule() {
    uint8_t status = 0;
    int32_t code = 0;
    if (!ReadReplyStatus(JOINWAITMODULE, status, code)) return false;
    char address[kWaitAddressSize] = "";
    int32_t port = 0;
    if (status == PWSUCCESS) {
        clDataList* items = nullptr;
        // The order of the tests matters: items is null until GetListItem has succeeded. A
        // malformed success answer raises no callback at all, not even one with empty values.
        if (!m_current->m_list->GetListItem(1, items) || !WholeTextItem(*items, 0, address) ||
            !GetB4(*items, 1, port))
            return false;
    }
    // The address lies in this function's stack frame, so a callback that needs it later must copy
    // it.
    RaiseSlot(m_callbacks->m_JoinWaitModuleResult, status, const_cast<const char*>(address), port, code);
    return true;
}

bool CLoginModule::OnTwoTexts() {
    uint8_t status = 0;
    int32_t code = 0;
    if (!ReadReplyStatus(kTwoTextsAnswer, status, code)) return false;
    // The size counts the terminator, so 512 characters fit.
    char first[kTwoTextsSize] = "", second[kTwoTextsSize] = "";
    if (status == PWSUCCESS) {
        clDataList* items = nullptr;
        if (!m_current->m_list->GetListItem(1, items) || !WholeTextItem(*items, 0, first) ||
            !WholeTextItem(*items, 1, second))
            return false;
    }
    RaiseSlot(m_callbacks->m_TwoTexts, status, const_cast<const char*>(first),
              const_cast<const char*>(second), code);
    return true;
}

// The page text is cut to its buffer (1027 characters).
bool CLoginModule::OnSystemPage() {
    // This message has no reply status to read, so its type is checked directly, and the number
    // and text come from the top-level list instead of a nested one.
    if (!CurrentIs(SYSTEMPAGE)) return false;
    int32_t kind = 0;
    char page[kSystemPageSize] = "";
    if (!GetB4(*m_current->m_list, 0, kind) || !CutTextItem(*m_current->m_list, 1, page)) return false;
    RaiseSlot(m_callbacks->m_SystemPage, kind, const_cast<const char*>(page));
    return true;
}
