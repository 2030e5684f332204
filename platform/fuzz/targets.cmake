# The platform layer's fuzz targets: wave files and archive indexes.
lexadore_fuzz_target(wave MAX_LEN 65536 SOURCES wave_fuzz.cpp FOLDERS platform/dmusic platform/win32)
lexadore_fuzz_target(archive_index MAX_LEN 65536 SOURCES archive_index_fuzz.cpp
  FOLDERS platform/win32 platform/display platform/heapwell platform/pixandor platform/packlore)
