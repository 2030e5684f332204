// Constants both ends of the service link must share: the SDK and the stand-in servers include
// this one header.
#pragma once

#include <cstddef>
#include <cstdint>

// The XOR cipher's mask base: byte i of a class 0 body is XORed with (i + kXorMaskBase) mod 256
// before the transposition. Chosen once for this system; the stand-in servers use the same value.
constexpr uint8_t kXorMaskBase = 0x5A;

// Message types the type table leaves without a name.
constexpr uint8_t kUdpIdentityMessage = 6;  // [own UDP connect id]
constexpr uint8_t kProxyRelayMessage = 204; // services: requests, answers and notices
constexpr uint8_t kSecureMessage = 219;     // the handshake: [sub-type, [key format, length, bytes]]
constexpr uint8_t kUdpConnectEvent = 237;   // the send-mode byte of the datagram pairing event

// Handshake sub-types and the one key format.
constexpr int kSecurePublicKey = 1;  // the sender's public key record
constexpr int kSecureSessionKey = 2; // a session key under the receiver's public key
constexpr int kSecureOff = 3;        // the receiver turns encryption off
constexpr int kSecureKeyFormat = 1;

// Routing values (first, second) each side writes in its headers.
constexpr uint8_t kClientRouting = 4;      // first value of every client connection
constexpr uint8_t kRouterRouting = 1;      // second value towards the router
constexpr uint8_t kLobbyServerRouting = 2; // second value towards a lobby server
constexpr uint8_t kProxyRouting1 = 8, kProxyRouting2 = 11;
constexpr uint8_t kSecureRouting1 = 8, kSecureRouting2 = 2;
constexpr uint8_t kUdpIdentityRouting1 = 2, kUdpIdentityRouting2 = 8;

// Services forms (message 204), item 0 the sub-code as decimal text:
//   client -> router:  [1, [name, X, Y]] join a service; [2, [server id]] ask for its server;
//                      [3, [server id]] or [4, [server id]] the wait-module login succeeded or failed.
//   router -> client:  [38, [1, [name, X, Y, [[server id, address, port]...]]]] or
//                      [39, [1, [code, name, X, Y]]] answer a join;
//                      [38, [2, [server id]]] or [39, [2, [server id, code]]] answer a server request.
//   client <-> services wait module: [code, request number, list].
// On the proxy and the services wait module every number is decimal text; router answers keep
// their one-byte answered type and their four-byte codes and ports.
constexpr int kServiceJoin = 1;
constexpr int kServiceServer = 2;
constexpr int kServiceLoggedIn = 3;
constexpr int kServiceLoginFailed = 4;
constexpr int kServiceConnectFailed = 200; // a server table notice
constexpr int kServiceClosed = 201;        // a server table notice
constexpr int kLadderQueryCode = 1281;     // the ladder's relayed request and answer code

// Longest texts the client takes from a proxy's wait-module answer; a longer one refuses the
// answer as a missing item does.
constexpr unsigned kWaitModuleLoginTextMax = 15;
constexpr unsigned kHostNameMax = 131;

// The chat link: the default link key (16 bytes) and the default answer keys of the AUTH
// challenge, which the chat server checks with the same two texts. These are the built-in
// values of settings read once from one place (service_keys.h). The tag keys never leave the
// client.
constexpr uint8_t kChatLinkKeyDefault[16] = {0x9b, 0x7f, 0x3d, 0x52, 0xe8, 0xa4, 0xc6, 0x1f,
                                             0x0d, 0x9e, 0x2b, 0x7a, 0x5c, 0x3f, 0x8e, 0x41};
constexpr char kAuthKey1Default[] = "A<rpKG3#//OG9QD/ZQWbr#Gs?XvN?T5:0uz#!2R7v0-s;+zNuj&JRaGCH";
constexpr char kAuthKey2Default[] = ".kN15;2iPy5tJ3;3E:c!.5*Ja7kr6ZHyvRP*";
constexpr char kTagKey3[] =
    "gjCy0VB*7Uq=CHSpfsP~=HIu4zlWjlEjE$hAN0D^r1_DQ5FgAJQ-<aC@z12KZoy/$:sZO@_PBTx5YXnGr#Ye-*-"
    "dsVeclHr4dlr@f/g<g:";
constexpr char kTagKey4[] = "uq_drs6*Nz&!6au.k>M3N~j42OwHjlnFUd>Xb^33R=;Fj<R/jJCqZjGA=-^1Dz5bx8d:jD:=T>";
constexpr size_t kAuthKey1Length = 57;
constexpr size_t kAuthKey2Length = 36;
constexpr size_t kTagKey3Length = 106;
constexpr size_t kTagKey4Length = 74;
static_assert(sizeof kAuthKey1Default - 1 == kAuthKey1Length &&
              sizeof kAuthKey2Default - 1 == kAuthKey2Length && sizeof kTagKey3 - 1 == kTagKey3Length &&
              sizeof kTagKey4 - 1 == kTagKey4Length);
