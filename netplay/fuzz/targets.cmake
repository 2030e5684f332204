# The network folder's fuzz targets: the LAN receive path (the peer's handler, the session's
# routing and dispatch, the staging area's messages), over the whole program's folders; and the
# network front end's saved-logins file reader.
lexadore_fuzz_target(lan_receive MAX_LEN 2048 SOURCES lan_receive_fuzz.cpp
  ../../platform/dplay8/dplay8.cpp ../../platform/dplay8/address.cpp ../../platform/dplay8/peer.cpp
  ../../platform/dplay8/wire.cpp
  FOLDERS netplay view play players online_sdk shell core platform/win32 platform/display platform/gravik
  platform/skinlor platform/pixandor platform/packlore platform/motiva platform/zvprn platform/dmusic
  platform/heapwell platform/tempiq platform/keystow)
lexadore_fuzz_target(saved_logins MAX_LEN 2048 SOURCES saved_logins_fuzz.cpp FOLDERS netplay online_sdk platform/win32)
# The online front end: the server list's download and ini file, and the peer link's block routing
# with the pre-game readers.
lexadore_fuzz_target(server_list MAX_LEN 4096 SOURCES server_list_fuzz.cpp
  FOLDERS netplay view play players online_sdk shell core platform/win32 platform/display
  platform/gravik platform/skinlor platform/pixandor platform/packlore platform/motiva platform/zvprn
  platform/dmusic platform/heapwell platform/tempiq platform/keystow)
lexadore_fuzz_target(peer_blocks MAX_LEN 4096 SOURCES peer_blocks_fuzz.cpp
  FOLDERS netplay view play players online_sdk shell core platform/win32 platform/display
  platform/gravik platform/skinlor platform/pixandor platform/packlore platform/motiva platform/zvprn
  platform/dmusic platform/heapwell platform/tempiq platform/keystow)
