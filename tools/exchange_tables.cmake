# The exchange adviser's statistics: make_exchange_tables reads the built word graphs and writes
# CLCFile_uk.bin and CLCFile_fr.bin into the program's lexadoreData folder. The shipped tuning
# of the threat map, data/InitParams.ini, is copied beside them.
if(TARGET make_exchange_tables)
  set(exchange_outputs ${LEXADORE_DIST_ENGINE}/CLCFile_uk.bin ${LEXADORE_DIST_ENGINE}/CLCFile_fr.bin)
  add_custom_command(
    OUTPUT ${exchange_outputs}
    COMMAND make_exchange_tables --out ${LEXADORE_DIST_ENGINE}
    DEPENDS make_exchange_tables
      ${LEXADORE_DIST_ENGINE}/Dictionaries/englishlexicon.daw
      ${LEXADORE_DIST_ENGINE}/Dictionaries/frenchfwl4.daw
    COMMENT "Building the exchange-advice tables"
    VERBATIM)
  add_custom_command(
    OUTPUT ${LEXADORE_DIST_ENGINE}/InitParams.ini
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/InitParams.ini ${LEXADORE_DIST_ENGINE}/InitParams.ini
    DEPENDS ${CMAKE_SOURCE_DIR}/data/InitParams.ini
    COMMENT "Copying the threat-map tuning"
    VERBATIM)
  add_custom_target(exchange_tables ALL DEPENDS ${exchange_outputs} ${LEXADORE_DIST_ENGINE}/InitParams.ini)
  if(TARGET dictionaries)
    add_dependencies(exchange_tables dictionaries)
  endif()
endif()

# The adviser's tests read the generated tables; the test target is made after this file.
function(lexadore_exchange_table_dependencies)
  if(TARGET exchange_tables AND TARGET core_tests)
    add_dependencies(core_tests exchange_tables)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lexadore_exchange_table_dependencies)
