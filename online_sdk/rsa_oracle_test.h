// libcrypto's RSA as a test oracle, behind plain byte strings (its type names clash with ours).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef std::vector<uint8_t> Bytes;

struct OracleKeyParts {
    Bytes n, e, d, p, q, dp, dq, qinv; // big-endian
};

enum OraclePadding { ORACLE_NO_PADDING, ORACLE_PKCS1 };

void* OracleKeyFromParts(const OracleKeyParts& parts);
void* OracleGenerateKey(int bits, unsigned long exponent);
OracleKeyParts OracleGetParts(void* key);
void OracleFreeKey(void* key);
bool OracleCheckKey(void* key);
bool OracleIsPrime(const Bytes& number);
int OracleBits(const Bytes& number);
// Results as the library gives them: the output length, or -1.
int OraclePrivateDecrypt(void* key, const Bytes& in, Bytes& out, OraclePadding padding);
int OraclePublicEncrypt(void* key, const Bytes& in, Bytes& out, OraclePadding padding);
int OraclePrivateEncrypt(void* key, const Bytes& in, Bytes& out, OraclePadding padding);
int OraclePublicDecrypt(void* key, const Bytes& in, Bytes& out, OraclePadding padding);
Bytes OracleMd5(const uint8_t* data, size_t length);
// MGF1 (RFC 8017 B.2.1) over SHA-1 or MD5.
Bytes OracleMgf1(const Bytes& seed, size_t length, bool sha1);
// A key holding only the public numbers.
void* OracleKeyFromPublic(const Bytes& n, const Bytes& e);
