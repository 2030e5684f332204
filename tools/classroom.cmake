# The class room's data sets: make_classroom converts and checks the texts of data/classroom
# (it needs the built dictionaries) and lists their items; make_voice_clips speaks the lessons'
# "@" lines; make_archives packs the eight sets into the program folder, each under the name its
# archive slot opens (quizzes 7, hintslist 8, hints 9, exerciseslist 10, exercises 11,
# curriculum 12, tutorials 13, rfaudio 14).
function(lexadore_classroom_rules)
  if(NOT TARGET make_classroom OR NOT TARGET make_archives OR NOT TARGET make_voice_clips)
    return()
  endif()
  if(TARGET absent_services)
    target_link_libraries(make_classroom PRIVATE absent_services)
  endif()
  set(out ${CMAKE_BINARY_DIR}/generated/media/classroom)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/classroom/*)
  set(sets quizzes hintslist hints exerciseslist exercises curriculum tutorials)
  set(pack "")
  set(outputs "")
  foreach(set IN LISTS sets)
    list(APPEND pack COMMAND make_archives --name ${set} --out ${LEXADORE_DIST} --search ${out} ${out}/${set}.list)
    list(APPEND outputs ${LEXADORE_DIST}/${set}.idx ${LEXADORE_DIST}/${set}.dat)
  endforeach()
  list(APPEND outputs ${LEXADORE_DIST}/rfaudio.idx ${LEXADORE_DIST}/rfaudio.dat)
  set(dict_dir ${LEXADORE_DIST_ENGINE}/Dictionaries)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${out}
    COMMAND make_classroom --source ${CMAKE_SOURCE_DIR}/data/classroom --dictionaries ${LEXADORE_DIST} --out ${out}
    COMMAND make_voice_clips --out ${out}/voice --archive rfaudio ${out}/rfaudio_voice.list
    ${pack}
    COMMAND make_archives --name rfaudio --out ${LEXADORE_DIST} --search ${out} ${out}/voice/rfaudio.list
    DEPENDS make_classroom make_voice_clips make_archives ${sources}
      ${dict_dir}/englishlexicon.daw ${dict_dir}/frenchfwl4.daw
    COMMENT "Checking and packing the class room's data sets"
    VERBATIM)
  add_custom_target(classroom_data ALL DEPENDS ${outputs})
  if(TARGET dictionaries)
    add_dependencies(classroom_data dictionaries)
  endif()
  if(TARGET play_tests)
    add_dependencies(play_tests classroom_data)
  endif()
  # The roads read the whole program folder.
  get_property(roads GLOBAL PROPERTY LEXADORE_ROAD_TARGETS)
  foreach(target IN LISTS roads)
    add_dependencies(${target} classroom_data)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lexadore_classroom_rules)
# The tool's tests run it on the sources against the built dictionaries.
function(lexadore_classroom_test_order)
  if(TARGET tools_tests AND TARGET make_classroom)
    add_dependencies(tools_tests make_classroom)
    if(TARGET dictionaries)
      add_dependencies(tools_tests dictionaries)
    endif()
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lexadore_classroom_test_order)
