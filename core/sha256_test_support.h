// Shared by the tests that keep results as digests: SHA-256 (libcrypto's) of bytes fed in
// pieces, as lower-case hex. Test programs that include it link libcrypto.
#pragma once

#include <openssl/evp.h>

#include <cstdio>
#include <string>

namespace test_digest {

class Digest {
public:
    Digest() : m_Context(EVP_MD_CTX_new()) { EVP_DigestInit_ex(m_Context, EVP_sha256(), nullptr); }
    ~Digest() { EVP_MD_CTX_free(m_Context); }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;
    void Add(const void* data, size_t size) { EVP_DigestUpdate(m_Context, data, size); }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    std::string Hex() {
        unsigned char sum[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(m_Context, sum, &size);
        std::string hex;
        char two[3];
        for (unsigned int i = 0; i < size; ++i) {
            std::snprintf(two, sizeof two, "%02x", sum[i]);
            hex += two;
        }
        return hex;
    }

private:
    EVP_MD_CTX* m_Context;
};

} // namespace test_digest
