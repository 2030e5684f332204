# The CrossAgrams bag goes beside the engine tables in the program folder.
set(LEXADORE_CROSSAGRAMS_INI ${LEXADORE_DIST_ENGINE}/Crossagrams.ini)
add_custom_command(OUTPUT ${LEXADORE_CROSSAGRAMS_INI}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/Crossagrams.ini ${LEXADORE_CROSSAGRAMS_INI}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/Crossagrams.ini)
add_custom_target(crossagrams_ini ALL DEPENDS ${LEXADORE_CROSSAGRAMS_INI})
