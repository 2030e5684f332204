# The dictionaries: make_dictionaries builds the English and French word graphs, extra tables
# and the French definitions from Debian's word lists into the program's lexadoreData folder.
if(TARGET make_dictionaries)
  find_package(ZLIB REQUIRED)
  target_link_libraries(make_dictionaries PRIVATE ZLIB::ZLIB)
endif()
if(TARGET make_dictionaries)
  set(dict_dir ${LEXADORE_DIST_ENGINE}/Dictionaries)
  set(dict_outputs
    ${dict_dir}/englishlexicon.daw ${dict_dir}/englishextra.dic
    ${dict_dir}/frenchfwl4.daw ${dict_dir}/frenchextra.dic ${dict_dir}/frfwl4.dfc)
  set(dict_sources
    /usr/share/dict/american-english /usr/share/dict/american-english-large
    /usr/share/dict/american-english-huge /usr/share/dict/french
    /usr/share/dictd/freedict-fra-eng.index /usr/share/dictd/freedict-fra-eng.dict.dz)
  # Level-2 words (only in the huge list) of 14 and 15 letters are left out: with them the
  # English graph needs 206,342 nodes, more than the 200,000 the loader holds.
  add_custom_command(
    OUTPUT ${dict_outputs}
    COMMAND make_dictionaries --out ${LEXADORE_DIST_ENGINE}
      --english /usr/share/dict/american-english /usr/share/dict/american-english-large
                /usr/share/dict/american-english-huge
      --rare-max-length 13
      --french /usr/share/dict/french
      --freedict /usr/share/dictd/freedict-fra-eng.index /usr/share/dictd/freedict-fra-eng.dict.dz
    DEPENDS make_dictionaries ${dict_sources}
    COMMENT "Building the dictionaries"
    VERBATIM)
  add_custom_target(dictionaries ALL DEPENDS ${dict_outputs})
endif()
