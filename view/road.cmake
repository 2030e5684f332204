# The end-to-end road of a classic game: the program's own WinMain with the program's empty
# answers, built into the program folder (the program finds its data beside its file).
if(TARGET absent_services)
  add_executable(lexadore_road_tests ${CMAKE_SOURCE_DIR}/view/road_e2e_main.cpp)
  target_include_directories(lexadore_road_tests PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(lexadore_road_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LEXADORE_DIST})
  target_link_libraries(lexadore_road_tests PRIVATE GTest::gtest GTest::gtest_main absent_services)
  target_compile_definitions(lexadore_road_tests PRIVATE
    LEXADORE_BINARY_DIR="${CMAKE_BINARY_DIR}" LEXADORE_DIST_DIR="${LEXADORE_DIST}")
  set_property(GLOBAL APPEND PROPERTY LEXADORE_LINK_ALL lexadore_road_tests)
  foreach(data scenes dictionaries exchange_tables room_pictures letter_sheets lexadore_archives
          lexadore_skins lexadore_sounds lexadore_font personalities profile_templates)
    if(TARGET ${data})
      add_dependencies(lexadore_road_tests ${data})
    endif()
  endforeach()
  # It writes the program folder's ini and users, as the program's own end-to-end test does: it runs
  # alone.
  gtest_discover_tests(lexadore_road_tests DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "LEXADORE_TEST=1" RUN_SERIAL TRUE)
endif()
