/*
 * Draws with freshly built shader programs and watches the cache folder to see whether each one
 * was compiled or loaded from its stored binary. The fixture supplies a headless window for the GL
 * context and points the cache, whose folder is shared by the whole process, at a folder of its
 * own. Pixel colour shows that a program works, while file counts, sizes and inode numbers show
 * what the cache did on disk. Tests that need stored binaries skip themselves when the cache is
 * not enabled.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Checksum.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Window.h"

using namespace platform;

namespace {

// Needs no vertex buffer: vertex ids 0, 1 and 2 give the corners (0,0), (2,0) and (0,2), which
// become (-1,-1), (3,-1) and (-1,3) in clip space, one triangle that covers the whole target.
constexpr const char* kVertex = R"(
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Programs drawn into a 4 x 4 offscreen target, with the cache's folder in a fresh temporary
// folder.
class ProgramCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because the GL calls below and in the tests need its context.
        window_ = Window::CreateHeadless(4, 4);
        // The process id and test name keep test processes that run side by side out of each
        // other's entries.
        root_ = std::filesystem::temp_directory_path() /
                ("program-cache-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        // Only named here, not created, so a test can tell from its existence whether the cache
        // wrote anything.
        folder_ = root_ / "shaders";
        ProgramCache::SetFolder(folder_.string());
        // A core profile draws nothing without a bound vertex array, even when the shader reads no
        // attributes.
        glGenVertexArrays(1, &vao_);
    }
    void TearDown() override {
        glDeleteVertexArrays(1, &vao_);
        // The setting is static and would otherwise carry this test's deleted folder into whatever
        // runs next.
        ProgramCache::SetFolder("");
        std::filesystem::remove_all(root_);
    }

    // The colour a program built from kVertex/kFragment draws, read back as bytes.
    std::array<int, 4> Draw(const std::string& defines = "") {
        // A new program on each call, so a second Draw with the same defines has to go through the
        // cache again.
        ShaderProgram program("test", kVertex, kFragment, defines);
        program.Use();
        glUniform4f(program.Uniform("uColor"), 1.0f, 0.5f, 0.0f, 1.0f);
        glBindVertexArray(vao_);
        glViewport(0, 0, 4, 4);
        // Clears to transparent black, so a draw that fails cannot leave the expected colour
        // behind.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::array<uint8_t, 4> pixel{};
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    std::vector<std::filesystem::path> Files() const {
        std::vector<std::filesystem::path> files;
        // With an error code a folder that does not exist gives an empty list instead of an
        // exception.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored))
            files.push_back(entry.path());
        return files;
    }
    static std::vector<char> Bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Truncates and refills the existing file, which keeps its inode number; a later change of
    // that number is therefore the cache's doing.
    static void WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Tells a replaced file from an untouched one even when the contents are identical. Returns 0
    // if the file cannot be examined.
    static ino_t Inode(const std::filesystem::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    // Magic, key, binary format and length ahead of the binary; its checksum after it.
    static constexpr size_t kHeaderBytes = 8 + 8 + 4 + 4;
    // What the uniform (1, 0.5, 0, 1) reads back as in bytes: 0.5 * 255 is 127.5, stored as 128.
    static constexpr std::array<int, 4> kOrange{255, 128, 0, 255};
    std::unique_ptr<Window> window_;
    std::filesystem::path root_;
    std::filesystem::path folder_;
    GLuint vao_ = 0;
};

TEST_F(ProgramCacheTest, ALinkedProgramIsStoredAndLaterBuildsLoadIt) {
    if (!ProgramCache::Enabled())
        GTEST_SKIP() << "this driver offers no program binaries";
    EXPECT_EQ(Draw(), kOrange);
    const std::vector<std::filesystem::path> files = Files();
    ASSERT_EQ(files.size(), 1u);
    const ino_t stored = Inode(files[0]);

    EXPECT_EQ(Draw(), kOrange) << "the program loaded from its binary draws as the compiled one";
    EXPECT_EQ(Inode(files[0]), stored) << "a hit must not write the entry again";

    // Only the defines differ, so they must be part of what identifies an entry.
    Draw("#define OTHER 1\n");
    EXPECT_EQ(Files().size(), 2u) << "other sources are another entry";
}

// A damaged entry is never handed to the driver as it is: the program is compiled from its
// sources and the entry written again.
TEST_F(ProgramCacheTest, ADamagedEntryIsCompiledAfreshAndReplaced) {
    if (!ProgramCache::Enabled())
        GTEST_SKIP() << "this driver offers no program binaries";
    Draw();
    ASSERT_EQ(Files().size(), 1u);
    const std::filesystem::path entry = Files()[0];
    const auto size = std::filesystem::file_size(entry);
    // Applied in turn to the same file. Each relies on the Draw after the previous one having
    // restored a whole entry, since two of them start from its current bytes.
    const std::vector<std::function<void()>> damages = {
        [&] { std::filesystem::resize_file(entry, size / 2); },
        [&] {
            std::vector<char> bytes = Bytes(entry);
            // Changes one byte and keeps the length, so a size check alone would not notice.
            bytes[bytes.size() / 2] ^= 0x5a;
            WriteBytes(entry, bytes);
        },
        // Whole and checked, but not a binary the driver takes (as after a driver update that
        // kept its version strings).
        [&] {
            std::vector<char> bytes = Bytes(entry);
            // What lies between the 24-byte header and the 8-byte checksum: a file of 1000 bytes
            // has a payload of 968.
            const size_t payload = bytes.size() - kHeaderBytes - sizeof(uint64_t);
            std::fill_n(bytes.begin() + kHeaderBytes, payload, '\x11');
            // Recomputed over the filled payload so that the entry passes the checksum and the
            // refusal is left to the driver.
            const uint64_t checksum = Checksum64(bytes.data() + kHeaderBytes, payload);
            std::memcpy(bytes.data() + kHeaderBytes + payload, &checksum, sizeof(checksum));
            WriteBytes(entry, bytes);
        },
        [&] { std::ofstream(entry, std::ios::trunc) << "not a program"; },
    };
    for (size_t i = 0; i < damages.size(); ++i) {
        damages[i]();
        // Taken after the damage, so the comparison below sees only what Draw does to the file.
        const ino_t damaged = Inode(entry);
        EXPECT_EQ(Draw(), kOrange) << "damage " << i;
        EXPECT_EQ(std::filesystem::file_size(entry), size) << "damage " << i;
        EXPECT_NE(Inode(entry), damaged) << "damage " << i << ": the entry is written again";
    }
}

TEST_F(ProgramCacheTest, WithoutAFolderNothingIsKept) {
    // Undoes the folder chosen in SetUp; the program must still compile and draw.
    ProgramCache::SetFolder("");
    EXPECT_EQ(Draw(), kOrange);
    EXPECT_FALSE(std::filesystem::exists(folder_));
}

}  // namespace
