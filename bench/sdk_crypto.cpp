// Speed of the online SDK's ciphers, key generation and body reader.
#include "online_sdk/blowfish.h"
#include "online_sdk/data_serialize.h"
#include "online_sdk/rsa.h"
#include "online_sdk/xor_cipher.h"

#include <benchmark/benchmark.h>

#include <vector>

// Times encryption alone: the key is set and the buffers are allocated before the loop. The output
// has 10 bytes more than the input, which leaves room for a last block filled up to Blowfish's 8
// bytes.
static void BM_BlowfishEncrypt(benchmark::State& state) {
    CBlowFish cipher;
    const uint8_t key[16] = {1, 2, 3, 4};
    cipher.SetKey(key, sizeof key);
    std::vector<uint8_t> plain(size_t(state.range(0)), 0x41), out(plain.size() + 10);
    for (auto _ : state) {
        uint32_t length = uint32_t(out.size());
        cipher.Encrypt(plain.data(), uint32_t(plain.size()), out.data(), length);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
// 64 bytes are eight whole blocks, while 65535 leave 7 over after the last whole one.
BENCHMARK(BM_BlowfishEncrypt)->Arg(64)->Arg(65535);

static void BM_XorEncrypt(benchmark::State& state) {
    CPWXor cipher;
    std::vector<uint8_t> plain(size_t(state.range(0)), 0x41), out(plain.size());
    for (auto _ : state) {
        // Starts each pass as the full room in the output, which here is exactly the input's size.
        uint32_t length = uint32_t(out.size());
        cipher.Encrypt(plain.data(), uint32_t(plain.size()), out.data(), length);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_XorEncrypt)->Arg(300)->Arg(3000000);

// Each pass makes a new pool, seeds it and generates a pair, so the seeding is timed with the key.
static void BM_RsaKeyPair512(benchmark::State& state) {
    RSA rsa;
    uint32_t round = 0;
    for (auto _ : state) {
        RandomPool pool;
        rsa.RandomInit(&pool);
        // Every byte of the seed is the pass number, so successive passes start from different
        // seeds. The cast wraps at 256: pass 256 has the same seed as pass 0.
        std::vector<uint8_t> seed(kRsaRandomSeedBytes, uint8_t(round++));
        rsa.RandomUpdate(&pool, seed.data(), uint32_t(seed.size()));
        RSAKeySpec spec{512, 0};
        RSAPublicKey publicKey;
        RSAPrivateKey privateKey;
        benchmark::DoNotOptimize(rsa.GenerateKeyPair(&publicKey, &privateKey, &spec, &pool));
    }
}
BENCHMARK(BM_RsaKeyPair512)->Unit(benchmark::kMillisecond);

static void BM_ReadTypedList(benchmark::State& state) {
    clDataList list;
    // Forty rounds of a string, a number and a nested one-string list give 120 top-level elements.
    for (int i = 0; i < 40; i++) {
        list.AddString("a lobby member name");
        list.AddNumber(i);
        clDataList inner;
        inner.AddString("x");
        list.AddList(inner);
    }
    clDataBin bytes;
    clDataSerialize serializer;
    serializer.Write(list, bytes);
    for (auto _ : state) {
        // A fresh list each pass, so that elements do not pile up; its construction and
        // destruction are part of the time.
        clDataList read;
        benchmark::DoNotOptimize(serializer.Read(bytes, read));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadTypedList);
