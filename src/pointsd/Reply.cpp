#include "pointsd/Reply.h"

#include <nlohmann/json.hpp>

namespace pointsd {

Reply Reply::Error(int status, const std::string& message) {
    return Json(status, nlohmann::json{{"error", message}}.dump());
}

}  // namespace pointsd
