// The peer-session layer's calls within one process: the size-then-buffer protocol of the
// calls that fill a buffer, and what each call refuses.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dplay8/peer_test_support.h"

namespace {

// Runs the size-then-buffer protocol on the provider list: a null buffer yields the needed size,
// one byte less is still refused, and the exact size succeeds with one entry.
TEST(PeerCalls, TheProviderListAndItsCapsComeAsTheProgramAsksForThem) {
    CLocalPeer peer;
    DWORD size = 0, count = 0;
    ASSERT_EQ(peer->EnumServiceProviders(nullptr, nullptr, nullptr, &size, &count, 0), DPNERR_BUFFERTOOSMALL);
    std::vector<BYTE> buffer(size);
    DPN_SERVICE_PROVIDER_INFO* info = reinterpret_cast<DPN_SERVICE_PROVIDER_INFO*>(buffer.data());
    // A separate variable takes the short size, so whatever the refused call writes through the
    // pointer leaves size intact for the call that must succeed.
    DWORD small = size - 1;
    EXPECT_EQ(peer->EnumServiceProviders(nullptr, nullptr, info, &small, &count, 0), DPNERR_BUFFERTOOSMALL);
    ASSERT_EQ(peer->EnumServiceProviders(nullptr, nullptr, info, &size, &count, 0), DPN_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_TRUE(IsEqualGUID(info->guid, CLSID_DP8SP_TCPIP));
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(info->pwszName)),
              u"DirectPlay8 TCP/IP Service Provider");

    // The first member is the structure's own size and has to be filled in before the call; the
    // remaining members start at 0.
    DPN_SP_CAPS caps = {sizeof caps, 0};
    ASSERT_EQ(peer->GetSPCaps(&CLSID_DP8SP_TCPIP, &caps, 0), DPN_OK);
    EXPECT_EQ(caps.dwDefaultEnumRetryInterval, kDp8DefaultEnumRetryInterval);
    EXPECT_EQ(peer->GetSPCaps(&CLSID_DP8SP_MODEM, &caps, 0), DPNERR_DOESNOTEXIST);
    // The provider is one that exists, so this refusal can only come from the size of 4.
    caps.dwSize = 4;
    EXPECT_EQ(peer->GetSPCaps(&CLSID_DP8SP_TCPIP, &caps, 0), DPNERR_INVALIDPARAM);
}

TEST(PeerCalls, TheDescriptionAndPlayerInfoComeSizeFirstThenWhole) {
    CLocalPeer peer;
    DWORD size = 0;
    // Without a session the answer is DPNERR_NOCONNECTION even though the buffer is null and the
    // size 0, so the missing session takes precedence over the size protocol.
    EXPECT_EQ(peer->GetApplicationDesc(nullptr, &size, 0), DPNERR_NOCONNECTION);
    GUID application = NewApplicationGuid();
    std::u16string session = u"Partie";
    std::u16string player = u"Hote";
    // The name is set before Host, because the local player is created during Host and is expected
    // to carry it.
    DPN_PLAYER_INFO me = {DPN_PLAYER_INFO_SIZE, DPNINFO_NAME, player.data(), 0};
    ASSERT_EQ(peer->SetPeerInfo(&me, 0), DPN_OK);
    BYTE settings[32];
    // Each byte differs from the others (0 to 31), so a shifted or shortened copy would show in
    // the hex comparison further down.
    for (int i = 0; i < 32; i++) settings[i] = (BYTE)i;
    DPN_APPLICATION_DESC desc = MakeDesc(application);
    desc.dwFlags = DPNSESSION_NODPNSVR | DPNSESSION_FAST_SIGNED;
    desc.dwMaxPlayers = 3;
    desc.pwszSessionName = session.data();
    desc.pvApplicationReservedData = settings;
    desc.dwApplicationReservedDataSize = sizeof settings;
    IDirectPlay8Address* device = MakeAddress("", kDp8DefaultPort);
    ASSERT_EQ(peer->Host(&desc, &device, 1, DPNHOST_OKTOQUERYFORADDRESSING), DPN_OK);
    // The caller's reference goes as soon as Host returns; the session checked below must not
    // depend on it.
    device->Release();

    ASSERT_EQ(peer->GetApplicationDesc(nullptr, &size, 0), DPNERR_BUFFERTOOSMALL);
    // The zero fill matters: it leaves dwSize at 0, which the next call has to refuse although the
    // buffer is large enough.
    std::vector<BYTE> buffer(size, 0);
    DPN_APPLICATION_DESC* got = reinterpret_cast<DPN_APPLICATION_DESC*>(buffer.data());
    EXPECT_EQ(peer->GetApplicationDesc(got, &size, 0), DPNERR_INVALIDPARAM); // dwSize left 0
    got->dwSize = DPN_APPLICATION_DESC_SIZE;
    ASSERT_EQ(peer->GetApplicationDesc(got, &size, 0), DPN_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(got->pwszSessionName)), u"Partie");
    EXPECT_EQ(got->dwMaxPlayers, 3u);
    // The host's own player counts, so a session nobody has joined reports 1.
    EXPECT_EQ(got->dwCurrentPlayers, 1u);
    EXPECT_EQ(got->dwFlags, (DWORD)(DPNSESSION_NODPNSVR | DPNSESSION_FAST_SIGNED));
    EXPECT_TRUE(IsEqualGUID(got->guidApplication, application));
    GUID none = {};
    EXPECT_FALSE(IsEqualGUID(got->guidInstance, none));
    ASSERT_EQ(got->dwApplicationReservedDataSize, 32u);
    EXPECT_EQ(Hex(got->pvApplicationReservedData, 32), Hex(settings, 32));

    size_t at = 0;
    // A peer learns its own id from the CREATE message. The log writes ids in hexadecimal, hence
    // base 16.
    DPNID self = (DPNID)std::stoul(Field(peer.log.WaitFor("CREATE", &at), "id"), nullptr, 16);
    DWORD infoSize = 0;
    ASSERT_EQ(peer->GetPeerInfo(self, nullptr, &infoSize, 0), DPNERR_BUFFERTOOSMALL);
    std::vector<BYTE> infoBuffer(infoSize, 0);
    DPN_PLAYER_INFO* info = reinterpret_cast<DPN_PLAYER_INFO*>(infoBuffer.data());
    EXPECT_EQ(peer->GetPeerInfo(self, info, &infoSize, 0), DPNERR_INVALIDPARAM);
    info->dwSize = DPN_PLAYER_INFO_SIZE;
    ASSERT_EQ(peer->GetPeerInfo(self, info, &infoSize, 0), DPN_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(info->pwszName)), u"Hote");
    EXPECT_EQ(info->dwPlayerFlags, (DWORD)(DPNPLAYER_LOCAL | DPNPLAYER_HOST));
    // The only player is the local one, so self + 100 belongs to nobody. The id is judged before
    // the null buffer, which would otherwise give DPNERR_BUFFERTOOSMALL.
    EXPECT_EQ(peer->GetPeerInfo(self + 100, nullptr, &infoSize, 0), DPNERR_INVALIDPLAYER);
}

