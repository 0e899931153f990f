#pragma once

#include <epoxy/gl.h>

#include <string>

namespace platform {

// Linked GLSL programs kept in a folder (the data folder's "shaders") as the driver's own
// binaries, so a start hands the driver each program whole instead of compiling and linking its
// sources again. An entry is keyed by a checksum of the driver's vendor, renderer and version
// strings and of the program's sources, so a changed shader or a driver update misses. A file
// that is short or damaged, or that the driver refuses, is ignored and written again. Without a
// folder (the default: tests and tools), or on a driver without program binaries, nothing is
// kept.
class ProgramCache {
public:
    // Empty: no folder.
    static void SetFolder(std::string folder);

    // A program linked from the stored binary of these sources, or 0 when there is none.
    static GLuint Load(const std::string& vertexSource, const std::string& fragmentSource);
    // Keeps a program linked from these sources (linked with the retrievable hint set).
    static void Store(GLuint program, const std::string& vertexSource,
                      const std::string& fragmentSource);
    // Whether a program being linked now will be stored: its retrievable hint must be set first.
    static bool Enabled();
};

}  // namespace platform
