// dplay8_test_peer: one peer of the peer-session layer in a process of its own, for the layer's
// tests. Reads commands from standard input, one a line, answers "OK <hr> ..." to each, and
// writes every message its handler receives as a line (peer_test_support.h).
//   name <player>                             SetPeerInfo
//   host <app> <port> <max> <session> <reserved hex or ->
//   enum <app> <port> [hostname]              EnumHosts (retry 0, count and time-out infinite)
//   cancel                                    CancelAsyncOperation of the search
//   connect <hostname> <port> <app> <instance or 0>
//   send <target id> <flags> <data hex>       SendTo
//   destroy <id> <data hex>                   DestroyPeer
//   max <n>                                   SetApplicationDesc with a new maximum
//   desc                                      GetApplicationDesc: OK hr cur max name reserved
//   info <id>                                 GetPeerInfo
//   context <id>                              GetPlayerContext: OK hr <set at CREATE_PLAYER?>
//   manual | advance <ms>                     drive the platform clock
//   close (then initialised again) | quit
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/dplay8/peer_test_support.h"
#include "platform/win32/clock.h"

static IDirectPlay8Peer* s_peer;
static std::mutex s_outLock;
static DPNHANDLE s_search;

static void Print(const std::string& line) {
    std::lock_guard<std::mutex> hold(s_outLock);
    fputs(line.c_str(), stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

static void Answer(HRESULT hr, const std::string& more = "") {
    Print("OK " + IdText((DWORD)hr) + (more.empty() ? "" : " " + more));
}

// Every player's context is the address of this marker, so a test can tell it came back.
static int s_contextMarker;

static HRESULT Handler(PVOID, DWORD id, PVOID message) {
    Print(DescribeMessage(s_peer, id, message));
    if (id == DPN_MSGID_CREATE_PLAYER)
        static_cast<DPNMSG_CREATE_PLAYER*>(message)->pvPlayerContext = &s_contextMarker;
    return DPN_OK;
}

static HRESULT Run(const std::string& verb, std::istringstream& in, std::string* more) {
    if (verb == "name") {
        std::string name;
        in >> name;
        std::u16string wide = Wide(name);
        DPN_PLAYER_INFO info = {};
        info.dwSize = DPN_PLAYER_INFO_SIZE;
        info.dwInfoFlags = DPNINFO_NAME;
        info.pwszName = wide.data();
        return s_peer->SetPeerInfo(&info, 0);
    }
    if (verb == "host") {
        std::string app, session, reserved;
        DWORD port = 0, max = 0;
        in >> app >> port >> max >> session >> reserved;
        std::u16string name = Wide(session);
        std::vector<BYTE> data = FromHex(reserved);
        DPN_APPLICATION_DESC desc = MakeDesc(TextGuid(app));
        desc.dwFlags = DPNSESSION_NODPNSVR | DPNSESSION_FAST_SIGNED;
        desc.dwMaxPlayers = max;
        desc.pwszSessionName = name.data();
        desc.pvApplicationReservedData = data.empty() ? nullptr : data.data();
        desc.dwApplicationReservedDataSize = (DWORD)data.size();
        IDirectPlay8Address* device = MakeAddress("", port);
        HRESULT hr = s_peer->Host(&desc, &device, 1, DPNHOST_OKTOQUERYFORADDRESSING);
        device->Release();
        return hr;
    }
    if (verb == "enum") {
        std::string app, hostName;
        DWORD port = 0;
        in >> app >> port >> hostName;
        DPN_APPLICATION_DESC desc = MakeDesc(TextGuid(app));
        IDirectPlay8Address* host = MakeAddress(hostName, port);
        IDirectPlay8Address* device = MakeAddress("", port);
        HRESULT hr = s_peer->EnumHosts(&desc, host, device, nullptr, 0, DPNENUM_INFINITE, 0, DPNENUM_INFINITE,
                                       nullptr, &s_search, 0);
        host->Release();
        device->Release();
        return hr;
    }
    if (verb == "cancel") return s_peer->CancelAsyncOperation(s_search, 0);
    if (verb == "connect") {
        std::string hostName, app, instance;
        DWORD port = 0;
        in >> hostName >> port >> app >> instance;
        DPN_APPLICATION_DESC desc = MakeDesc(TextGuid(app));
        if (instance != "0") desc.guidInstance = TextGuid(instance);
        IDirectPlay8Address* host = MakeAddress(hostName, port);
        IDirectPlay8Address* device = MakeAddress("", 0);
        DPNHANDLE handle = 0;
        HRESULT hr = s_peer->Connect(&desc, host, device, &handle, DPNCONNECT_OKTOQUERYFORADDRESSING);
        host->Release();
        device->Release();
        return hr;
    }
    if (verb == "send") {
        std::string target, data;
        DWORD flags = 0;
        in >> target >> flags >> data;
        std::vector<BYTE> bytes = FromHex(data);
        DPN_BUFFER_DESC buffer = {(DWORD)bytes.size(), bytes.data()};
        DPNHANDLE handle;
        return s_peer->SendTo((DPNID)std::stoul(target, nullptr, 16), &buffer, 1, 0, &handle, flags);
    }
    if (verb == "destroy") {
        std::string target, data;
        in >> target >> data;
        std::vector<BYTE> bytes = FromHex(data);
        return s_peer->DestroyPeer((DPNID)std::stoul(target, nullptr, 16), bytes.data(), (DWORD)bytes.size(),
                                   0);
    }
    if (verb == "max" || verb == "desc") {
        DWORD size = 0;
        HRESULT hr = s_peer->GetApplicationDesc(nullptr, &size, 0);
        if (hr != DPNERR_BUFFERTOOSMALL) return hr;
        std::vector<BYTE> buffer(size);
        DPN_APPLICATION_DESC* desc = reinterpret_cast<DPN_APPLICATION_DESC*>(buffer.data());
        desc->dwSize = DPN_APPLICATION_DESC_SIZE;
        hr = s_peer->GetApplicationDesc(desc, &size, 0);
        if (FAILED(hr)) return hr;
        if (verb == "max") {
            in >> desc->dwMaxPlayers;
            return s_peer->SetApplicationDesc(desc, 0);
        }
        *more = std::to_string(desc->dwCurrentPlayers) + " " + std::to_string(desc->dwMaxPlayers) + " " +
                Narrow(desc->pwszSessionName) + " " +
                Hex(desc->pvApplicationReservedData, desc->dwApplicationReservedDataSize);
        return hr;
    }
    if (verb == "info") {
        std::string target;
        in >> target;
        *more = PeerInfoText(s_peer, (DPNID)std::stoul(target, nullptr, 16));
        return DPN_OK;
    }
    if (verb == "context") {
        std::string target;
        in >> target;
        PVOID context = nullptr;
        HRESULT hr = s_peer->GetPlayerContext((DPNID)std::stoul(target, nullptr, 16), &context, 0);
        *more = context == &s_contextMarker ? "marker" : "other";
        return hr;
    }
    if (verb == "manual") {
        ClockSetManual(TRUE);
        return DPN_OK;
    }
    if (verb == "advance") {
        DWORD ms = 0;
        in >> ms;
        ClockAdvance(ms);
        return DPN_OK;
    }
    if (verb == "close") {
        // The program goes on with the same object, as a new session would.
        HRESULT hr = s_peer->Close(DPNCLOSE_IMMEDIATE);
        s_peer->Initialize(nullptr, Handler, DPNINITIALIZE_DISABLEPARAMVAL);
        return hr;
    }
    return E_INVALIDARG;
}

int main() {
    void* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DirectPlay8Peer, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay8Peer,
                                &object)))
        return 2;
    s_peer = static_cast<IDirectPlay8Peer*>(object);
    if (FAILED(s_peer->Initialize(nullptr, Handler, DPNINITIALIZE_DISABLEPARAMVAL))) return 3;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string verb, more;
        in >> verb;
        if (verb == "quit") break;
        HRESULT hr = Run(verb, in, &more);
        Answer(hr, more);
    }
    s_peer->Close(DPNCLOSE_IMMEDIATE);
    s_peer->Release();
    return 0;
}
