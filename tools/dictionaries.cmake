# The dictionaries: make_dictionaries builds the English and French word graphs, extra tables
# and the French definitions into the program's lexadoreData folder. English is the word-game
# list of tools/word_game_list.pin (fetched with npm into the build tree, its checksum checked)
# where Debian's american-english-huge also holds the word, French is Debian's wfrench; the
# French definitions come from Debian's freedict-fra-eng.
if(TARGET make_dictionaries)
  find_package(ZLIB REQUIRED)
  target_link_libraries(make_dictionaries PRIVATE ZLIB::ZLIB)
endif()
if(TARGET make_dictionaries)
  set(pin ${CMAKE_SOURCE_DIR}/tools/word_game_list.pin)
  file(STRINGS ${pin} pin_lines REGEX "^[a-z]")
  string(REPLACE " " ";" pin_fields "${pin_lines}")
  list(GET pin_fields 0 game_list_name)
  list(GET pin_fields 1 game_list_version)
  set(downloads ${CMAKE_BINARY_DIR}/downloads)
  set(LEXADORE_WORD_GAME_LIST ${downloads}/${game_list_name}-${game_list_version}/index.json
      CACHE INTERNAL "The English word-game list the dictionaries are made from")
  # scripts/setup fetches it; this rule fetches it again when the build tree has lost it.
  add_custom_command(
    OUTPUT ${LEXADORE_WORD_GAME_LIST}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/fetch_word_game_list ${downloads}
    DEPENDS ${pin} ${CMAKE_SOURCE_DIR}/tools/fetch_word_game_list
    COMMENT "Fetching the English word-game list"
    VERBATIM)

  set(dict_dir ${LEXADORE_DIST_ENGINE}/Dictionaries)
  set(dict_outputs
    ${dict_dir}/englishlexicon.daw ${dict_dir}/englishextra.dic
    ${dict_dir}/frenchfwl4.daw ${dict_dir}/frenchextra.dic ${dict_dir}/frfwl4.dfc)
  set(dict_sources
    ${LEXADORE_WORD_GAME_LIST}
    /usr/share/dict/american-english /usr/share/dict/american-english-large
    /usr/share/dict/american-english-huge /usr/share/dict/french
    /usr/share/dictd/freedict-fra-eng.index /usr/share/dictd/freedict-fra-eng.dict.dz)
  add_custom_command(
    OUTPUT ${dict_outputs}
    COMMAND make_dictionaries --out ${LEXADORE_DIST_ENGINE}
      --english ${LEXADORE_WORD_GAME_LIST} /usr/share/dict/american-english-huge
      --levels /usr/share/dict/american-english /usr/share/dict/american-english-large
      --french /usr/share/dict/french
      --freedict /usr/share/dictd/freedict-fra-eng.index /usr/share/dictd/freedict-fra-eng.dict.dz
    DEPENDS make_dictionaries ${dict_sources}
    COMMENT "Building the dictionaries"
    VERBATIM)
  add_custom_target(dictionaries ALL DEPENDS ${dict_outputs})
endif()
