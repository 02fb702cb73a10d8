// Whole-file reads: a file is read into a buffer of its own size, once, so a big recording costs its
// size in memory and not twice that; a file past the cap is refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fileio/datafile.h"

namespace {

TEST(DataFile, AWholeFileIsReadAtItsSizeOnce)
{
    char path[] = "/tmp/pk-datafile-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    constexpr size_t kCap = 3u << 20;
    struct Case {
        size_t size;
        bool read;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{65536, true}, Case{65537, true}, Case{(1u << 20) + 3, true},
                         Case{kCap, true}, Case{kCap + 1, false}}) {
        SCOPED_TRACE(c.size);
        std::vector<unsigned char> bytes(c.size);
        for (size_t i = 0; i < c.size; ++i)
            bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
        FILE* f = std::fopen(path, "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
        std::vector<unsigned char> out;
        ASSERT_EQ(ReadDataFile(path, kCap, out), c.read);
        if (!c.read) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        EXPECT_EQ(out, bytes);
        EXPECT_EQ(out.capacity(), c.size) << "the buffer grew and was copied after the file was read";
    }
    unlink(path);
}

}  // namespace