// Each bad description is a copy of one good description with a single fault, so a refusal can be
// traced to that fault. The good one is hosted afterwards to show that the refusals left no state
// behind.
TEST(PeerCalls, BadArgumentsAreRefusedAndChangeNothing) {
    CLocalPeer peer;
    GUID application = NewApplicationGuid();
    DPN_APPLICATION_DESC desc = MakeDesc(application);
    IDirectPlay8Address* device = MakeAddress("", kDp8DefaultPort);
    // One byte past the largest reserved block, the first length that must be refused.
    std::vector<BYTE> tooMuch(kDp8MaxReservedData + 1);

    DPN_APPLICATION_DESC badSize = desc;
    badSize.dwSize = 71;
    DPN_APPLICATION_DESC migrating = desc;
    migrating.dwFlags = DPNSESSION_MIGRATE_HOST;
    DPN_APPLICATION_DESC bigReserved = desc;
    bigReserved.pvApplicationReservedData = tooMuch.data();
    bigReserved.dwApplicationReservedDataSize = (DWORD)tooMuch.size();
    DPN_APPLICATION_DESC noData = desc;
    noData.dwApplicationReservedDataSize = 4;
    EXPECT_EQ(peer->Host(&badSize, &device, 1, 0), DPNERR_INVALIDPARAM);
    EXPECT_EQ(peer->Host(&migrating, &device, 1, 0), DPNERR_INVALIDFLAGS);
    EXPECT_EQ(peer->Host(&bigReserved, &device, 1, 0), DPNERR_INVALIDPARAM);
    EXPECT_EQ(peer->Host(&noData, &device, 1, 0), DPNERR_INVALIDPARAM);
    EXPECT_EQ(peer->Host(&desc, nullptr, 0, 0), DPNERR_INVALIDPARAM);
    // Has to stand before the successful Host, which logs the local player's CREATE; up to here no
    // message may have reached the handler.
    EXPECT_EQ(peer.log.Size(), 0u);

    BYTE data[4] = {1};
    DPN_BUFFER_DESC buffer = {sizeof data, data};
    EXPECT_EQ(peer->SendTo(0, &buffer, 1, 0, nullptr, DPNSEND_GUARANTEED), DPNERR_NOCONNECTION);
    DPNHANDLE handle = 0;
    IDirectPlay8Address* nowhere = MakeAddress("", 2519);
    // The refusal is the return value itself, not DPNSUCCESS_PENDING with a failed completion
    // later.
    EXPECT_EQ(peer->Connect(&desc, nowhere, nullptr, &handle, 0), DPNERR_INVALIDADDRESSFORMAT);
    nowhere->Release();

    // The same description and device as in the refusals above, now accepted.
    ASSERT_EQ(peer->Host(&desc, &device, 1, 0), DPN_OK);
    EXPECT_EQ(peer->Host(&desc, &device, 1, 0), DPNERR_ALREADYCONNECTED);
    device->Release();
    DPN_BUFFER_DESC empty = {0, nullptr};
    EXPECT_EQ(peer->SendTo(0, &buffer, 1, 0, nullptr, 0x1000), DPNERR_INVALIDFLAGS);
    EXPECT_EQ(peer->SendTo(0, &empty, 1, 0, nullptr, 0), DPNERR_INVALIDPARAM);
    EXPECT_EQ(peer->SendTo(0x0BADBEEF, &buffer, 1, 0, nullptr, 0), DPNERR_INVALIDPLAYER);
    size_t at = 0;
    DPNID self = (DPNID)std::stoul(Field(peer.log.WaitFor("CREATE", &at), "id"), nullptr, 16);
    // The host cannot remove its own player this way, although the id is a real one.
    EXPECT_EQ(peer->DestroyPeer(self, nullptr, 0, 0), DPNERR_INVALIDPLAYER);
    EXPECT_EQ(peer->ReturnBuffer(12345, 0), DPNERR_INVALIDHANDLE);
    EXPECT_EQ(peer->CancelAsyncOperation(12345, 0), DPNERR_INVALIDHANDLE);
    // Left unset on purpose of the call alone: the lookup must fail, and the value is not read
    // afterwards.
    PVOID context;
    EXPECT_EQ(peer->GetPlayerContext(self + 1, &context, 0), DPNERR_INVALIDPLAYER);
    EXPECT_EQ(peer->Initialize(
                  nullptr, [](PVOID, DWORD, PVOID) -> HRESULT { return DPN_OK; }, 0),
              DPNERR_ALREADYINITIALIZED);

    // Closed once, and only once.
    ASSERT_EQ(peer->Close(DPNCLOSE_IMMEDIATE), DPN_OK);
    // Close also undoes Initialize, so the second call finds an uninitialized object rather than a
    // closed session.
    EXPECT_EQ(peer->Close(DPNCLOSE_IMMEDIATE), DPNERR_UNINITIALIZED);
}

