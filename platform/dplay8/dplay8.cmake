# The peer-session layer's tests run a second peer in a process of its own: a small program made
# for them, whose path they are given.
add_executable(dplay8_test_peer ${CMAKE_SOURCE_DIR}/platform/dplay8/test_peer_main.cpp)
target_include_directories(dplay8_test_peer PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(dplay8_test_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
set_property(GLOBAL APPEND PROPERTY LEXADORE_LINK_ALL dplay8_test_peer)
if(TARGET platform_dplay8_tests)
  add_dependencies(platform_dplay8_tests dplay8_test_peer)
  target_compile_definitions(platform_dplay8_tests PRIVATE DPLAY8_TEST_PEER="$<TARGET_FILE:dplay8_test_peer>")
endif()
# Their suites wait on those processes.
list(APPEND LEXADORE_WAITS_ON_PROCESS_SUITES PeerSession PeerEnumeration HostilePeer)
