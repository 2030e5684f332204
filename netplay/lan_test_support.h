// A peer that records what the LAN code asks of it, for the tests of the LAN handler and the
// staging area: sends and removals are kept, players have names, the description is held.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/byte_fields.h"
#include "netplay/lan_session.h"
#include "platform/win32/codepage.h"

namespace net_test {

// Lets tests drive the LAN message handler without a network. Host, Connect and the enumerations
// answer with failure, while sends and removals are copied into vectors that a test reads
// afterwards. In the other direction, Create, Receive and Destroy build DirectPlay messages and
// pass them to LanMessageHandler on the calling thread. Call Create first for a player: its name,
// flags and context go into maps by id, and the query methods answer from those maps.
class CRecordingPeer : public IDirectPlay8Peer {
public:
    struct Sent {
        DPNID target;
        std::vector<uint8_t> bytes;
        DWORD flags;
    };
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // Reference calls count nothing, so the test owns the peer and must keep it alive for as long
    // as the LAN code uses it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Initialize(PVOID, PFNDPNMESSAGEHANDLER, DWORD) override { return DPN_OK; }
    HRESULT EnumServiceProviders(const GUID*, const GUID*, DPN_SERVICE_PROVIDER_INFO*, DWORD*, DWORD*, DWORD) override {
        return E_FAIL;
    }
    HRESULT GetSPCaps(const GUID*, DPN_SP_CAPS*, DWORD) override { return E_FAIL; }
    HRESULT EnumHosts(const DPN_APPLICATION_DESC*, IDirectPlay8Address*, IDirectPlay8Address*, PVOID, DWORD, DWORD, DWORD,
                      DWORD, PVOID, DPNHANDLE*, DWORD) override {
        return E_FAIL;
    }
    HRESULT CancelAsyncOperation(DPNHANDLE, DWORD) override { return E_FAIL; }
    HRESULT SetPeerInfo(const DPN_PLAYER_INFO*, DWORD) override { return DPN_OK; }
    HRESULT Connect(const DPN_APPLICATION_DESC*, IDirectPlay8Address*, IDirectPlay8Address*, DPNHANDLE*, DWORD) override {
        return E_FAIL;
    }
    HRESULT Host(const DPN_APPLICATION_DESC*, IDirectPlay8Address**, DWORD, DWORD) override { return E_FAIL; }
    // Names by id (the wide name written from program text), flags by id.
    HRESULT GetPeerInfo(DPNID player, DPN_PLAYER_INFO* buffer, DWORD* size, DWORD) override {
        auto it = m_Names.find(player);
        if (it == m_Names.end()) return DPNERR_INVALIDPLAYER;
        std::u16string wide = Cp1252ToWide(it->second);
        // The name goes straight after the structure, terminator included: for Bob that is (3 + 1)
        // * 2 = 8 bytes beyond sizeof(DPN_PLAYER_INFO).
        DWORD need = static_cast<DWORD>(sizeof(DPN_PLAYER_INFO) + (wide.size() + 1) * sizeof(WCHAR));
        // Each pending connecting answer costs one call, the size query included: with 2 set, the
        // third call is the first to look at the buffer.
        if (m_nConnectingAnswers > 0) {
            --m_nConnectingAnswers;
            return DPNERR_CONNECTING;
        }
        if (!buffer || *size < need) {
            *size = need;
            return DPNERR_BUFFERTOOSMALL;
        }
        WCHAR* name = reinterpret_cast<WCHAR*>(buffer + 1);
        std::memcpy(name, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
        buffer->pwszName = name;
        buffer->dwPlayerFlags = m_Flags[player];
        return DPN_OK;
    }
    HRESULT GetApplicationDesc(DPN_APPLICATION_DESC* buffer, DWORD* size, DWORD) override {
        // Room for the whole of m_Reserved is required whatever m_nReservedSize says, so a test
        // can report a shorter block without changing the buffer size.
        DWORD need = static_cast<DWORD>(sizeof(DPN_APPLICATION_DESC) + sizeof m_Reserved);
        if (!buffer || *size < need) {
            *size = need;
            return DPNERR_BUFFERTOOSMALL;
        }
        *buffer = m_Desc;
        buffer->dwSize = DPN_APPLICATION_DESC_SIZE;
        uint8_t* reserved = reinterpret_cast<uint8_t*>(buffer + 1);
        std::memcpy(reserved, m_Reserved, sizeof m_Reserved);
        buffer->pvApplicationReservedData = reserved;
        buffer->dwApplicationReservedDataSize = m_nReservedSize;
        buffer->pwszSessionName = nullptr;
        return DPN_OK;
    }
    HRESULT SetApplicationDesc(const DPN_APPLICATION_DESC* desc, DWORD) override {
        m_Desc.dwMaxPlayers = desc->dwMaxPlayers;
        return DPN_OK;
    }
    HRESULT SendTo(DPNID target, const DPN_BUFFER_DESC* buffers, DWORD count, DWORD, DPNHANDLE*, DWORD flags) override {
        std::vector<uint8_t> bytes;
        for (DWORD i = 0; i < count; ++i)
            bytes.insert(bytes.end(), buffers[i].pBufferData, buffers[i].pBufferData + buffers[i].dwBufferSize);
        m_Sent.push_back({target, bytes, flags});
        return DPN_OK;
    }
    HRESULT DestroyPeer(DPNID player, const void* data, DWORD size, DWORD) override {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        // Only the request is recorded, with flags 0. The player's context stays in the map until
        // the test calls Destroy, which is what tells the handler.
        m_Destroyed.push_back({player, std::vector<uint8_t>(p, p + size), 0});
        return DPN_OK;
    }
    HRESULT ReturnBuffer(DPNHANDLE, DWORD) override { return DPN_OK; }
    HRESULT GetPlayerContext(DPNID player, PVOID* context, DWORD) override {
        auto it = m_Contexts.find(player);
        if (it == m_Contexts.end()) return DPNERR_INVALIDPLAYER;
        *context = it->second;
        return DPN_OK;
    }
    HRESULT Close(DWORD) override { return DPN_OK; }

    // A player the handler hears of: its CREATE_PLAYER through LanMessageHandler; its record.
    LanPlayerInfo* Create(DPNID id, const std::string& name, DWORD flags) {
        // Name and flags are stored before the handler runs, so a GetPeerInfo call made from
        // inside it already finds the player.
        m_Names[id] = name;
        m_Flags[id] = flags;
        DPNMSG_CREATE_PLAYER create = {sizeof create, id, nullptr};
        LanMessageHandler(nullptr, DPN_MSGID_CREATE_PLAYER, &create);
        // The handler hands its record back through the message, so the context is read after the
        // call; it is null if the handler set none.
        m_Contexts[id] = create.pvPlayerContext;
        return static_cast<LanPlayerInfo*>(create.pvPlayerContext);
    }
    void Destroy(DPNID id, DWORD reason) {
        DPNMSG_DESTROY_PLAYER destroy = {sizeof destroy, id, m_Contexts[id], reason};
        // The context is taken out before the handler runs, so GetPlayerContext refuses the id
        // during the message, while GetPeerInfo still knows it.
        m_Contexts.erase(id);
        LanMessageHandler(nullptr, DPN_MSGID_DESTROY_PLAYER, &destroy);
    }
    HRESULT Receive(DPNID from, const std::vector<uint8_t>& bytes) {
        // The handler gets a copy that dies on return, so a pointer into it must not be kept.
        std::vector<uint8_t> copy = bytes;
        DPNMSG_RECEIVE receive = {sizeof receive, from, m_Contexts.count(from) ? m_Contexts[from] : nullptr,
                                  copy.data(), static_cast<DWORD>(copy.size()), 1};
        return LanMessageHandler(nullptr, DPN_MSGID_RECEIVE, &receive);
    }
    // The records sent of a staging or game id.
    std::vector<Sent> SentOf(DWORD id) const {
        std::vector<Sent> out;
        // Records under four bytes cannot hold an id and are skipped.
        for (const Sent& s : m_Sent)
            if (s.bytes.size() >= 4 && static_cast<DWORD>(GetLe32(s.bytes.data())) == id) out.push_back(s);
        return out;
    }

    std::vector<Sent> m_Sent;
    std::vector<Sent> m_Destroyed;
    std::map<DPNID, std::string> m_Names;
    std::map<DPNID, DWORD> m_Flags;
    std::map<DPNID, void*> m_Contexts;
    DPN_APPLICATION_DESC m_Desc = {};
    uint8_t m_Reserved[32] = {};
    DWORD m_nReservedSize = 32;
    int m_nConnectingAnswers = 0;
};

// Builds an eight-byte message for Receive: the id in the first four bytes, where SentOf looks for
// it, then the value.
inline std::vector<uint8_t> StageWord(DWORD id, int32_t value) {
    std::vector<uint8_t> b(8);
    PutLe32(b.data(), static_cast<int32_t>(id));
    PutLe32(b.data() + 4, value);
    return b;
}

} // namespace net_test
