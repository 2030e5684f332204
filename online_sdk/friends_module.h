// The friends module: the friends login, friends and ignore lists, pages, and the router's
// friends answers and pushes turned into the friends callbacks.
#pragma once

#include "online_sdk/callback_slots.h"
#include "online_sdk/module_base.h"

constexpr uint32_t kFriendsOk = 0x02250000;
constexpr uint32_t kFriendsNoClient = 0x82255001;
constexpr uint32_t kFriendsRouterDown = 0x8225FFFF;
constexpr uint32_t kFriendsNotConnected = 0x82256000;
constexpr uint32_t kFriendsNoName = 0x82256223;
constexpr uint32_t kFriendsFail13 = 0x82256221;
constexpr uint32_t kFriendsFail14 = 0x8225621A;
constexpr uint32_t kFriendsFailOther = 0x82254005;

constexpr size_t kFriendNameSize = 16;
constexpr size_t kPageTextSize = 1028;
constexpr size_t kStampSize = 16;
// The largest PEERMSG block taken: the length is checked against the item before any allocation.
constexpr int32_t kPeerMessageMax = 65536;

class CFriendsModule : public CModuleBase {
public:
    CFriendsModule() : m_callbacks(new clFriendsCB) {}
    ~CFriendsModule() override { delete m_callbacks; }

    clFriendsCB& Callbacks() { return *m_callbacks; }

    bool FriendsLogin(int32_t a, int32_t b);
    bool AddFriend(const char* name, const char* second, int32_t value);
    bool DelFriend(const char* name);
    bool PagePlayer(const char* name, const char* message);
    uint32_t IgnorePlayer(const char* name);
    uint32_t UnignorePlayer(const char* name);
    uint32_t ListIgnoredPlayers();

    bool Handle(uint16_t type);
    static bool Handles(uint16_t type);

private:
    uint32_t IgnoreRequest(uint8_t type, const char* name);
    bool OnStatusOnly(uint16_t type);
    bool OnNamed(uint16_t type);
    bool OnPage(uint16_t type);
    bool OnIgnore(uint16_t type);
    bool OnIgnoreList();
    bool OnIgnoredPlayer();
    bool OnPager();
    bool OnPeerMessage();
    bool OnUpdateFriend();
    bool OnSearchPlayer();
    bool OnScoreCard();

    clFriendsCB* m_callbacks;
};
