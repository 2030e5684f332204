# The network front end's fuzz targets: the saved-logins file reader.
lexadore_fuzz_target(saved_logins MAX_LEN 2048 SOURCES saved_logins_fuzz.cpp FOLDERS netplay online_sdk platform/win32)
