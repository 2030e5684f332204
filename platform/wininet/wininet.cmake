# The internet layer's tests against the loopback HTTP server wait on that child process.
list(APPEND LEXADORE_WAITS_ON_PROCESS_SUITES WinInetServer HttpDownload)
