// The peer-session layer's own use of address objects.
#pragma once

#include <string>

#include "platform/dplay8/dplay8.h"

HRESULT MakeDirectPlay8Address(REFIID iid, LPVOID* object);
HRESULT MakeDirectPlay8Peer(REFIID iid, LPVOID* object);
// A new TCP/IP address with a host name (none when empty) and a port (none when 0).
IDirectPlay8Address* NewAddress(const std::string& host, DWORD port);
// The "hostname" component as ASCII text; false when there is none (or it is not ASCII).
bool AddressHostName(IDirectPlay8Address* address, std::string* host);
// The "port" component; 0 when there is none.
DWORD AddressPort(IDirectPlay8Address* address);
