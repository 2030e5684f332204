// libcrypto's RSA, prime test and MD5 as oracles for the RSA tests.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "online_sdk/rsa_oracle_test.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

// Wraps libcrypto's RSA, prime test, MD5 and MGF1 so that tests can compare results through byte
// strings and opaque key handles. Numbers come in and go out as big-endian strings, converted to
// and from BIGNUM at the edge. A key handle is an RSA object made by one of the three key-making
// functions; the caller passes it to the other calls and releases it with OracleFreeKey.
static BIGNUM* ToBn(const Bytes& bytes) {
    return BN_bin2bn(bytes.data(), int(bytes.size()), nullptr);
}

// Gives the shortest form: leading zero bytes are gone and zero becomes an empty string, so a
// fixed-width field has to be stripped before it is compared.
static Bytes FromBn(const BIGNUM* bn) {
    Bytes bytes(size_t(BN_num_bytes(bn)));
    BN_bn2bin(bn, bytes.data());
    return bytes;
}

void* OracleKeyFromParts(const OracleKeyParts& parts) {
    RSA* rsa = RSA_new();
    // The set0 calls hand the new numbers over to the key, which frees them; freeing them here as
    // well would be a double free.
    RSA_set0_key(rsa, ToBn(parts.n), ToBn(parts.e), ToBn(parts.d));
    RSA_set0_factors(rsa, ToBn(parts.p), ToBn(parts.q));
    RSA_set0_crt_params(rsa, ToBn(parts.dp), ToBn(parts.dq), ToBn(parts.qinv));
    return rsa;
}

void* OracleGenerateKey(int bits, unsigned long exponent) {
    RSA* rsa = RSA_new();
    BIGNUM* e = BN_new();
    BN_set_word(e, exponent);
    int ok = RSA_generate_key_ex(rsa, bits, e, nullptr);
    // The key keeps its own copy of the exponent, so e is freed on success and on failure.
    BN_free(e);
    if (ok != 1) {
        RSA_free(rsa);
        return nullptr;
    }
    return rsa;
}

OracleKeyParts OracleGetParts(void* key) {
    // These pointers are borrowed from the key. FromBn copies the bytes, so the parts outlive it.
    // The key must hold all eight numbers, which one from OracleKeyFromPublic does not.
    const BIGNUM *n, *e, *d, *p, *q, *dp, *dq, *qinv;
    RSA* rsa = static_cast<RSA*>(key);
    RSA_get0_key(rsa, &n, &e, &d);
    RSA_get0_factors(rsa, &p, &q);
    RSA_get0_crt_params(rsa, &dp, &dq, &qinv);
    return OracleKeyParts{FromBn(n), FromBn(e),  FromBn(d),  FromBn(p),
                          FromBn(q), FromBn(dp), FromBn(dq), FromBn(qinv)};
}

void OracleFreeKey(void* key) {
    RSA_free(static_cast<RSA*>(key));
}

bool OracleCheckKey(void* key) {
    // The library answers 1 for a consistent key, 0 for a bad one and -1 for an error; the last
    // two both become false.
    return RSA_check_key(static_cast<RSA*>(key)) == 1;
}

bool OracleIsPrime(const Bytes& number) {
    BIGNUM* bn = ToBn(number);
    BN_CTX* ctx = BN_CTX_new();
    bool prime = BN_check_prime(bn, ctx, nullptr) == 1;
    BN_CTX_free(ctx);
    BN_free(bn);
    return prime;
}

int OracleBits(const Bytes& number) {
    BIGNUM* bn = ToBn(number);
    // Counts from the highest set bit, so leading zeros do not matter: 00 01 FF gives 9.
    int bits = BN_num_bits(bn);
    BN_free(bn);
    return bits;
}

static int Padding(OraclePadding padding) {
    // Without padding, the encrypting calls need input of exactly the modulus length.
    return padding == ORACLE_PKCS1 ? RSA_PKCS1_PADDING : RSA_NO_PADDING;
}

int OraclePrivateDecrypt(void* key, const Bytes& in, Bytes& out, OraclePadding padding) {
    RSA* rsa = static_cast<RSA*>(key);
    // The library writes up to the modulus size, so out starts at that size and is then cut to the
    // real length. in and out must be different vectors, because out is overwritten before in is
    // read.
    out.assign(size_t(RSA_size(rsa)), 0);
    int n = RSA_private_decrypt(int(in.size()), in.data(), out.data(), rsa, Padding(padding));
    // An error and an empty message both leave out empty; only the returned -1 or 0 tells them
    // apart.
    out.resize(n > 0 ? size_t(n) : 0);
    return n;
}

int OraclePublicEncrypt(void* key, const Bytes& in, Bytes& out, OraclePadding padding) {
    RSA* rsa = static_cast<RSA*>(key);
    out.assign(size_t(RSA_size(rsa)), 0);
    int n = RSA_public_encrypt(int(in.size()), in.data(), out.data(), rsa, Padding(padding));
    out.resize(n > 0 ? size_t(n) : 0);
    return n;
}

int OraclePrivateEncrypt(void* key, const Bytes& in, Bytes& out, OraclePadding padding) {
    RSA* rsa = static_cast<RSA*>(key);
    out.assign(size_t(RSA_size(rsa)), 0);
    // With ORACLE_PKCS1 this builds a type 1 block, the form RSA::PrivateEncrypt makes. That
    // padding is fixed, so the two outputs can be compared byte for byte.
    int n = RSA_private_encrypt(int(in.size()), in.data(), out.data(), rsa, Padding(padding));
    out.resize(n > 0 ? size_t(n) : 0);
    return n;
}

int OraclePublicDecrypt(void* key, const Bytes& in, Bytes& out, OraclePadding padding) {
    RSA* rsa = static_cast<RSA*>(key);
    out.assign(size_t(RSA_size(rsa)), 0);
    int n = RSA_public_decrypt(int(in.size()), in.data(), out.data(), rsa, Padding(padding));
    out.resize(n > 0 ? size_t(n) : 0);
    return n;
}

Bytes OracleMd5(const uint8_t* data, size_t length) {
    Bytes digest(16);
    unsigned got = 0;
    EVP_Digest(data, length, digest.data(), &got, EVP_md5(), nullptr);
    return digest;
}

Bytes OracleMgf1(const Bytes& seed, size_t length, bool sha1) {
    Bytes mask(length);
    // The mask is made of digests of the seed and a counter, the last one cut to fit: 40 bytes
    // take three MD5 digests, with 8 bytes used of the third, or two of SHA-1.
    PKCS1_MGF1(mask.data(), long(length), seed.data(), long(seed.size()), sha1 ? EVP_sha1() : EVP_md5());
    return mask;
}

void* OracleKeyFromPublic(const Bytes& n, const Bytes& e) {
    RSA* rsa = RSA_new();
    // The library accepts a null private exponent. Such a key serves the public operations only.
    RSA_set0_key(rsa, ToBn(n), ToBn(e), nullptr);
    return rsa;
}
