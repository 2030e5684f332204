# The services not built yet: each owning folder's absent.cpp gives their empty answers. They are
# gathered into one object library that the program links, and with it the shell's tests and the
# program's end-to-end test, which run the shell exactly as the program does; the game's tests
# link their recording stand-ins (testing/) instead, never this.
file(GLOB lexadore_absent_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/absent.cpp)
if(lexadore_absent_sources)
  add_library(lexadore_absent OBJECT ${lexadore_absent_sources})
  target_include_directories(lexadore_absent PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(t lexadore shell_tests shell_program_tests)
    if(TARGET ${t})
      target_link_libraries(${t} PRIVATE lexadore_absent)
    endif()
  endforeach()
endif()
