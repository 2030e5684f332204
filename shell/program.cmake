# The services not built yet: each owning folder's absent.cpp gives their empty answers. They are
# gathered into one object library that the program links, and with it the program's end-to-end
# test, which runs the program's own WinMain linked exactly as the program is; the tests link their
# recording stand-ins (testing/) instead, never this.
file(GLOB absent_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/absent.cpp)
if(absent_sources)
  add_library(absent_services OBJECT ${absent_sources})
  target_include_directories(absent_services PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(t lexadore lexadore_e2e_tests)
    if(TARGET ${t})
      target_link_libraries(${t} PRIVATE absent_services)
    endif()
  endforeach()
endif()
