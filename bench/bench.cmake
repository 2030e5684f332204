# The quick benchmarks run once each as a test: each finds its data, ends well and leaves its
# temporary folder (a fresh one per run) empty. The computer-player benchmark takes too long here.
set(LEXADORE_TRACE_BENCHES saved_game self_play move_generation word_graph render screen sdk_crypto)
add_test(NAME benchmarks_leave_no_traces
  COMMAND ${CMAKE_COMMAND} -DBENCH_DIR=${CMAKE_BINARY_DIR}/bench -DWORK_DIR=${CMAKE_BINARY_DIR}/bench_traces
          "-DBENCHES=${LEXADORE_TRACE_BENCHES}" -P ${CMAKE_CURRENT_LIST_DIR}/leave_no_traces.cmake)

# The program's memory over many games runs the program itself, which finds its data beside its
# own file: it is built into the program folder with the program's empty answers, as the roads
# are, and run by hand, alone (it plays for minutes and writes the folder's ini and users).
if(TARGET bench_program_memory AND TARGET absent_services)
  set_target_properties(bench_program_memory PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LEXADORE_DIST})
  target_link_libraries(bench_program_memory PRIVATE GTest::gtest absent_services)
  target_compile_definitions(bench_program_memory PRIVATE LEXADORE_DIST_DIR="${LEXADORE_DIST}")
  foreach(data scenes dictionaries exchange_tables room_pictures letter_sheets lexadore_archives
          lexadore_skins lexadore_sounds lexadore_font personalities profile_templates)
    if(TARGET ${data})
      add_dependencies(bench_program_memory ${data})
    endif()
  endforeach()
endif()

# The self-play benchmark plays its games by the tests' computer-game helper, which reports a
# fault of the turn step through GoogleTest.
if(TARGET bench_self_play)
  target_link_libraries(bench_self_play PRIVATE GTest::gtest)
endif()
