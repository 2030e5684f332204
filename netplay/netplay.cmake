# The LAN session's tests play against a peer of the peer-session layer in a process of its own.
if(TARGET netplay_tests AND TARGET dplay8_test_peer)
  add_dependencies(netplay_tests dplay8_test_peer)
  target_compile_definitions(netplay_tests PRIVATE DPLAY8_TEST_PEER="$<TARGET_FILE:dplay8_test_peer>")
endif()
list(APPEND LEXADORE_WAITS_ON_PROCESS_SUITES LanSession)
# The online client's tests talk to a peer process and to the tests' HTTP server.
list(APPEND LEXADORE_WAITS_ON_PROCESS_SUITES PeerProcess OnlineClientTest OnlineFuzzRegression)
# The online client's service test starts the stand-in servers.
if(TARGET netplay_tests AND TARGET lexadore_servers)
  add_dependencies(netplay_tests lexadore_servers)
  target_compile_definitions(netplay_tests PRIVATE LEXADORE_SERVERS="$<TARGET_FILE:lexadore_servers>")
endif()
list(APPEND LEXADORE_WAITS_ON_PROCESS_SUITES OnlineService OnlineChat)
# The LAN and online roads run their machines, and the online one its servers, as processes of
# their own.
list(APPEND LEXADORE_WAITS_ON_PROCESS_SUITES LanRoad OnlineRoad)
# The online windows' tests read where a new profile's layout puts them.
if(TARGET netplay_tests AND TARGET profile_templates)
  add_dependencies(netplay_tests profile_templates)
endif()
