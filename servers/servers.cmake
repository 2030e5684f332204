# The stand-in servers keep their state in SQLite and do their cryptography with libcrypto; their
# own tests link the same sources but the program's entry.
pkg_check_modules(LEXADORE_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
if(TARGET lexadore_servers)
  target_link_libraries(lexadore_servers PRIVATE PkgConfig::LEXADORE_SQLITE crypto)
  file(GLOB server_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/servers/*.cpp)
  list(FILTER server_sources EXCLUDE REGEX "(_test|_main)\\.cpp$")
  file(GLOB server_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/servers/*_test.cpp)
  if(server_tests)
    add_executable(servers_tests ${server_tests} ${server_sources})
    set_target_properties(servers_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_include_directories(servers_tests PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(servers_tests PRIVATE GTest::gtest GTest::gtest_main PkgConfig::LEXADORE_SQLITE crypto)
    target_compile_definitions(servers_tests PRIVATE LEXADORE_SERVERS="$<TARGET_FILE:lexadore_servers>")
    set_property(GLOBAL APPEND PROPERTY LEXADORE_LINK_ALL servers_tests)
    gtest_discover_tests(servers_tests DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT "LEXADORE_TEST=1")
  endif()
endif()
# The SDK's end-to-end tests start the servers program.
if(TARGET online_sdk_tests AND TARGET lexadore_servers)
  add_dependencies(online_sdk_tests lexadore_servers)
  target_compile_definitions(online_sdk_tests PRIVATE LEXADORE_SERVERS="$<TARGET_FILE:lexadore_servers>")
endif()
