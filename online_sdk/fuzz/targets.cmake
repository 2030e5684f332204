# The online SDK's fuzz targets: the typed-list codec, the message decoder, a connection's receive path, the
# chat link's frames, its lines and texts, and the lobby and friends handlers.
foreach(name data_serialize message_decode connection_receive chat_frames chat_lines lobby_friends)
  lexadore_fuzz_target(${name} MAX_LEN 4096 SOURCES ${name}_fuzz.cpp FOLDERS online_sdk platform/win32)
endforeach()
