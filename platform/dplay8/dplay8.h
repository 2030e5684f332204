// The peer-session layer: peer and address objects in the shape the network code expects of
// DirectPlay8, over our own wire (below). Made with CoCreateInstance (platform/win32/com.h) from
// CLSID_DirectPlay8Peer / CLSID_DirectPlay8Address; this file registers both classes.
//
// What the layer guarantees to its callers
// - Player ids (DPNID) are 32-bit, given by the host, unique for the whole session and the same on
//   every peer. 0 is the all-players group and never a player; -1 is never given either.
// - Host delivers the local player's CREATE_PLAYER (flags LOCAL|HOST) before it returns.
// - Connect: the joiner receives CREATE_PLAYER for every player already there (the host's with
//   the HOST flag), then for itself (LOCAL), then CONNECT_COMPLETE; the players already there
//   receive CREATE_PLAYER for the joiner. GetPeerInfo answers for any player whose CREATE_PLAYER
//   has been or is being delivered (never DPNERR_CONNECTING: names travel with the join).
// - Sends are reliable and keep each sender's order; every message reaches the handler through
//   one delivery thread per peer, so the handler's calls are serialised (for all senders) and
//   a player's CREATE_PLAYER comes before its RECEIVEs, its DESTROY_PLAYER after them.
// - SendTo the all-players group (0) goes to every other player, and to the sender's own
//   handler too unless DPNSEND_NOLOOPBACK is given; SendTo one's own id loops back. Messages of
//   up to kDp8MaxMessage bytes.
// - A player silent for kDp8LinkTimeout ms of the platform clock, or whose connection breaks
//   without a leave, becomes DESTROY_PLAYER with DPNDESTROYPLAYERREASON_CONNECTIONLOST (2). A
//   client that loses the host gets TERMINATE_SESSION (DPNERR_CONNECTIONLOST, no data), then
//   DESTROY_PLAYER (reason 2) for the host and every other player, the local one last. When
//   the host closes its session, the same with DPNERR_HOSTTERMINATEDSESSION and reason
//   DPNDESTROYPLAYERREASON_NORMAL. No host migration:
//   DPN_MSGID_HOST_MIGRATE is never sent.
// - DestroyPeer(id, data): that player gets TERMINATE_SESSION carrying exactly the data (then
//   DESTROY_PLAYER for every player, reason DPNDESTROYPLAYERREASON_SESSIONTERMINATED); the
//   host and the others get DESTROY_PLAYER (reason DPNDESTROYPLAYERREASON_HOSTDESTROYEDPLAYER).
// - A player that leaves by Close is DESTROY_PLAYER with DPNDESTROYPLAYERREASON_NORMAL on the
//   others.
// - Enumeration answers repeat at the retry interval (SP default kDp8DefaultEnumRetryInterval)
//   with the host's current description: current players, session name, application-reserved
//   data. Host makes a fresh instance GUID for every session.
// - Connect is refused (CONNECT_COMPLETE with DPNERR_SESSIONFULL) when the current players are
//   not below the maximum (0 means no maximum); SetApplicationDesc changes the maximum.
// - A receive buffer the handler keeps (by returning DPNSUCCESS_PENDING) stays valid until
//   ReturnBuffer, or until the peer object's last Release.
// - Close delivers DESTROY_PLAYER for every known player (the local one last) and has delivered
//   every message before it returns; after it the handler is never called again.
// - Enumeration needs no host name: with no "hostname" component the query is broadcast.
//
// Threads and locks
// - The handler runs on the peer's delivery thread, never on the thread that calls a method, so
//   a caller may hold its own locks around any call (SendTo, DestroyPeer, ReturnBuffer,
//   SetApplicationDesc, CancelAsyncOperation, GetPeerInfo ...). Two calls wait for the delivery
//   thread and must not be made holding a lock the handler takes: Host (until the local
//   CREATE_PLAYER has been handled) and Close (until the last message has been handled).
//   Either may be called from inside the handler; they then deliver on the calling thread.
//   The last Release must not be made from inside the handler.
// - While more than a few thousand messages wait for the handler, the peer reads no more: the
//   senders wait in their connections (and are not counted silent) until it catches up.
// - The layer holds none of its own locks while the handler runs; the handler may call any
//   method.
// - Timers (enumeration retries, link silence, keep-alives, join time-outs, latency) read the
//   platform clock (platform/win32/clock.h, without its read step), so a driven clock drives them.
//
// The wire (all integers little-endian; texts UTF-16LE, counted, not terminated)
// - Enumeration: UDP. A host listens on the port of its device address's "port" component
//   (the program gives 2519; kDp8DefaultPort when none), bound to every local address with
//   address reuse, so several hosts of one machine share it. A searcher sends a query every
//   retry interval to the "hostname" of its host address when given, else to the broadcast
//   address of every interface that broadcasts (worked out from its mask when the interface
//   was given none) and to 127.255.255.255 (the machine itself), on the
//   host address's port (else the device address's, else kDp8DefaultPort). A host answers a
//   query for its application GUID by unicast to the query's source.
//     query:    u32 magic "LXD8" | u8 1 | u8 version 1 | GUID application | u32 stamp
//     response: u32 magic | u8 2 | u8 version | u32 stamp (the query's) | u16 session TCP port |
//               description
//     description: u32 flags | GUID instance | GUID application | u32 maximum players |
//               u32 current players | u16 n, n UTF-16 units of the session name (n <= 255) |
//               u16 m, m bytes of application-reserved data (m <= kDp8MaxReservedData)
//   The stamp is the searcher's clock reading: the answer's latency is now - stamp.
// - Session: TCP, the host as hub. The host listens on a port of its own choosing (given in the
//   answers); each client has one connection to the host and sends only to it; the host
//   forwards what is meant for other players with the original sender's id. One frame:
//     u32 length of the rest (1 .. kDp8MaxFrame) | u8 type | body
//   types and bodies (client -> host: C>H, host -> client: H>C):
//     1 HELLO     C>H  u16 version 1 | GUID application | GUID instance | u16 n, name
//     2 WELCOME   H>C  u32 your id | u32 host id | description | u16 count |
//                      count x (u32 id | u32 player flags as seen by the host | u16 n, name)
//     3 REFUSE    H>C  u32 HRESULT (DPNERR_SESSIONFULL, DPNERR_INVALIDAPPLICATION,
//                      DPNERR_INVALIDINSTANCE, DPNERR_NOTHOST)
//     4 JOINED    H>C  u32 id | u16 n, name
//     5 LEFT      H>C  u32 id | u32 reason
//     6 SEND      C>H  u32 target (0 all, or a player id) | data
//     7 DELIVER   H>C  u32 sender id | data
//     8 DESC      H>C  description (after SetApplicationDesc; clients count the players
//                      themselves)
//     9 TERMINATE H>C  u16 m, m bytes of terminate data (m <= kDp8MaxTerminateData); the host
//                      then closes the connection
//    10 BYE       C>H or H>C: an orderly leave (Close); empty
//    11 PING      either way, when nothing else was sent for kDp8KeepAliveInterval; empty
//   A frame is checked against its type's layout: a bad body is dropped and the connection
//   goes on; a length outside 1 .. kDp8MaxFrame, or any frame before HELLO / WELCOME other
//   than those, ends the connection (for a player, DESTROY_PLAYER reason 2). A client's SEND to
//   an id that is not a player is dropped. A connection with no HELLO within kDp8JoinTimeout,
//   or a join with no WELCOME within it, is closed (CONNECT_COMPLETE DPNERR_NOCONNECTION).
//
// Tests: two peers of one process talk over loopback like two processes; give Host and
// EnumHosts a "port" component of the test's own, and an application GUID of its own, so that
// other programs hosting on the machine are never seen.
#pragma once

