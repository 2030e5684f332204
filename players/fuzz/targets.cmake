# The players' fuzz targets: the profile file, personality file and tournament file readers. fuzz_services.cpp
# stands in for the services of other subsystems that they call.
foreach(name user_record personality)
  lexadore_fuzz_target(${name} MAX_LEN 20000 SOURCES ${name}_fuzz.cpp fuzz_services.cpp
    FOLDERS players core shell platform/win32 platform/display platform/heapwell platform/tempiq platform/keystow)
endforeach()
# A tournament file holds up to 21 participants of 3336 bytes each.
lexadore_fuzz_target(tournament MAX_LEN 80000 SOURCES tournament_fuzz.cpp fuzz_services.cpp
  FOLDERS players core shell platform/win32 platform/display platform/heapwell platform/tempiq platform/keystow)
