# The stand-in servers' fuzz target: their message reader, with the shared typed-list codec and
# XOR cipher it reads with.
lexadore_fuzz_target(server_reader MAX_LEN 4096 SOURCES server_reader_fuzz.cpp FOLDERS servers online_sdk platform/win32)
