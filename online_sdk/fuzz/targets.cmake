# The online SDK's fuzz targets: the typed-list codec, the message decoder, a connection's receive path.
foreach(name data_serialize message_decode connection_receive)
  lexadore_fuzz_target(${name} MAX_LEN 4096 SOURCES ${name}_fuzz.cpp FOLDERS online_sdk platform/win32)
endforeach()
