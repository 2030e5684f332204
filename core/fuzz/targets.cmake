# The game core's fuzz targets: the saved-game reader, the text data-file parser, the CrossAgrams
# file. fuzz_services.cpp stands in for the services of other subsystems that they call.
set(core_fuzz_folders core shell platform/win32 platform/display platform/heapwell platform/tempiq platform/keystow)
foreach(name saved_game text_data crossagrams)
  lexadore_fuzz_target(${name} MAX_LEN 16384 SOURCES ${name}_fuzz.cpp fuzz_services.cpp FOLDERS ${core_fuzz_folders})
endforeach()
