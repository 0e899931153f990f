#include "platform/net/Md5.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5Test, MatchesTheReferenceDigests) {
    struct Case {
        const char* text;
        const char* hex;
    };
    for (Case c :
         {Case{"", "d41d8cd98f00b204e9800998ecf8427e"},
          Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
          Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
          Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
          Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
               "57edf4a22be3c955ac49da2e2107b67a"}}) {
        EXPECT_EQ(platform::Md5::Hex(c.text), c.hex) << c.text;
    }
}

}  // namespace
