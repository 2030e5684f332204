// The friends module: requests on the router connection and the handlers of the friends queue.
#include "online_sdk/friends_module.h"

#include "online_sdk/message_names.h"

#include <cstring>

// No request in this module sends this type; it only comes in. Handles, the switch in Handle and
// OnScoreCard all depend on this one value.
constexpr uint16_t kScoreCardAnswer = 152;

// ---- requests

bool CFriendsModule::FriendsLogin(int32_t a, int32_t b) {
    // The router gets both values by position, a as item 0 and b as item 1.
    clDataList body;
    AddB4(body, a);
    AddB4(body, b);
    return SendPlain(LOGINFRIENDS, body);
}

bool CFriendsModule::AddFriend(const char* name, const char* second, int32_t value) {
    clDataList body;
    // A null text is sent as an empty one, so the items behind it keep their positions. Unlike the
    // ignore requests, an empty name is not refused here.
    body.AddString(name ? name : "");
    body.AddString(second ? second : "");
    AddB4(body, value);
    return SendPlain(ADDFRIEND, body);
}

bool CFriendsModule::DelFriend(const char* name) {
    clDataList body;
    body.AddString(name ? name : "");
    return SendPlain(DELFRIEND, body);
}

bool CFriendsModule::PagePlayer(const char* name, const char* message) {
    // The name goes into a list of its own, which becomes item 0, with the message text as item 1.
    clDataList who, body;
    who.AddString(name ? name : "");
    body.AddList(who);
    body.AddString(message ? message : "");
    return SendPlain(PAGEPLAYER, body);
}

// Shared by adding and removing. The connection is checked before the name, so an empty name
// without a connection gives kFriendsNotConnected and not kFriendsNoName.
uint32_t CFriendsModule::IgnoreRequest(uint8_t type, const char* name) {
    if (!m_router) return kFriendsNotConnected;
    if (!name || !*name) return kFriendsNoName;
    clDataList body;
    body.AddString(name);
    SendPlain(type, body);
    // This only says that the request was handed on. The router's verdict comes later as an answer
    // and reaches the callback through OnIgnore.
    return kFriendsOk;
}

uint32_t CFriendsModule::IgnorePlayer(const char* name) {
    return IgnoreRequest(ADDIGNOREFRIEND, name);
}

uint32_t CFriendsModule::UnignorePlayer(const char* name) {
    return IgnoreRequest(DELIGNOREFRIEND, name);
}

uint32_t CFriendsModule::ListIgnoredPlayers() {
    if (!m_router) return kFriendsNotConnected;
    SendPlain(IGNORELIST, clDataList());
    return kFriendsOk;
}

// ---- answers and pushes

bool CFriendsModule::Handles(uint16_t type) {
    // These are the same sixteen types that the switch in Handle serves, so a type added to one
    // belongs in the other as well.
    switch (type) {
    case SEARCHPLAYER:
    case UPDATEFRIEND:
    case ADDFRIEND:
    case DELFRIEND:
    case LOGINFRIENDS:
    case ADDIGNOREFRIEND:
    case DELIGNOREFRIEND:
    case STATUSCHANGE:
    case IGNORELIST:
    case IGNOREFRIEND:
    case PAGEPLAYER:
    case PEERMSG:
    case PEERPLAYER:
    case PAGER:
    case CHANGEFRIEND:
    case kScoreCardAnswer: return true;
    default: return false;
    }
}

bool CFriendsModule::Handle(uint16_t type) {
    // The handlers below read m_current, so the message has to be taken before the switch. A false
    // result from them means that no callback was raised.
    NextMessage(type);
    switch (type) {
    case LOGINFRIENDS:
    case CHANGEFRIEND:
    case STATUSCHANGE: return OnStatusOnly(type);
    case ADDFRIEND:
    case DELFRIEND: return OnNamed(type);
    case PAGEPLAYER:
    case PEERPLAYER: return OnPage(type);
    case ADDIGNOREFRIEND:
    case DELIGNOREFRIEND: return OnIgnore(type);
    case IGNORELIST: return OnIgnoreList();
    case IGNOREFRIEND: return OnIgnoredPlayer();
    case PAGER: return OnPager();
    case PEERMSG: return OnPeerMessage();
    case UPDATEFRIEND: return OnUpdateFriend();
    case SEARCHPLAYER: return OnSearchPlayer();
    case kScoreCardAnswer: return OnScoreCard();
    default: return false;
    }
}

