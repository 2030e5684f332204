# The in-game tools' fuzz target: the commented-game reader and its list lines. The reader's files
# call into the rooms, the panels and the shell, so it links every folder the program links, each
# owning folder's empty answers with it, as in the program.
lexadore_fuzz_target(commented_game MAX_LEN 16384 SOURCES commented_game_fuzz.cpp FOLDERS ${LEXADORE_FUZZ_FOLDERS})
# The class room's data readers, one picked by the first byte, seeded with the built content.
lexadore_fuzz_target(class_room_data MAX_LEN 16384 SOURCES class_room_data_fuzz.cpp FOLDERS ${LEXADORE_FUZZ_FOLDERS})
