/*
 * Turns linked programs into checksummed files and back. Enabled gates both directions, and KeyOf
 * hashes the driver strings and the sources into a key that names the file and is also stored
 * inside it. Store asks the driver for the binary and writes it; Load reads and checks the file,
 * then lets the driver accept or refuse it. Once a folder is set, both need a current GL context,
 * and that folder is shared by the whole process.
 */
#include "platform/render/ProgramCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "platform/core/CacheFile.h"
#include "platform/core/Checksum.h"
#include "platform/core/RawValue.h"

namespace platform {
namespace {

// File layout: magic, key, binary format, binary length (32 bits each), the binary, checksum of
// the binary; native byte order.
constexpr char kMagic[8] = {'P', 'B', 'P', 'R', 'O', 'G', 'M', '1'};
// 8 + 8 + 2 * 4 = 24 bytes stand before the binary, so Read expects a file of 24 + length + 8
// bytes.
constexpr size_t kHeaderBytes = sizeof(kMagic) + sizeof(uint64_t) + 2 * sizeof(uint32_t);

std::string& Folder() {
    static std::string folder;
    return folder;
}

std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

uint64_t KeyOf(const std::string& vertexSource, const std::string& fragmentSource) {
    // The zero byte keeps the two sources apart: "ab" with "c" and "a" with "bc" hash different
    // bytes. It counts in size(), so the checksum sees it.
    const std::string identity = GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' +
                                 GlString(GL_VERSION) + '\n' + vertexSource + '\0' + fragmentSource;
    return Checksum64(identity.data(), identity.size());
}

std::string PathOf(uint64_t key) {
    return fmt::format("{}/{:016x}.program", Folder(), key);
}

struct Binary {
    GLenum format = 0;
    std::vector<char> bytes;
};

std::optional<Binary> Read(const std::string& path, uint64_t key) {
    std::ifstream in(path, std::ios::binary);
    char magic[sizeof(kMagic)] = {};
    uint64_t storedKey = 0;
    uint32_t format = 0;
    uint32_t length = 0;
    // The key is compared although the path already holds it, so a file renamed onto another
    // entry's path is a miss.
    if (!in || !in.read(magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 ||
        !ReadRawValue(in, storedKey) || storedKey != key || !ReadRawValue(in, format) ||
        !ReadRawValue(in, length) || length == 0) {
        return std::nullopt;
    }
    // A length that disagrees with the file's is damage, not a reason to allocate it.
    std::error_code ignored;
    // On failure file_size gives the largest uintmax_t, which the header plus a 32-bit length
    // cannot reach, so an unreadable size is a miss too.
    if (std::filesystem::file_size(path, ignored) != kHeaderBytes + length + sizeof(uint64_t))
        return std::nullopt;
    Binary binary{format, std::vector<char>(length)};
    uint64_t checksum = 0;
    if (!in.read(binary.bytes.data(), length) || !ReadRawValue(in, checksum) ||
        checksum != Checksum64(binary.bytes.data(), length)) {
        return std::nullopt;
    }
    return binary;
}

void Write(const std::string& path, uint64_t key, const Binary& binary) {
    CacheFile::Write(
        path,
        [&](std::ostream& out) {
            // Read takes the values in this order and at these widths; a change here must be made
            // there and in kHeaderBytes as well.
            out.write(kMagic, sizeof(kMagic));
            WriteRawValue(out, key);
            WriteRawValue(out, static_cast<uint32_t>(binary.format));
            WriteRawValue(out, static_cast<uint32_t>(binary.bytes.size()));
            out.write(binary.bytes.data(), static_cast<std::streamsize>(binary.bytes.size()));
            WriteRawValue(out, Checksum64(binary.bytes.data(), binary.bytes.size()));
        },
        "ProgramCache::Store()");
}

}  // namespace

void ProgramCache::SetFolder(std::string folder) {
    Folder() = std::move(folder);
}

bool ProgramCache::Enabled() {
    // Tested before the GL query, so without a folder no GL call is made.
    if (Folder().empty())
        return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

GLuint ProgramCache::Load(const std::string& vertexSource, const std::string& fragmentSource) {
    if (!Enabled())
        return 0;
    const uint64_t key = KeyOf(vertexSource, fragmentSource);
    const std::optional<Binary> binary = Read(PathOf(key), key);
    if (!binary)
        return 0;
    const GLuint program = glCreateProgram();
    glProgramBinary(program, binary->format, binary->bytes.data(),
                    static_cast<GLsizei>(binary->bytes.size()));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // The driver reports a refused binary through the link status; the caller gets 0, just as for
    // a missing file.
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void ProgramCache::Store(GLuint program, const std::string& vertexSource,
                         const std::string& fragmentSource) {
    if (!Enabled())
        return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    Binary binary{0, std::vector<char>(static_cast<size_t>(length))};
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &binary.format, binary.bytes.data());
    if (written <= 0)
        return;
    // The driver may write fewer bytes than it announced; the unused tail must not enter the
    // stored length or the checksum.
    binary.bytes.resize(static_cast<size_t>(written));
    const uint64_t key = KeyOf(vertexSource, fragmentSource);
    Write(PathOf(key), key, binary);
}

}  // namespace platform