// Turns a reply into the result the callbacks get. Code 14 has its own result only for adding:
// there it gives kFriendsFail14, while for removing and for the list it becomes kFriendsFailOther.
// Code 13 gives kFriendsFail13 in all three.
static uint32_t IgnoreResult(uint8_t status, int32_t code, bool fourteenHasItsOwn) {
    if (status == PWSUCCESS) return kFriendsOk;
    if (code == 13) return kFriendsFail13;
    if (code == 14 && fourteenHasItsOwn) return kFriendsFail14;
    return kFriendsFailOther;
}

bool CFriendsModule::OnStatusOnly(uint16_t type) {
    uint8_t status = 0;
    int32_t code = 0;
    if (!ReadReplyStatus(type, status, code)) return false;
    // The type equals at most one of the three, so one answer raises one slot.
    if (type == LOGINFRIENDS) RaiseSlot(m_callbacks->m_LoginResult, status, code);
    if (type == CHANGEFRIEND) RaiseSlot(m_callbacks->m_ChangeFriend, status, code);
    if (type == STATUSCHANGE) RaiseSlot(m_callbacks->m_StatusChange, status, code);
    return true;
}

bool CFriendsModule::OnNamed(uint16_t type) {
    uint8_t status = 0;
    int32_t code = 0;
    if (!ReadReplyStatus(type, status, code)) return false;
    // Stays empty on failure, where the callback gets the status and code with no name. A success
    // without a name raises nothing.
    char name[kFriendNameSize] = "";
    if (status == PWSUCCESS && !CutTextItem(*m_current->m_list, 1, name)) return false;
    // The name lives on this stack frame, so a callback that wants to keep it must copy it.
    RaiseSlot(type == ADDFRIEND ? m_callbacks->m_AddFriend : m_callbacks->m_DelFriend, status, code,
              static_cast<const char*>(name));
    return true;
}

// A success has the name at item 1 of the outer list. A failure has an inner list there, with the
// name at its item 1. Unlike OnNamed, a failure that lacks the name is dropped.
bool CFriendsModule::OnPage(uint16_t type) {
    uint8_t status = 0;
    int32_t code = 0;
    if (!ReadReplyStatus(type, status, code)) return false;
    char name[kFriendNameSize] = "";
    if (status == PWSUCCESS) {
        if (!CutTextItem(*m_current->m_list, 1, name)) return false;
    } else {
        clDataList* failure = nullptr;
        if (!m_current->m_list->GetListItem(1, failure) || !CutTextItem(*failure, 1, name)) return false;
    }
    RaiseSlot(type == PAGEPLAYER ? m_callbacks->m_PagePlayer : m_callbacks->m_PeerPlayer, status, code,
              static_cast<const char*>(name));
    return true;
}

bool CFriendsModule::OnIgnore(uint16_t type) {
    uint8_t status = 0;
    int32_t code = 0;
    if (!ReadReplyStatus(type, status, code)) return false;
    clDataList* items = nullptr;
    if (!m_current->m_list->GetListItem(1, items)) return false;
    char name[kFriendNameSize] = "";
    // For a failure the name is item 0 of a further list at item 1, and for a success it is item 0
    // of the inner list itself.
    if (status == PWFAIL) {
        clDataList* named = nullptr;
        if (!items->GetListItem(1, named) || !WholeTextItem(*named, 0, name)) return false;
    } else if (!WholeTextItem(*items, 0, name)) {
        return false;
    }
    uint32_t result = IgnoreResult(status, code, type == ADDIGNOREFRIEND);
    RaiseSlot(type == ADDIGNOREFRIEND ? m_callbacks->m_IgnorePlayer : m_callbacks->m_UnignorePlayer, result,
              static_cast<const char*>(name));
    return true;
}

bool CFriendsModule::OnIgnoreList() {
    uint8_t status = 0;
    int32_t code = 0;
    if (!ReadReplyStatus(IGNORELIST, status, code)) return false;
    // Only the outcome is reported here. The names arrive as separate IGNOREFRIEND messages, one
    // callback each, through OnIgnoredPlayer.
    RaiseSlot(m_callbacks->m_ListIgnoredPlayers, IgnoreResult(status, code, false));
    return true;
}

bool CFriendsModule::OnIgnoredPlayer() {
    char name[kFriendNameSize] = "";
    // This is a push with no status in front, so the name is item 0 and not item 1.
    if (!CurrentIs(IGNOREFRIEND) || !WholeTextItem(*m_current->m_list, 0, name)) return false;
    RaiseSlot(m_callbacks->m_IgnoredPlayer, static_cast<const char*>(name));
    return true;
}

