// The peer-session layer's address objects: a service provider and the two components the
// layer reads ("hostname" and "port").
#include "platform/dplay8/address_internal.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// Keeps a provider id, a port and a host name in a reference-counted object, and gives the rest of
// the layer plain functions to build such an object and read it back. Components are checked when
// they are added, so what is read later already has the right type and size. One mutex per object
// guards the stored values, while the reference count is atomic and needs no lock. Key names must
// match exactly, including case, and a null name matches nothing.
bool SameKey(LPCWSTR a, LPCWSTR b) {
    if (!a || !b) return false;
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

class CAddress : public IDirectPlay8Address {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!IsEqualGUID(iid, IID_IDirectPlay8Address) && !IsEqualGUID(iid, IID_IUnknown))
            return E_NOINTERFACE;
        // The pointer handed out carries its own reference, which the caller must release.
        AddRef();
        *object = static_cast<IDirectPlay8Address*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        // The count is kept in a local because the object may be gone by the time it is returned.
        ULONG left = --m_refs;
        if (!left) delete this;
        return left;
    }

    HRESULT SetSP(const GUID* serviceProvider) override {
        if (!serviceProvider) return DPNERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(m_lock);
        m_sp = *serviceProvider;
        m_hasSp = true;
        return DPN_OK;
    }

    // Values are stored only after every check has passed, so a refused call leaves the earlier
    // component as it was. Adding a key again replaces its value.
    HRESULT AddComponent(LPCWSTR name, const void* data, DWORD dataSize, DWORD dataType) override {
        if (!data) return DPNERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(m_lock);
        if (SameKey(name, DPNA_KEY_PORT)) {
            if (dataType != DPNA_DATATYPE_DWORD || dataSize != 4) return DPNERR_INVALIDPARAM;
            DWORD port;
            // Copied bytewise because the caller's pointer need not be aligned for a DWORD.
            memcpy(&port, data, 4);
            if (port > 65535) return DPNERR_INVALIDPARAM;
            m_port = port;
            m_hasPort = true;
            return DPN_OK;
        }
        if (SameKey(name, DPNA_KEY_HOSTNAME)) {
            // A terminated UTF-16 text; only its ASCII form is any use for an IPv4 name.
            if (dataType != DPNA_DATATYPE_STRING || dataSize < 2 || dataSize % 2 || dataSize > 512)
                return DPNERR_INVALIDPARAM;
            // The size counts the terminator: a three-letter name comes as 8 bytes, 4 units, and
            // is stored as 3. The limit of 512 bytes therefore allows 255 units of text.
            std::u16string text(dataSize / 2, u'\0');
            memcpy(text.data(), data, dataSize);
            if (text.back() != 0) return DPNERR_INVALIDPARAM;
            text.pop_back();
            // A zero inside the text would make readers that stop at the terminator see a shorter
            // name than the one stored.
            if (text.find(u'\0') != std::u16string::npos) return DPNERR_INVALIDPARAM;
            m_host = text;
            m_hasHost = true;
            return DPN_OK;
        }
        return DPNERR_INVALIDPARAM;
    }

    // Can be called twice: first with a null buffer to learn the type and size, then with one
    // large enough. An unknown key is answered like an absent component.
    HRESULT GetComponentByName(LPCWSTR name, void* buffer, DWORD* dataSize, DWORD* dataType) override {
        if (!dataSize || !dataType) return DPNERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(m_lock);
        if (SameKey(name, DPNA_KEY_PORT)) {
            if (!m_hasPort) return DPNERR_DOESNOTEXIST;
            *dataType = DPNA_DATATYPE_DWORD;
            if (!buffer || *dataSize < 4) {
                *dataSize = 4;
                return DPNERR_BUFFERTOOSMALL;
            }
            memcpy(buffer, &m_port, 4);
            *dataSize = 4;
            return DPN_OK;
        }
        if (SameKey(name, DPNA_KEY_HOSTNAME)) {
            if (!m_hasHost) return DPNERR_DOESNOTEXIST;
            *dataType = DPNA_DATATYPE_STRING;
            // In bytes, with the terminator: "localhost" needs (9 + 1) * 2 = 20.
            DWORD need = (DWORD)(m_host.size() + 1) * 2;
            if (!buffer || *dataSize < need) {
                *dataSize = need;
                return DPNERR_BUFFERTOOSMALL;
            }
            memcpy(buffer, m_host.c_str(), need);
            *dataSize = need;
            return DPN_OK;
        }
        return DPNERR_DOESNOTEXIST;
    }

    HRESULT Duplicate(IDirectPlay8Address** copy) override {
        if (!copy) return DPNERR_INVALIDPARAM;
        CAddress* made = new (std::nothrow) CAddress;
        *copy = made;
        if (!made) return E_OUTOFMEMORY;
        // Only the source needs locking; no other thread can know the new object yet.
        std::lock_guard<std::mutex> hold(m_lock);
        made->m_sp = m_sp;
        made->m_hasSp = m_hasSp;
        made->m_port = m_port;
        made->m_hasPort = m_hasPort;
        made->m_host = m_host;
        made->m_hasHost = m_hasHost;
        return DPN_OK;
    }

