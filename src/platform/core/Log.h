#pragma once

#include <fmt/format.h>

#include <cstddef>

#include <string>
#include <string_view>

namespace platform {

// The engine log: three levels, written to the console and, once a data folder is known, to
// "pinball.log" inside it. Messages follow "Class::Method() - detail". Every message is
// written with its credential-shaped parts masked (CredentialMask::MaskLine).
class Log {
public:
    enum class Level { Info = 0, Warning = 1, Error = 2, Off = 3 };

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);

    template <typename... A>
    static void Info(fmt::format_string<A...> f, A&&... args) {
        Info(std::string_view(fmt::format(f, std::forward<A>(args)...)));
    }
    template <typename... A>
    static void Warning(fmt::format_string<A...> f, A&&... args) {
        Warning(std::string_view(fmt::format(f, std::forward<A>(args)...)));
    }
    template <typename... A>
    static void Error(fmt::format_string<A...> f, A&&... args) {
        Error(std::string_view(fmt::format(f, std::forward<A>(args)...)));
    }

    // The start of a long text for a log line (an answer, a parser's message), with its size
    // when something was left out: no log line holds a large text whole.
    static std::string Excerpt(std::string_view text, std::size_t maxCharacters = 200);

    static void SetLevel(Level level);
    static Level ParseLevel(std::string_view name, Level fallback);
    // Adds the file sink; later messages go to both the console and the file.
    static void OpenFile(const std::string& path);
};

}  // namespace platform
