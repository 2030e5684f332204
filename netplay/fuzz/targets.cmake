# The network session's fuzz target: the LAN receive path (the peer's handler, the session's
# routing and dispatch, the staging area's messages), over the whole program's folders.
lexadore_fuzz_target(lan_receive MAX_LEN 2048 SOURCES lan_receive_fuzz.cpp
  ../../platform/dplay8/dplay8.cpp ../../platform/dplay8/address.cpp ../../platform/dplay8/peer.cpp
  ../../platform/dplay8/wire.cpp
  FOLDERS netplay view play players online_sdk shell core platform/win32 platform/display platform/gravik
  platform/skinlor platform/pixandor platform/packlore platform/motiva platform/zvprn platform/dmusic
  platform/heapwell platform/tempiq platform/keystow)
