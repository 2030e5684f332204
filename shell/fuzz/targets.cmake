# The shell's fuzz targets: the narration script loader (narration_services.cpp stands in for the
# services of other subsystems that it calls); a pane's text of the layout files; typed file names
# and directory entries of the file dialog, which need nothing but their two modules.
lexadore_fuzz_target(narration MAX_LEN 65536 SOURCES narration_fuzz.cpp narration_services.cpp
  FOLDERS shell core platform/win32 platform/display platform/heapwell platform/pixandor platform/packlore
  platform/dmusic platform/skinlor platform/tempiq platform/keystow)
foreach(name pane_value file_name)
  lexadore_fuzz_target(${name} MAX_LEN 65536 SOURCES ${name}_fuzz.cpp ../pane_value.cpp ../file_names.cpp)
endforeach()
