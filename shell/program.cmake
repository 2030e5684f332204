# The services not built yet: each owning folder's absent.cpp gives their empty answers. They are
# gathered into one object library that the program links, and with it the program's end-to-end
# test, which runs the program's own WinMain linked exactly as the program is; the tests link their
# recording stand-ins (testing/) instead, never this.
file(GLOB absent_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/absent.cpp)
if(absent_sources)
  add_library(absent_services OBJECT ${absent_sources})
  target_include_directories(absent_services PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(lexadore PRIVATE absent_services)
else()
  # Every service is built: the program, its end-to-end test and its roads link nothing more.
  add_library(absent_services INTERFACE)
endif()

# The program's end-to-end test, built into the program folder, since the program finds its data
# beside its own file.
add_executable(lexadore_e2e_tests ${CMAKE_SOURCE_DIR}/shell/lexadore_e2e_main.cpp)
target_include_directories(lexadore_e2e_tests PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(lexadore_e2e_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LEXADORE_DIST})
target_link_libraries(lexadore_e2e_tests PRIVATE GTest::gtest GTest::gtest_main absent_services)
target_compile_definitions(lexadore_e2e_tests PRIVATE
  LEXADORE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LEXADORE_BINARY_DIR="${CMAKE_BINARY_DIR}"
  LEXADORE_DIST_DIR="${LEXADORE_DIST}")
set_property(GLOBAL APPEND PROPERTY LEXADORE_LINK_ALL lexadore_e2e_tests)
# It writes the program folder's ini and users, as the roads do: it runs alone.
gtest_discover_tests(lexadore_e2e_tests DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  PROPERTIES ENVIRONMENT "LEXADORE_TEST=1" RUN_SERIAL TRUE)
