# The engine's tests and benchmark search the real dictionaries, so those are built first. The
# dictionary target is made by a later folder's rules, hence the deferred call.
function(lexadore_movegen_dependencies)
  if(TARGET dictionaries)
    foreach(t core_tests bench_move_generation)
      if(TARGET ${t})
        add_dependencies(${t} dictionaries)
      endif()
    endforeach()
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lexadore_movegen_dependencies)
# The tests that keep the benchmarks' results (the positions' moves, the board view's frames)
# digest them with libcrypto's SHA-256 (core/sha256_test_support.h).
foreach(t core_tests view_tests)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE crypto)
  endif()
endforeach()