#include "platform/win32/com.h"
#include "platform/win32/win32_types.h"

typedef DWORD DPNID;
typedef DWORD DPNHANDLE; // 32-bit, so a handle fits in a 32-bit field of a kept message
typedef void* PVOID;

// ---- class and interface ids

extern const CLSID CLSID_DirectPlay8Peer;    // {286F484D-375E-4458-A272-B138E2F80A6A}
extern const IID IID_IDirectPlay8Peer;       // {5102DACF-241B-11D3-AEA7-006097B01411}
extern const CLSID CLSID_DirectPlay8Address; // our own id
extern const IID IID_IDirectPlay8Address;    // our own id

// Service providers. Only TCP/IP is offered; the others are known ids the program compares.
extern const GUID CLSID_DP8SP_TCPIP;     // {EBFE7BA0-628D-11D2-AE0F-006097B01411}
extern const GUID CLSID_DP8SP_IPX;       // {53934290-628D-11D2-AE0F-006097B01411}
extern const GUID CLSID_DP8SP_MODEM;     // {6D4A3650-628D-11D2-AE0F-006097B01411}
extern const GUID CLSID_DP8SP_SERIAL;    // {743B5D60-628D-11D2-AE0F-006097B01411}
extern const GUID CLSID_DP8SP_BLUETOOTH; // {995513AF-3027-4B9A-956E-C772B3F78006}
// The TCP/IP provider's name as EnumServiceProviders gives it.
#define DPN_TCPIP_PROVIDER_NAME u"DirectPlay8 TCP/IP Service Provider"

