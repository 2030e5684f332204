# The online SDK's tests cross-check the hashes, Blowfish and RSA against OpenSSL's libcrypto,
# linked into the tests only.
if(TARGET online_sdk_tests)
  target_link_libraries(online_sdk_tests PRIVATE crypto)
endif()
