// Tests of the byte streams: modes, short reads and the result codes.
#include "core/byte_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the streams against a real temporary file that SetUp fills with ten digits and TearDown
// removes. The tests cover reading up to and past the end, the code given for each kind of misuse,
// and writing a file that is then read back by other means.
class ByteStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One file per test and process: ctest runs the tests side by side.
        const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Path = (fs::path(::testing::TempDir()) /
                  ("byte_stream_" + std::string(test) + "_" + std::to_string(getpid()) + ".bin"))
                     .string();
        // The temporary ofstream is destroyed at the end of this statement, so the digits are in
        // the file before a test opens it.
        std::ofstream(m_Path, std::ios::binary) << "0123456789";
    }
    void TearDown() override { fs::remove(m_Path); }
    std::string m_Path;
};

TEST_F(ByteStreamTest, ReadsRecordsUntilShort) {
    CFileStream stream(m_Path.c_str(), kStreamRead);
    EXPECT_FALSE(stream.IsOpen()); // closed after construction
    ASSERT_EQ(stream.Open(), kStreamOk);
    char buffer[16] = {};
    EXPECT_EQ(stream.Read(buffer, 4), kStreamOk);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(stream.Read(buffer, 16), kStreamShortRead); // 6 left
    // A short read does not close the stream, so the first Close succeeds and only the second
    // finds nothing open.
    EXPECT_EQ(stream.Close(), kStreamOk);
    EXPECT_EQ(stream.Close(), kStreamNotOpen);
}

TEST_F(ByteStreamTest, ResultCodes) {
    char buffer[16];
    CFileStream writer(m_Path.c_str(), kStreamWrite);
    // The writer was never opened, yet the answer is kStreamWrongMode because the mode is checked
    // before the handle.
    EXPECT_EQ(writer.Read(buffer, 1), kStreamWrongMode);
    CFileStream bad(m_Path.c_str(), 2);
    EXPECT_EQ(bad.Open(), kStreamWrongMode);
    EXPECT_FALSE(bad.IsOpen());
    CFileStream missing((m_Path + ".missing").c_str(), kStreamRead);
    EXPECT_EQ(missing.Open(), kStreamCannotOpen);
    EXPECT_EQ(missing.Read(buffer, 1), kStreamShortRead); // never reads a closed stream
    CFileStream reader(m_Path.c_str(), kStreamRead);
    ASSERT_EQ(reader.Open(), kStreamOk);
    EXPECT_EQ(reader.Write("x", 1), kStreamWrongMode);
    CByteStream base("name", kStreamRead);
    EXPECT_STREQ(base.Name(), "name");
    EXPECT_EQ(base.Open(), kStreamOk);
    // The base reports success but leaves the buffer untouched.
    EXPECT_EQ(base.Read(buffer, 4), kStreamOk);
}

TEST_F(ByteStreamTest, WritesWholeFile) {
    {
        CFileStream writer(m_Path.c_str(), kStreamWrite);
        // Opening with "wb" empties the file; if the digits stayed, the text read back would be
        // "abc3456789".
        ASSERT_EQ(writer.Open(), kStreamOk);
        EXPECT_EQ(writer.Write("abc", 3), kStreamOk);
        EXPECT_EQ(writer.Close(), kStreamOk);
    }
    // Read back only after Close, since written bytes may wait in the library's buffer until then.
    std::ifstream in(m_Path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "abc");
}

} // namespace