// ---- results

#define DPN_OK ((HRESULT)0)
#define DPNSUCCESS_PENDING ((HRESULT)0x0015800EL)
#define DPNERR_BUFFERTOOSMALL ((HRESULT)0x80158100L)
#define DPNERR_CONNECTING ((HRESULT)0x80158150L)
#define DPNERR_CONNECTIONLOST ((HRESULT)0x80158160L)
// The layer's own further results.
#define DPNERR_INVALIDPARAM ((HRESULT)0x80158A01L)
#define DPNERR_INVALIDFLAGS ((HRESULT)0x80158A02L)
#define DPNERR_UNINITIALIZED ((HRESULT)0x80158A03L)
#define DPNERR_ALREADYINITIALIZED ((HRESULT)0x80158A04L)
#define DPNERR_INVALIDPLAYER ((HRESULT)0x80158A05L)
#define DPNERR_NOTHOST ((HRESULT)0x80158A06L)
#define DPNERR_NOCONNECTION ((HRESULT)0x80158A07L)
#define DPNERR_SESSIONFULL ((HRESULT)0x80158A08L)
#define DPNERR_USERCANCEL ((HRESULT)0x80158A09L)
#define DPNERR_INVALIDHANDLE ((HRESULT)0x80158A0AL)
#define DPNERR_ALREADYCONNECTED ((HRESULT)0x80158A0BL)
#define DPNERR_DOESNOTEXIST ((HRESULT)0x80158A0CL)
#define DPNERR_INVALIDAPPLICATION ((HRESULT)0x80158A0DL)
#define DPNERR_INVALIDINSTANCE ((HRESULT)0x80158A0EL)
#define DPNERR_INVALIDADDRESSFORMAT ((HRESULT)0x80158A0FL)
#define DPNERR_NOTREADY ((HRESULT)0x80158A10L)
#define DPNERR_HOSTTERMINATEDSESSION ((HRESULT)0x80158A11L)

// ---- messages (the handler's id argument) and their buffers

#define DPN_MSGID_CREATE_PLAYER 0xFFFF0007u
#define DPN_MSGID_DESTROY_PLAYER 0xFFFF0009u
#define DPN_MSGID_HOST_MIGRATE 0xFFFF000Du
#define DPN_MSGID_RECEIVE 0xFFFF0011u
#define DPN_MSGID_TERMINATE_SESSION 0xFFFF0016u
#define DPN_MSGID_ENUM_HOSTS_RESPONSE 0xFFFF0101u
#define DPN_MSGID_ASYNC_OP_COMPLETE 0xFFFF0102u
#define DPN_MSGID_CONNECT_COMPLETE 0xFFFF0103u