TEST(PeerCalls, AddressesKeepTheirTwoComponentsAndRefuseOthers) {
    IDirectPlay8Address* address = MakeAddress("192.0.2.7", 2519);
    ASSERT_NE(address, nullptr);
    // A valid port value, so the three refusals that follow come from the unknown key, the length
    // of 2 and the string type in turn.
    DWORD port = 5;
    EXPECT_EQ(address->AddComponent(u"baud", &port, 4, DPNA_DATATYPE_DWORD), DPNERR_INVALIDPARAM);
    EXPECT_EQ(address->AddComponent(DPNA_KEY_PORT, &port, 2, DPNA_DATATYPE_DWORD), DPNERR_INVALIDPARAM);
    EXPECT_EQ(address->AddComponent(DPNA_KEY_PORT, &port, 4, DPNA_DATATYPE_STRING), DPNERR_INVALIDPARAM);
    // Above 65535. Cut to 16 bits it would become 4464 and pass for a valid port, so the range
    // must be checked on the whole DWORD.
    DWORD tooHigh = 70000;
    EXPECT_EQ(address->AddComponent(DPNA_KEY_PORT, &tooHigh, 4, DPNA_DATATYPE_DWORD), DPNERR_INVALIDPARAM);
    // The 4 bytes match the stated length, but the last unit is not 0, and a string component must
    // end in 0.
    const char16_t unterminated[2] = {u'a', u'b'};
    EXPECT_EQ(address->AddComponent(DPNA_KEY_HOSTNAME, unterminated, 4, DPNA_DATATYPE_STRING),
              DPNERR_INVALIDPARAM);

    IDirectPlay8Address* copy = nullptr;
    ASSERT_EQ(address->Duplicate(&copy), DPN_OK);
    // The original goes before the copy is read, so the copy must hold its own components.
    address->Release();
    EXPECT_EQ(HostComponent(copy), "192.0.2.7");
    EXPECT_EQ(PortComponent(copy), 2519u);
    DWORD size = 0, type = 0;
    // The failing call still fills both outputs: the size to allocate and the component's type.
    EXPECT_EQ(copy->GetComponentByName(DPNA_KEY_HOSTNAME, nullptr, &size, &type), DPNERR_BUFFERTOOSMALL);
    EXPECT_EQ(size, 20u); // nine units and the terminating 0
    EXPECT_EQ(type, (DWORD)DPNA_DATATYPE_STRING);
    // A count of 0 shows that Duplicate handed out exactly one reference.
    EXPECT_EQ(copy->Release(), 0u);
    IDirectPlay8Address* bare = MakeAddress("", 0);
    EXPECT_EQ(bare->GetComponentByName(DPNA_KEY_PORT, &port, &size, &type), DPNERR_DOESNOTEXIST);
    bare->Release();
}

} // namespace

