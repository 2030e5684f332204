# The end-to-end roads: each <folder>/<name>road_e2e_main.cpp is the program's own WinMain with the
# program's empty answers, built into the program folder (the program finds its data beside its
# file) as lexadore_<name>road_tests.
if(TARGET absent_services)
  file(GLOB road_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/*road_e2e_main.cpp)
  foreach(source IN LISTS road_sources)
    get_filename_component(name ${source} NAME)
    string(REPLACE "_e2e_main.cpp" "" name ${name})
    set(target lexadore_${name}_tests)
    add_executable(${target} ${source})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LEXADORE_DIST})
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main absent_services)
    target_compile_definitions(${target} PRIVATE
      LEXADORE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LEXADORE_BINARY_DIR="${CMAKE_BINARY_DIR}"
      LEXADORE_DIST_DIR="${LEXADORE_DIST}")
    set_property(GLOBAL APPEND PROPERTY LEXADORE_LINK_ALL ${target})
    set_property(GLOBAL APPEND PROPERTY LEXADORE_ROAD_TARGETS ${target})
    # A road writes the program folder's ini and users, as the program's own end-to-end test does:
    # it runs alone.
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT "LEXADORE_TEST=1" RUN_SERIAL TRUE)
  endforeach()
endif()

# A road's program reads the whole program folder: each road waits for every data rule, once
# every folder has defined its own (some come after this file).
function(lexadore_road_data)
  get_property(roads GLOBAL PROPERTY LEXADORE_ROAD_TARGETS)
  foreach(target IN LISTS roads)
    foreach(data scenes dictionaries exchange_tables room_pictures letter_sheets lexadore_archives
            lexadore_skins lexadore_sounds lexadore_font lexadore_cursors personalities profile_templates
            crossagrams_ini game_files launcher_sample panel_pictures classroom_data lexadore_servers)
      if(TARGET ${data})
        add_dependencies(${target} ${data})
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lexadore_road_data)