// Every message buffer starts with its size (sizeof the structure).
// The handler may set pvPlayerContext; the layer keeps it as the player's context and gives it
// in every later message about that player and in GetPlayerContext.
struct DPNMSG_CREATE_PLAYER {
    DWORD dwSize;
    DPNID dpnidPlayer;
    PVOID pvPlayerContext;
};

#define DPNDESTROYPLAYERREASON_NORMAL 1            // the player left (Close) or the peer closed
#define DPNDESTROYPLAYERREASON_CONNECTIONLOST 2    // silence or a broken connection
#define DPNDESTROYPLAYERREASON_SESSIONTERMINATED 3 // this peer's session was ended by the host
#define DPNDESTROYPLAYERREASON_HOSTDESTROYEDPLAYER 4
struct DPNMSG_DESTROY_PLAYER {
    DWORD dwSize;
    DPNID dpnidPlayer;
    PVOID pvPlayerContext;
    DWORD dwReason;
};

struct DPNMSG_HOST_MIGRATE {
    DWORD dwSize;
    DPNID dpnidNewHost;
    PVOID pvPlayerContext;
};

// The data are the layer's: valid during the call, or until ReturnBuffer(hBufferHandle) when
// the handler returns DPNSUCCESS_PENDING. pvPlayerContext is the sender's.
struct DPNMSG_RECEIVE {
    DWORD dwSize;
    DPNID dpnidSender;
    PVOID pvPlayerContext;
    BYTE* pReceiveData;
    DWORD dwReceiveDataSize;
    DPNHANDLE hBufferHandle;
};

// hResultCode: DPNERR_CONNECTIONLOST when the host was lost, DPNERR_HOSTTERMINATEDSESSION when
// the host closed its session or removed this player (then the data are those of its
// DestroyPeer). The data are valid during the call.
struct DPNMSG_TERMINATE_SESSION {
    DWORD dwSize;
    HRESULT hResultCode;
    PVOID pvTerminateData;
    DWORD dwTerminateDataSize;
};

struct DPN_APPLICATION_DESC;
class IDirectPlay8Address;
// Everything is valid during the call only (Duplicate the addresses to keep them).
struct DPNMSG_ENUM_HOSTS_RESPONSE {
    DWORD dwSize;
    const DPN_APPLICATION_DESC* pApplicationDescription;
    IDirectPlay8Address* pAddressSender; // "hostname" and "port" of the host's session
    IDirectPlay8Address* pAddressDevice; // the local device that heard it
    DWORD dwRoundTripLatencyMS;
};

// An asynchronous operation ended: an enumeration (DPNERR_USERCANCEL after
// CancelAsyncOperation, or DPN_OK when its count or time-out ran out).
struct DPNMSG_ASYNC_OP_COMPLETE {
    DWORD dwSize;
    DPNHANDLE hAsyncOp;
    HRESULT hResultCode;
};

// The end of Connect: DPN_OK (the CREATE_PLAYERs came before), or DPNERR_SESSIONFULL,
// DPNERR_NOCONNECTION, DPNERR_INVALIDAPPLICATION, DPNERR_INVALIDINSTANCE.
struct DPNMSG_CONNECT_COMPLETE {
    DWORD dwSize;
    DPNHANDLE hAsyncOp;
    HRESULT hResultCode;
};

// The handler: returns DPN_OK, or DPNSUCCESS_PENDING for a RECEIVE whose buffer it keeps.
typedef HRESULT (*PFNDPNMESSAGEHANDLER)(PVOID userContext, DWORD messageId, PVOID message);

// ---- structures

