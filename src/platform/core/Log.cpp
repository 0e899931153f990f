#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace platform {
namespace {

std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto made = std::make_shared<spdlog::logger>("pinball", console);
        made->set_pattern("[%L] %v");
        made->set_level(spdlog::level::info);
        return made;
    }();
    return logger;
}

}  // namespace

void Log::Info(std::string_view message) {
    Logger()->info(message);
}
void Log::Warning(std::string_view message) {
    Logger()->warn(message);
}
void Log::Error(std::string_view message) {
    Logger()->error(message);
}

void Log::SetLevel(Level level) {
    static constexpr spdlog::level::level_enum kLevels[] = {
        spdlog::level::info, spdlog::level::warn, spdlog::level::err, spdlog::level::off};
    Logger()->set_level(kLevels[static_cast<int>(level)]);
}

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
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%L] %v");
        Logger()->sinks().push_back(file);
    } catch (const spdlog::spdlog_ex& e) {
        Logger()->warn("Log::OpenFile() - cannot open {}: {}", path, e.what());
    }
}

}  // namespace platform
