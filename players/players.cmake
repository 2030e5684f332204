# The services not built yet that the program itself links: each owning folder's absent.cpp,
# gathered into one object library linked into lexadore alone (the tests link testing/ instead).
file(GLOB lexadore_absent CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/absent.cpp)
if(lexadore_absent AND TARGET lexadore AND NOT TARGET absent_services)
  add_library(absent_services OBJECT ${lexadore_absent})
  target_include_directories(absent_services PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(lexadore PRIVATE absent_services)
endif()
