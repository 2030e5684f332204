// The server-list download: an http address split into host and path, and one page fetched whole
// into a file.
#pragma once

#include "platform/wininet/wininet.h"

#include <string>

constexpr const char* kHttpAgent = "LEXADORE2005";
constexpr DWORD kHttpPieceBytes = 63;          // each read asks for at most this much
constexpr DWORD kHttpBufferStep = 64;          // the body buffer grows by this much
constexpr DWORD kHttpMaxBodyBytes = 1u << 20;  // a larger answer is refused, not kept

// "http://host/path" into host and path (the path keeps its leading '/'). An empty address, a
// scheme other than "http" or no '/' after the host fails. A port written in the address is not
// recognised: "host:8080" is the host name as it stands, so its look-up fails.
bool ParseHttpUrl(const char* url, std::string& host, std::string& path);

// GETs the address on port 80 and writes the body to the file. True only when the answer was a
// 200 and its whole body (as long as its Content-Length, or up to the last chunk, or up to the
// close) was written: the body goes to a temporary file beside the target, which is renamed
// over it at the end, so any failure leaves the file as it was.
bool HttpDownloadFile(const char* url, const char* filePath);
// The same on another port: the stand-in servers of the tests listen where they can.
bool HttpDownloadFileOnPort(const char* url, const char* filePath, INTERNET_PORT port);