namespace {

// Host and Close from inside the handler deliver on the handler's own thread.
struct Inside {
    // Set by the test before Initialize, since the handler calls back into the object through it.
    IDirectPlay8Peer* peer = nullptr;
    GUID application = {};
    CLineLog log;
    // Both start as failures, so a handler branch that never ran cannot pass for success.
    HRESULT hostResult = E_FAIL, closeResult = E_FAIL;
};

// Hosts when the cancelled search completes and closes on a record whose first byte is 1. Messages
// raised by those calls re-enter this function before the outer call has returned.
HRESULT InsideHandler(PVOID context, DWORD id, PVOID message) {
    Inside* inside = static_cast<Inside*>(context);
    // Logging comes before acting, so a nested message is listed after the one that caused it.
    inside->log.Add(id == DPN_MSGID_RECEIVE ? "RECEIVE" : IdText(id));
    if (id == DPN_MSGID_ASYNC_OP_COMPLETE) {
        DPN_APPLICATION_DESC desc = MakeDesc(inside->application);
        IDirectPlay8Address* device = MakeAddress("", kDp8DefaultPort);
        inside->hostResult = inside->peer->Host(&desc, &device, 1, 0);
        device->Release();
        // Added once hostResult is stored; the test waits for this line before it reads the
        // result.
        inside->log.Add("hosted");
    } else if (id == DPN_MSGID_RECEIVE && static_cast<DPNMSG_RECEIVE*>(message)->pReceiveData[0] == 1) {
        inside->closeResult = inside->peer->Close(DPNCLOSE_IMMEDIATE);
        inside->log.Add("closed");
    }
    return DPN_OK;
}

TEST(PeerCalls, HostAndCloseFromInsideTheHandlerDeliverThere) {
    Inside inside;
    inside.application = NewApplicationGuid();
    void* object = nullptr;
    ASSERT_EQ(
        CoCreateInstance(CLSID_DirectPlay8Peer, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay8Peer, &object),
        S_OK);
    inside.peer = static_cast<IDirectPlay8Peer*>(object);
    ASSERT_EQ(inside.peer->Initialize(&inside, InsideHandler, 0), DPN_OK);
    DPN_APPLICATION_DESC desc = MakeDesc(inside.application);
    DPNHANDLE search = 0;
    // The search serves only to be cancelled: its completion is a message that reaches the handler
    // while no session exists yet.
    ASSERT_EQ(inside.peer->EnumHosts(&desc, nullptr, nullptr, nullptr, 0, DPNENUM_INFINITE, 0,
                                     DPNENUM_INFINITE, nullptr, &search, 0),
              DPNSUCCESS_PENDING);
    ASSERT_EQ(inside.peer->CancelAsyncOperation(search, 0), DPN_OK);
    size_t at = 0;
    ASSERT_EQ(inside.log.WaitFor("hosted", &at), "hosted");
    EXPECT_EQ(inside.hostResult, DPN_OK);
    std::vector<std::string> lines = inside.log.Lines();
    // The completion, the nested CREATE_PLAYER and "hosted", in that order. Had the creation been
    // queued until the handler returned, "hosted" would be second.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], IdText(DPN_MSGID_CREATE_PLAYER)); // before Host returned

    BYTE first[1] = {1};
    DPN_BUFFER_DESC buffer = {1, first};
    // Sent without DPNSEND_NOLOOPBACK, so the record comes back to this peer and starts the close
    // branch.
    ASSERT_EQ(inside.peer->SendTo(DPNID_ALL_PLAYERS_GROUP, &buffer, 1, 0, nullptr, 0), DPN_OK);
    ASSERT_EQ(inside.log.WaitFor("closed", &at), "closed");
    EXPECT_EQ(inside.closeResult, DPN_OK);
    lines = inside.log.Lines();
    // Three more lines: RECEIVE at index 3, DESTROY_PLAYER at 4 and "closed" at 5.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], IdText(DPN_MSGID_DESTROY_PLAYER)); // the local player, within Close

    // The object starts again and is let go cleanly.
    ASSERT_EQ(inside.peer->Initialize(&inside, InsideHandler, 0), DPN_OK);
    // Nothing was hosted after this second Initialize, and Close still succeeds.
    ASSERT_EQ(inside.peer->Close(DPNCLOSE_IMMEDIATE), DPN_OK);
    EXPECT_EQ(inside.peer->Release(), 0u);
}

} // namespace
