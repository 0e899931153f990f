/*
 * Sends messages through one spdlog logger, created on first use with a stderr sink and the info
 * level. Info, Warning and Error all pass through Write, which masks the text before handing it
 * on. OpenFile adds a file sink to the same logger, so the threshold from SetLevel covers both
 * outputs.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/core/CredentialMask.h"

namespace platform {
namespace {

std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto made = std::make_shared<spdlog::logger>("pinball", console);
        // This reaches only the sinks attached so far, which is why OpenFile sets a pattern on its
        // own sink.
        made->set_pattern("[%L] %v");
        made->set_level(spdlog::level::info);
        return made;
    }();
    return logger;
}

// Every message is masked here, before any sink sees it, so no caller can leak a credential
// by forgetting to mask it (a raw answer, a parser's excerpt, an exception text).
void Write(spdlog::level::level_enum level, std::string_view message) {
    // Testing the level first spares suppressed messages the cost of masking.
    if (Logger()->should_log(level))
        Logger()->log(level, CredentialMask::MaskLine(message));
}

}  // namespace

void Log::Info(std::string_view message) {
    Write(spdlog::level::info, message);
}
void Log::Warning(std::string_view message) {
    Write(spdlog::level::warn, message);
}
void Log::Error(std::string_view message) {
    Write(spdlog::level::err, message);
}

std::string Log::Excerpt(std::string_view text, std::size_t maxCharacters) {
    if (text.size() <= maxCharacters)
        return std::string(text);
    // Sizes count bytes: a 500-byte text under the default limit gives its first 200 bytes
    // followed by "... (500 bytes)".
    return fmt::format("{}... ({} bytes)", text.substr(0, maxCharacters), text.size());
}

void Log::SetLevel(Level level) {
    // Indexed by the numeric value of Level, so the order must match the enum, from Info = 0 to
    // Off = 3.
    static constexpr spdlog::level::level_enum kLevels[] = {
        spdlog::level::info, spdlog::level::warn, spdlog::level::err, spdlog::level::off};
    Logger()->set_level(kLevels[static_cast<int>(level)]);
}

// Matching is exact and case-sensitive, so "Info" gives the fallback.
Log::Level Log::ParseLevel(std::string_view name, Level fallback) {
    if (name == "info")
        return Level::Info;
    if (name == "warning" || name == "warn")
        return Level::Warning;
    if (name == "error")
        return Level::Error;
    if (name == "off")
        return Level::Off;
    return fallback;
}

void Log::OpenFile(const std::string& path) {
    try {
        // The true argument truncates an existing file, so earlier contents are lost on opening.
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%L] %v");
        Logger()->sinks().push_back(file);
    } catch (const spdlog::spdlog_ex& e) {
        // A failed open is not fatal: the warning goes to the sinks already attached.
        Warning(fmt::format("Log::OpenFile() - cannot open {}: {}", path, e.what()));
    }
}

}  // namespace platform