// dwSize must be 72 in what the caller gives (its size in the 32-bit layout).
#define DPN_APPLICATION_DESC_SIZE 72
struct DPN_APPLICATION_DESC {
    DWORD dwSize;
    DWORD dwFlags;     // DPNSESSION_*
    GUID guidInstance; // given by Host
    GUID guidApplication;
    DWORD dwMaxPlayers;     // 0: no maximum
    DWORD dwCurrentPlayers; // read only
    WCHAR* pwszSessionName; // at most kDp8MaxSessionName units
    PVOID pvApplicationReservedData;
    DWORD dwApplicationReservedDataSize; // at most kDp8MaxReservedData
};
#define DPNSESSION_MIGRATE_HOST 0x0004 // refused (DPNERR_INVALIDFLAGS): the host is never replaced
#define DPNSESSION_NODPNSVR 0x0040     // accepted; there is no enumeration server anyway
#define DPNSESSION_FAST_SIGNED 0x0200  // accepted; nothing is signed
#define DPNSESSION_FULL_SIGNED 0x0400  // accepted; nothing is signed

// dwSize must be 24 in what the caller gives (its size in the 32-bit layout).
#define DPN_PLAYER_INFO_SIZE 24
struct DPN_PLAYER_INFO {
    DWORD dwSize;
    DWORD dwInfoFlags;   // DPNINFO_NAME
    WCHAR* pwszName;     // at most kDp8MaxPlayerName units
    DWORD dwPlayerFlags; // DPNPLAYER_* (GetPeerInfo)
};
#define DPNINFO_NAME 0x0001
#define DPNPLAYER_LOCAL 0x0002
#define DPNPLAYER_HOST 0x0004

struct DPN_SERVICE_PROVIDER_INFO {
    DWORD dwFlags;
    GUID guid;
    WCHAR* pwszName;
};

// dwSize must be sizeof(DPN_SP_CAPS).
struct DPN_SP_CAPS {
    DWORD dwSize;
    DWORD dwDefaultEnumRetryInterval; // milliseconds
};

struct DPN_BUFFER_DESC {
    DWORD dwBufferSize;
    BYTE* pBufferData;
};

// ---- flags and special ids

#define DPNID_ALL_PLAYERS_GROUP 0
#define DPNINITIALIZE_DISABLEPARAMVAL 0x0001 // accepted; parameters are checked anyway
#define DPNCLOSE_IMMEDIATE 0x0001
#define DPNENUMHOSTS_OKTOQUERYFORADDRESSING 0x0001 // accepted; nothing is ever asked
#define DPNCONNECT_OKTOQUERYFORADDRESSING 0x0001
#define DPNHOST_OKTOQUERYFORADDRESSING 0x0001
#define DPNSEND_GUARANTEED 0x0008 // every send is
#define DPNSEND_NOLOOPBACK 0x0020
#define DPNENUM_INFINITE 0xFFFFFFFFu // enumeration count or time-out without end

// ---- the layer's limits and timings

const DWORD kDp8DefaultPort = 2519;
const DWORD kDp8DefaultEnumRetryInterval = 1500; // ms between enumeration queries
const DWORD kDp8KeepAliveInterval = 2000;        // ms of sending nothing before a PING
// ms of silence after which a player is lost: longer than the game's own 40-second watch of
// its players, so that the game notices a silent player first.
const DWORD kDp8LinkTimeout = 60000;
const DWORD kDp8JoinTimeout = 10000;  // ms for HELLO / WELCOME
const DWORD kDp8MaxMessage = 16384;   // bytes of one SendTo
const DWORD kDp8MaxFrame = 65536;     // bytes of one frame after its length (a full WELCOME fits)
const DWORD kDp8MaxSessionName = 255; // UTF-16 units
const DWORD kDp8MaxPlayerName = 255;  // UTF-16 units
const DWORD kDp8MaxReservedData = 1024;
const DWORD kDp8MaxTerminateData = 1024;
const DWORD kDp8MaxPlayers = 64; // a session's players, whatever its maximum

