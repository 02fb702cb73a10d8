// The text layer's reading of a line: UTF-8 where the bytes form a valid sequence, Latin-1 otherwise,
// never past the terminating zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/internal.h"

namespace {

// NextCodePoint moves p past the bytes it consumed, so the loop ends only if each call advances;
// an embedded zero would end decoding early.
std::vector<uint32_t> Decode(const std::string& s)
{
    std::vector<uint32_t> out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.c_str());
    const unsigned char* end = p + s.size();
    while (*p) {
        out.push_back(pktext::NextCodePoint(p));
        // Equality is allowed: after the last character p rests on the terminating zero.
        EXPECT_LE(p, end) << "read past the end";
        // EXPECT_LE does not stop the test, so leave before the loop condition dereferences p
        // beyond the string.
        if (p > end)
            break;
    }
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<uint32_t> codePoints;
};

TEST(TextDecode, Utf8OrLatin1ByteByByte)
{
    // A rejected sequence costs only its first byte, and decoding resumes at the next: e2 82 at
    // the end lacks a third byte, giving 0xe2, then 0x82. Valid c3 89 gives (3 << 6) + 9 = 0xc9,
    // the same as the lone Latin-1 byte c9.
    const Case cases[] = {
        {"ascii", "SCORE: 5%", {'S', 'C', 'O', 'R', 'E', ':', ' ', '5', '%'}},
        {"two-byte", "CAF\xc3\x89", {'C', 'A', 'F', 0xc9}},
        {"three-byte", "\xe2\x82\xac!", {0x20ac, '!'}},
        {"four-byte", "\xf0\x9f\x98\x80", {0x1f600}},
        {"latin-1", "CAF\xc9 \xe9", {'C', 'A', 'F', 0xc9, ' ', 0xe9}},
        {"cut at end", "A\xe2\x82", {'A', 0xe2, 0x82}},
        {"cut before ascii", "\xe2\x82Z", {0xe2, 0x82, 'Z'}},
        {"overlong", "\xc0\x80\xe0\x80\xaf", {0xc0, 0x80, 0xe0, 0x80, 0xaf}},
        {"surrogate", "\xed\xa0\x80", {0xed, 0xa0, 0x80}},
        {"beyond unicode", "\xf4\x90\x80\x80", {0xf4, 0x90, 0x80, 0x80}},
        {"stray continuation", "\x80\xbf", {0x80, 0xbf}},
        {"five-byte lead", "\xf8\x88\x80\x80\x80", {0xf8, 0x88, 0x80, 0x80, 0x80}},
        {"ff fe", "\xff\xfe", {0xff, 0xfe}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.bytes), c.codePoints) << c.name;
}

}  // namespace
