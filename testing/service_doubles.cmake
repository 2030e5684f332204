# Stand-ins for the services of neighbouring subsystems, linked whole into the game's tests and
# the benchmarks that play games, never into a program.
file(GLOB doubles CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/testing/*.cpp)
add_library(service_doubles OBJECT ${doubles})
target_include_directories(service_doubles PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(service_doubles PRIVATE LEXADORE_BINARY_DIR="${CMAKE_BINARY_DIR}")
foreach(t core_tests shell_tests players_tests play_tests view_tests netplay_tests bench_dictionary_tool bench_self_play bench_saved_game bench_ai bench_board_view bench_session_relay
    bench_online_lobby)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE service_doubles)
  endif()
endforeach()
