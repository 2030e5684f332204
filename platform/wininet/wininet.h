// The internet calls the program makes to fetch one page: open a session, connect to a host,
// GET a path, read the status and the body, close. The layer is a small HTTP/1.1 client of its
// own over the system's sockets: one plain connection per request, a Host header, and bodies
// measured by Content-Length, sent chunked, or ended by the server closing the connection.
//
// It follows no redirect (a 3xx answer is handed back as it stands, its status readable) and uses
// no proxy: INTERNET_OPEN_TYPE_PRECONFIG connects directly, as INTERNET_OPEN_TYPE_DIRECT does.
// Only "http" over plain TCP; no TLS, no cache (the cache flags are accepted and change nothing).
//
// Every failing call leaves its error for GetLastError (platform/win32/last_error.h). A body cut
// short (the connection closed before Content-Length bytes or before the last chunk) is a failed
// InternetReadFile with ERROR_INTERNET_CONNECTION_RESET, never a quiet end. Reads are bounded:
// the status line and headers at most kHttpMaxHeaderBytes, a chunk-size line at most
// kHttpMaxChunkLine, and each network wait at most kHttpReadTimeoutMs of real time.
#pragma once

#include "platform/win32/last_error.h"
#include "platform/win32/win32_types.h"

typedef void* HINTERNET;
typedef WORD INTERNET_PORT;

#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_INVALID_PORT_NUMBER 0

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3

#define INTERNET_SERVICE_HTTP 3

#define INTERNET_FLAG_RELOAD 0x80000000u
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000u
#define INTERNET_FLAG_KEEP_CONNECTION 0x00400000u

#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_STATUS_TEXT 20
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u

#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_INTERNAL_ERROR 12004L
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006L
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019L
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#define ERROR_INTERNET_CONNECTION_RESET 12031L
#define ERROR_HTTP_HEADER_NOT_FOUND 12150L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L

constexpr DWORD kHttpMaxHeaderBytes = 16384;
constexpr DWORD kHttpMaxChunkLine = 256;
constexpr int kHttpReadTimeoutMs = 30000;
constexpr DWORD kHttpMaxHostName = 255;

// Always ERROR_SUCCESS: the machine needs no dial-up before a connection.
DWORD InternetAttemptConnect(DWORD dwReserved);

// A session handle; the agent is sent as the User-Agent of its requests. A named proxy
// (INTERNET_OPEN_TYPE_PROXY) is refused with ERROR_NOT_SUPPORTED.
HINTERNET InternetOpenA(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR lpszProxy, LPCSTR lpszProxyBypass,
                        DWORD dwFlags);

// A connection handle for the host and port; nothing is sent yet (the host is looked up when a
// request is sent). Port 0 means 80. Only INTERNET_SERVICE_HTTP; user and password are not sent.
HINTERNET InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort,
                           LPCSTR lpszUserName, LPCSTR lpszPassword, DWORD dwService, DWORD dwFlags,
                           DWORD_PTR dwContext);

// A request handle for a GET (a null verb means GET; any other verb is ERROR_NOT_SUPPORTED) of the
// object path (null means "/"). The accept types, joined by ", ", become the Accept header.
HINTERNET HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName, LPCSTR lpszVersion,
                           LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes, DWORD dwFlags,
                           DWORD_PTR dwContext);

// Looks the host up, connects, sends the request with the extra header lines (dwHeadersLength
// (DWORD)-1 means a NUL-terminated text) and reads the answer's status line and headers. A GET
// carries no body: lpOptional must be empty. Once per request handle.
BOOL HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional,
                      DWORD dwOptionalLength);

// The status code, the status text or the Content-Length of the answer, as text (NUL-terminated;
// *lpdwBufferLength gets its length without the NUL) or, with HTTP_QUERY_FLAG_NUMBER, as a DWORD.
// A buffer too small fails with ERROR_INSUFFICIENT_BUFFER and the bytes needed (with the NUL).
BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer, LPDWORD lpdwBufferLength,
                    LPDWORD lpdwIndex);

// Up to dwNumberOfBytesToRead bytes of the body. TRUE with 0 bytes read is the body's end.
BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                      LPDWORD lpdwNumberOfBytesRead);

// Closes any of the three kinds of handle; a closed or unknown handle is ERROR_INVALID_HANDLE.
// Closing a session or a connection does not close the handles made from it.
BOOL InternetCloseHandle(HINTERNET hInternet);
