# Runs each benchmark in BENCHES (names without "bench_", found in BENCH_DIR) for one short pass
# with TMPDIR set to a fresh folder under WORK_DIR; fails when one exits with an error, says it
# could not open or find something, or leaves anything in its temporary folder.
foreach(name IN LISTS BENCHES)
  set(tmp ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tmp})
  file(MAKE_DIRECTORY ${tmp})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${tmp} ${BENCH_DIR}/bench_${name} --benchmark_min_time=0.001
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "bench_${name} ended with ${result}:\n${out}${err}")
  endif()
  string(TOLOWER "${out}${err}" said)
  if(said MATCHES "can't open|cannot open|cannot find|not found")
    message(FATAL_ERROR "bench_${name} could not find its data:\n${out}${err}")
  endif()
  file(GLOB left ${tmp}/*)
  if(left)
    message(FATAL_ERROR "bench_${name} left in its temporary folder: ${left}")
  endif()
  file(REMOVE_RECURSE ${tmp})
endforeach()
