# Helpers that turn the source folders into libraries, tests, programs and tools.
#
# A folder's library is every *.cpp in it except *_test.cpp, *_main.cpp and absent.cpp (the empty
# answers of services not built yet, which only the program links: shell/program.cmake).
# Its tests are every *_test.cpp, linked into one GoogleTest program per folder.
# Libraries call each other in both directions in a few places, so programs and
# tests link all of them as one group and the linker resolves the cycle.

set(LEXADORE_LIBS "" CACHE INTERNAL "")

function(lexadore_target_name folder out)
  string(REPLACE "/" "_" name ${folder})
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(lexadore_library folder)
  lexadore_target_name(${folder} lib)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(_test|_main|/absent)\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(${lib} STATIC ${sources})
  target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${lib} PUBLIC Threads::Threads)
  set(LEXADORE_LIBS ${LEXADORE_LIBS} ${lib} CACHE INTERNAL "")

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*_test.cpp)
  if(tests)
    add_executable(${lib}_tests ${tests})
    set_target_properties(${lib}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_include_directories(${lib}_tests PRIVATE ${CMAKE_SOURCE_DIR})
    # The group is filled in at the end of configuration, once every library exists.
    set_property(GLOBAL APPEND PROPERTY LEXADORE_LINK_ALL ${lib}_tests)
    target_link_libraries(${lib}_tests PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${lib}_tests PRIVATE
      LEXADORE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LEXADORE_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${lib}_tests DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT "LEXADORE_TEST=1")
  endif()
endfunction()

function(lexadore_program name main)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${main})
    return()
  endif()
  add_executable(${name} ${CMAKE_SOURCE_DIR}/${main})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LEXADORE_DIST})
  set_property(GLOBAL APPEND PROPERTY LEXADORE_LINK_ALL ${name})
endfunction()

# Every tools/*.cpp (not a test) is one program of its own, run by the build to make data.
function(lexadore_tools)
  file(GLOB tools CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp)
  list(FILTER tools EXCLUDE REGEX "_test\\.cpp$")
  foreach(src IN LISTS tools)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
    set_property(GLOBAL APPEND PROPERTY LEXADORE_LINK_ALL ${name})
  endforeach()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*_test.cpp)
  if(tests)
    add_executable(tools_tests ${tests})
    set_target_properties(tools_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_include_directories(tools_tests PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(tools_tests PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(tools_tests PRIVATE
      LEXADORE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LEXADORE_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set_property(GLOBAL APPEND PROPERTY LEXADORE_LINK_ALL tools_tests)
    gtest_discover_tests(tools_tests DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT "LEXADORE_TEST=1")
  endif()
endfunction()

# The online service's stand-in servers: one program from servers/*.cpp.
function(lexadore_servers)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/servers/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_executable(lexadore_servers ${sources})
  target_include_directories(lexadore_servers PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(lexadore_servers PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LEXADORE_DIST})
  set_property(GLOBAL APPEND PROPERTY LEXADORE_LINK_ALL lexadore_servers)
endfunction()

# Every bench/*.cpp is one Google Benchmark program.
function(lexadore_benchmarks)
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(src IN LISTS benches)
    get_filename_component(name ${src} NAME_WE)
    add_executable(bench_${name} ${src})
    target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR})
    set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    target_link_libraries(bench_${name} PRIVATE benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(bench_${name} PRIVATE
      LEXADORE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LEXADORE_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set_property(GLOBAL APPEND PROPERTY LEXADORE_LINK_ALL bench_${name})
  endforeach()
endfunction()

# Link every program, tool, test and benchmark against the whole group of libraries.
function(lexadore_link_all)
  get_property(targets GLOBAL PROPERTY LEXADORE_LINK_ALL)
  if(LEXADORE_LIBS)
    foreach(t IN LISTS targets)
      # The C++ run-time comes first, so its templates that a library's object also happens to
      # hold never pull that object (and what it calls) into a program that does not use it.
      target_link_libraries(${t} PRIVATE stdc++ "$<LINK_GROUP:RESCAN,${LEXADORE_LIBS}>")
    endforeach()
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lexadore_link_all)

# Tests that wait on another process (a server, a daemon, a second instance, a display server,
# a child that answers through a pipe) carry the label waits_on_process: under the sanitizers CI
# gives those alone a second try. A test program listed whole, or a suite of another program.
set(LEXADORE_WAITS_ON_PROCESS_PROGRAMS servers_tests)
set(LEXADORE_WAITS_ON_PROCESS_SUITES InstanceLink PrintingTest SdlUnderXvfb GoldenExchange)
function(lexadore_label_waiting_tests)
  get_property(targets GLOBAL PROPERTY LEXADORE_LINK_ALL)
  list(JOIN LEXADORE_WAITS_ON_PROCESS_SUITES "|" suites)
  set(script "# Made by the build: labels the discovered tests that wait on another process.\n")
  foreach(t IN LISTS targets)
    if(t IN_LIST LEXADORE_WAITS_ON_PROCESS_PROGRAMS)
      set(match ".*")
    else()
      set(match "^(${suites})\\\\.")
    endif()
    string(APPEND script "foreach(t IN LISTS ${t}_TESTS)\n"
      "  if(t MATCHES \"${match}\")\n"
      "    set_tests_properties(\"\${t}\" PROPERTIES LABELS waits_on_process)\n"
      "  endif()\n"
      "endforeach()\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/waits_on_process.cmake "${script}")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
    ${CMAKE_BINARY_DIR}/waits_on_process.cmake)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lexadore_label_waiting_tests)
