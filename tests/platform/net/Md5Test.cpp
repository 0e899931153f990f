#include "platform/net/Md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::string name;
    std::string text;
    const char* hex;
};

void ExpectDigests(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(platform::Md5::Hex(c.text), c.hex) << c.name;
}

TEST(Md5Test, MatchesTheReferenceDigests) {
    ExpectDigests({
        {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"letters and digits", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"eight times 1-0",
         "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    });
}

// 55 bytes is the longest rest that leaves room for the 1 bit and the length in one block; from
// 56 the padding takes a second block, and 64 fills a block with nothing left over.
TEST(Md5Test, InputsAroundThePaddingBoundariesDigestCorrectly) {
    ExpectDigests({
        {"55", std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {"56", std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {"57", std::string(57, 'a'), "652b906d60af96844ebd21b674f35e93"},
        {"63", std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {"64", std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {"65", std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        {"119", std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {"120", std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
        {"128", std::string(128, 'a'), "e510683b3f5ffe4093d021808bc6ff70"},
        {"a million", std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    });
}

// Bytes are taken unsigned and whole: a NUL does not end the text, a high bit is not a sign.
TEST(Md5Test, EveryByteValueCounts) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.push_back(static_cast<char>(b));
    ExpectDigests({
        {"0 to 255", everyByte, "e2c865db4162bed963bfaa9ef6ac18f0"},
        {"56 times 0xff", std::string(56, '\xff'), "74444b7e7b01632f3277365c8ca35ec2"},
    });
}

}  // namespace