private:
    // Private, so the object cannot be put on the stack or deleted from outside; it goes away
    // through Release.
    ~CAddress() override = default;
    // Starts at 1: the creator already holds a reference, which is why Duplicate returns its copy
    // without calling AddRef.
    std::atomic<ULONG> m_refs{1};
    std::mutex m_lock;
    GUID m_sp = {};
    bool m_hasSp = false;
    DWORD m_port = 0;
    bool m_hasPort = false;
    std::u16string m_host;
    bool m_hasHost = false;
};

} // namespace

HRESULT MakeDirectPlay8Address(REFIID iid, LPVOID* object) {
    return MakeBuiltinObject<CAddress>(iid, object);
}

// The caller owns the one reference to the result and must release it; null means the object could
// not be made.
IDirectPlay8Address* NewAddress(const std::string& host, DWORD port) {
    void* object = nullptr;
    if (FAILED(MakeDirectPlay8Address(IID_IDirectPlay8Address, &object))) return nullptr;
    IDirectPlay8Address* address = static_cast<IDirectPlay8Address*>(object);
    address->SetSP(&CLSID_DP8SP_TCPIP);
    if (!host.empty()) {
        std::u16string wide(host.begin(), host.end());
        // The size includes the terminating zero, without which AddComponent refuses the text.
        address->AddComponent(DPNA_KEY_HOSTNAME, wide.c_str(), (DWORD)(wide.size() + 1) * 2,
                              DPNA_DATATYPE_STRING);
    }
    if (port) address->AddComponent(DPNA_KEY_PORT, &port, 4, DPNA_DATATYPE_DWORD);
    return address;
}

// Use host only when the result is true; a name refused partway has already been copied up to the
// bad character.
bool AddressHostName(IDirectPlay8Address* address, std::string* host) {
    host->clear();
    if (!address) return false;
    // 256 units hold the longest name AddComponent accepts, 255 units and the terminator.
    char16_t buffer[256];
    DWORD size = sizeof buffer, type = 0;
    if (address->GetComponentByName(DPNA_KEY_HOSTNAME, buffer, &size, &type) != DPN_OK) return false;
    // size now counts the bytes written, terminator included: 20 bytes are 10 units, of which the
    // first 9 are copied.
    for (DWORD i = 0; i + 1 < size / 2; i++) {
        if (buffer[i] > 0x7E || buffer[i] < 0x21) return false; // no IPv4 name outside printable ASCII
        host->push_back((char)buffer[i]);
    }
    return !host->empty();
}

DWORD AddressPort(IDirectPlay8Address* address) {
    if (!address) return 0;
    DWORD port = 0, size = 4, type = 0;
    // A stored port of 0 reads the same as no port at all.
    if (address->GetComponentByName(DPNA_KEY_PORT, &port, &size, &type) != DPN_OK) return 0;
    return port;
}