// ---- addresses

#define DPNA_KEY_HOSTNAME u"hostname" // DPNA_DATATYPE_STRING: dotted IPv4 text or a host name
#define DPNA_KEY_PORT u"port"         // DPNA_DATATYPE_DWORD
#define DPNA_DATATYPE_STRING 1        // a UTF-16 text with its terminating 0, size in bytes
#define DPNA_DATATYPE_DWORD 2         // 4 bytes

class IDirectPlay8Address : public IUnknown {
public:
    // The service provider (CLSID_DP8SP_TCPIP); DPNERR_INVALIDPARAM for a null pointer.
    virtual HRESULT SetSP(const GUID* serviceProvider) = 0;
    // Adds or replaces a component. Known keys only ("hostname", "port"), with their types:
    // DPNERR_INVALIDPARAM otherwise.
    virtual HRESULT AddComponent(LPCWSTR name, const void* data, DWORD dataSize, DWORD dataType) = 0;
    // Reads a component: DPNERR_DOESNOTEXIST when absent; DPNERR_BUFFERTOOSMALL with *dataSize
    // set when the buffer is null or small; else the data, *dataSize and *dataType.
    virtual HRESULT GetComponentByName(LPCWSTR name, void* buffer, DWORD* dataSize, DWORD* dataType) = 0;
    // A new address object with the same provider and components, held by the caller.
    virtual HRESULT Duplicate(IDirectPlay8Address** copy) = 0;
};

// ---- the peer

class IDirectPlay8Peer : public IUnknown {
public:
    // Gives the handler; from here on messages reach it. DPNERR_ALREADYINITIALIZED the second
    // time. Every other method but EnumServiceProviders and GetSPCaps answers
    // DPNERR_UNINITIALIZED before.
    virtual HRESULT Initialize(PVOID userContext, PFNDPNMESSAGEHANDLER handler, DWORD flags) = 0;

    // The providers (only TCP/IP here): records, then their names, in one buffer. A null or
    // small buffer gives DPNERR_BUFFERTOOSMALL and the size; *count is the number of records.
    // serviceProvider and application must be null.
    virtual HRESULT EnumServiceProviders(const GUID* serviceProvider, const GUID* application,
                                         DPN_SERVICE_PROVIDER_INFO* buffer, DWORD* bufferSize, DWORD* count,
                                         DWORD flags) = 0;
    // The provider's capabilities; DPNERR_DOESNOTEXIST for another provider.
    virtual HRESULT GetSPCaps(const GUID* serviceProvider, DPN_SP_CAPS* caps, DWORD flags) = 0;

    // Searches for hosts of the description's application GUID (its other fields are ignored)
    // until cancelled, or until enumCount queries (DPNENUM_INFINITE: no end) have been sent
    // and timeOut ms (DPNENUM_INFINITE: no end) have passed since the last. Every answer
    // becomes an ENUM_HOSTS_RESPONSE. retryInterval 0: the provider's default. userData must
    // be null. Returns DPNSUCCESS_PENDING and the operation's handle. One search at a time
    // (DPNERR_ALREADYCONNECTED otherwise); it may go on while connecting or in a session.
    virtual HRESULT EnumHosts(const DPN_APPLICATION_DESC* applicationDesc, IDirectPlay8Address* hostAddress,
                              IDirectPlay8Address* deviceAddress, PVOID userData, DWORD userDataSize,
                              DWORD enumCount, DWORD retryInterval, DWORD timeOut, PVOID userContext,
                              DPNHANDLE* asyncHandle, DWORD flags) = 0;
    // Ends a search: DPN_OK, and ASYNC_OP_COMPLETE (DPNERR_USERCANCEL) for it follows from the
    // delivery thread. DPNERR_INVALIDHANDLE for an unknown or ended operation (a pending
    // Connect cannot be cancelled).
    virtual HRESULT CancelAsyncOperation(DPNHANDLE asyncHandle, DWORD flags) = 0;

