# The quick benchmarks run once each as a test: each finds its data, ends well and leaves its
# temporary folder (a fresh one per run) empty. The computer-player benchmark takes too long here.
set(LEXADORE_TRACE_BENCHES saved_game self_play move_generation word_graph render screen sdk_crypto)
add_test(NAME benchmarks_leave_no_traces
  COMMAND ${CMAKE_COMMAND} -DBENCH_DIR=${CMAKE_BINARY_DIR}/bench -DWORK_DIR=${CMAKE_BINARY_DIR}/bench_traces
          "-DBENCHES=${LEXADORE_TRACE_BENCHES}" -P ${CMAKE_CURRENT_LIST_DIR}/leave_no_traces.cmake)
