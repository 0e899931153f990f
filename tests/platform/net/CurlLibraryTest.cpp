#include "platform/net/CurlLibrary.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using platform::CurlLibrary;

// Every thread asking at once gets the one library loaded for the process, and a name that
// failed keeps its first answer instead of being tried again.
TEST(CurlLibraryTest, EachNameIsLoadedOnceForAllThreads) {
    for (const char* name : {CurlLibrary::kDefaultName, "/nonexistent/libcurl.so.4"}) {
        std::vector<const CurlLibrary*> seen(8);
        std::vector<std::thread> threads;
        for (auto& slot : seen)
            threads.emplace_back([&slot, name] { slot = &CurlLibrary::Load(name); });
        for (auto& thread : threads)
            thread.join();
        for (const CurlLibrary* library : seen)
            EXPECT_EQ(library, seen[0]) << name;
        EXPECT_EQ(&CurlLibrary::Load(name), seen[0]) << name;
    }
    EXPECT_EQ(CurlLibrary::Load(CurlLibrary::kDefaultName).Error(), "");
    EXPECT_NE(CurlLibrary::Load("/nonexistent/libcurl.so.4").Error(), "");
}

}  // namespace
