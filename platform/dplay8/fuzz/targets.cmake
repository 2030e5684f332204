# The peer-session layer's fuzz target: its frame and datagram reader.
lexadore_fuzz_target(frame_reader MAX_LEN 40000 SOURCES frame_reader_fuzz.cpp ../wire.cpp)