    // The local player's name for the next Host or Connect (synchronous; only DPNINFO_NAME).
    virtual HRESULT SetPeerInfo(const DPN_PLAYER_INFO* playerInfo, DWORD flags) = 0;
    // Joins the session at the host address ("hostname" and "port" of an enumeration answer)
    // whose instance GUID (when not zero) and application GUID the description gives (the
    // device address is not needed and may be null). Returns
    // DPNSUCCESS_PENDING and the handle; CONNECT_COMPLETE follows.
    virtual HRESULT Connect(const DPN_APPLICATION_DESC* applicationDesc, IDirectPlay8Address* hostAddress,
                            IDirectPlay8Address* deviceAddress, DPNHANDLE* asyncHandle, DWORD flags) = 0;
    // Hosts a session (application GUID, session name, maximum, flags DPNSESSION_* and
    // application-reserved data from the description; a fresh instance GUID) answering
    // enumeration on the first device address's "port". Synchronous: the local CREATE_PLAYER
    // (LOCAL|HOST) has been handled when it returns DPN_OK.
    virtual HRESULT Host(const DPN_APPLICATION_DESC* applicationDesc, IDirectPlay8Address** deviceAddresses,
                         DWORD deviceCount, DWORD flags) = 0;

    // A player's name and flags: one buffer holding the structure and the name. A null or small
    // buffer gives DPNERR_BUFFERTOOSMALL and the size; the buffer's dwSize must be 24.
    // DPNERR_INVALIDPLAYER for an unknown id.
    virtual HRESULT GetPeerInfo(DPNID player, DPN_PLAYER_INFO* buffer, DWORD* bufferSize, DWORD flags) = 0;
    // The session's description (current players counted now), in one buffer with the name and
    // the reserved data, the same way; the buffer's dwSize must be 72. DPNERR_NOCONNECTION
    // outside a session.
    virtual HRESULT GetApplicationDesc(DPN_APPLICATION_DESC* buffer, DWORD* bufferSize, DWORD flags) = 0;
    // Host only (DPNERR_NOTHOST): new maximum, session name and reserved data (the GUIDs and
    // flags are kept); the clients' copies follow.
    virtual HRESULT SetApplicationDesc(const DPN_APPLICATION_DESC* applicationDesc, DWORD flags) = 0;

    // Sends the buffers, joined, as one message of at most kDp8MaxMessage bytes to a player
    // or to all (0). Returns DPN_OK once queued (asyncHandle, when given, is set to 0);
    // DPNERR_INVALIDPLAYER for an id that is not a player; DPNERR_NOCONNECTION outside a
    // session. timeOut is ignored: nothing is ever dropped.
    virtual HRESULT SendTo(DPNID target, const DPN_BUFFER_DESC* buffers, DWORD bufferCount, DWORD timeOut,
                           DPNHANDLE* asyncHandle, DWORD flags) = 0;
    // Host only: removes a player from the session, giving it the data (at most
    // kDp8MaxTerminateData bytes) in its TERMINATE_SESSION.
    virtual HRESULT DestroyPeer(DPNID player, const void* destroyData, DWORD destroyDataSize,
                                DWORD flags) = 0;
    // Gives back a receive buffer kept by DPNSUCCESS_PENDING; DPNERR_INVALIDHANDLE otherwise.
    virtual HRESULT ReturnBuffer(DPNHANDLE bufferHandle, DWORD flags) = 0;
    // The context the handler set at the player's CREATE_PLAYER; DPNERR_INVALIDPLAYER when
    // there is no such player (any more).
    virtual HRESULT GetPlayerContext(DPNID player, PVOID* context, DWORD flags) = 0;

    // Leaves the session and stops every search; see the guarantees above. The object can be
    // initialised again afterwards.
    virtual HRESULT Close(DWORD flags) = 0;
};
