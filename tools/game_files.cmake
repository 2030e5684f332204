# The class room's game files, made at set-up by make_game_files: the commented games of
# data/cgames in the program's code page, and the library's games recorded from the engine
# playing itself (it needs the built dictionaries). The archives "cgames" and "library" pack them
# (data/archives/cgames and data/archives/library).
function(lexadore_game_file_rules)
  if(NOT TARGET make_game_files)
    return()
  endif()
  if(TARGET absent_services)
    target_link_libraries(make_game_files PRIVATE absent_services)
  endif()
  set(media ${CMAKE_BINARY_DIR}/generated/media)
  file(GLOB commented CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/cgames/*.txt)
  set(outputs "")
  set(arguments "")
  foreach(f IN LISTS commented)
    get_filename_component(name ${f} NAME)
    list(APPEND outputs ${media}/cgames/${name})
    list(APPEND arguments --commented ${f})
  endforeach()
  foreach(language en fr)
    foreach(n 01 02 03 04 05 06 07 08 09 10)
      list(APPEND outputs ${media}/library/${language}_${n}.txt)
    endforeach()
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND make_game_files --dictionaries ${LEXADORE_DIST} --out ${media} ${arguments}
    DEPENDS make_game_files ${commented}
      ${LEXADORE_DIST_ENGINE}/Dictionaries/englishlexicon.daw
      ${LEXADORE_DIST_ENGINE}/Dictionaries/frenchfwl4.daw
    COMMENT "Writing the commented games and recording the library's games"
    VERBATIM)
  add_custom_target(game_files ALL DEPENDS ${outputs})
  if(TARGET dictionaries)
    add_dependencies(game_files dictionaries)
  endif()
  set_property(GLOBAL APPEND PROPERTY LEXADORE_ARCHIVE_INPUTS ${outputs})
  # The archives are packed once the files are written, never by a second run of the rule.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lexadore_game_file_order)
endfunction()
function(lexadore_game_file_order)
  if(TARGET lexadore_archives AND TARGET game_files)
    add_dependencies(lexadore_archives game_files)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lexadore_game_file_rules)