bool CFriendsModule::OnPager() {
    char sender[kFriendNameSize] = "", text[kPageTextSize] = "", stamp[kStampSize] = "";
    if (!CurrentIs(PAGER)) return false;
    const clDataList& items = *m_current->m_list;
    // All three texts must be there, or the page is dropped without a callback.
    if (!CutTextItem(items, 0, sender) || !CutTextItem(items, 1, text) || !CutTextItem(items, 2, stamp))
        return false;
    RaiseSlot(m_callbacks->m_Page, static_cast<const char*>(sender), static_cast<const char*>(text),
              static_cast<const char*>(stamp));
    return true;
}

// The announced length must be the data item's own size before anything is allocated, so a
// lying length costs nothing and raises nothing.
bool CFriendsModule::OnPeerMessage() {
    char sender[kFriendNameSize] = "";
    if (!CurrentIs(PEERMSG) || !CutTextItem(*m_current->m_list, 0, sender)) return false;
    clDataList* data = nullptr;
    int32_t length = 0;
    const clDataBin* bytes = nullptr;
    if (!m_current->m_list->GetListItem(1, data) || !GetB4(*data, 0, length) ||
        !data->GetBinaryItem(1, bytes))
        return false;
    // The sign is tested before the cast, which would turn -1 into 4294967295. A length of 0 and
    // one of exactly kPeerMessageMax both pass.
    if (length < 0 || length > kPeerMessageMax || bytes->Size() != uint32_t(length)) return false;
    // The extra byte holds a closing zero, so five bytes of data take a block of six while the
    // callback is still told 5.
    uint8_t* block = AllocBytes(size_t(length) + 1);
    // An empty item may have no data pointer, and memcpy must not be given a null one even for
    // zero bytes.
    if (length) std::memcpy(block, bytes->data(), size_t(length));
    block[length] = 0;
    RaiseSlot(m_callbacks->m_PeerMsg, static_cast<const char*>(sender), static_cast<const uint8_t*>(block),
              length);
    // The block is gone once the callback returns, so a receiver that needs the data later has to
    // copy it.
    ExtAlloc::Free(block);
    return true;
}

bool CFriendsModule::OnUpdateFriend() {
    if (!CurrentIs(UPDATEFRIEND)) return false;
    const clDataList& items = *m_current->m_list;
    char name[kFriendNameSize] = "", text2[36] = "", text5[132] = "";
    int32_t presence = 0, value3 = 0, value4 = 0;
    if (!CutTextItem(items, 0, name) || !GetB4(items, 1, presence) || !CutTextItem(items, 2, text2) ||
        !GetB4(items, 3, value3) || !GetB4(items, 4, value4))
        return false;
    // The result is ignored because this last text is optional: without it the callback gets an
    // empty string.
    CutTextItem(items, 5, text5);
    RaiseSlot(m_callbacks->m_UpdateFriend, static_cast<const char*>(name), presence,
              static_cast<const char*>(text2), value3, value4, static_cast<const char*>(text5));
    return true;
}

bool CFriendsModule::OnSearchPlayer() {
    uint8_t status = 0;
    int32_t code = 0, value1 = 0;
    if (!ReadReplyStatus(SEARCHPLAYER, status, code)) return false;
    char text0[16] = "", text2[132] = "";
    // On a failure the list is not read, and the callback gets empty texts and a 0 with the status
    // and code.
    if (status == PWSUCCESS) {
        clDataList* items = nullptr;
        if (!m_current->m_list->GetListItem(1, items) || !CutTextItem(*items, 0, text0) ||
            !GetB4(*items, 1, value1))
            return false;
        // Optional, like the last text of an update, while the two items before it are required on
        // success.
        CutTextItem(*items, 2, text2);
    }
    RaiseSlot(m_callbacks->m_SearchPlayer, status, code, static_cast<const char*>(text0), value1,
              static_cast<const char*>(text2));
    return true;
}

bool CFriendsModule::OnScoreCard() {
    uint8_t status = 0;
    int32_t code = 0;
    if (!ReadReplyStatus(kScoreCardAnswer, status, code)) return false;
    char text0[16] = "", text1[36] = "", text2[1024] = "";
    // Here a success needs all three texts, unlike the search answer. On a failure the three go
    // out empty, beside the status and code.
    if (status == PWSUCCESS) {
        clDataList* items = nullptr;
        if (!m_current->m_list->GetListItem(1, items) || !CutTextItem(*items, 0, text0) ||
            !CutTextItem(*items, 1, text1) || !CutTextItem(*items, 2, text2))
            return false;
    }
    RaiseSlot(m_callbacks->m_ScoreCard, status, code, static_cast<const char*>(text0),
              static_cast<const char*>(text1), static_cast<const char*>(text2));
    return true;
}
