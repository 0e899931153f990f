#include "RunningPointsd.h"

#include <stdexcept>

namespace testing_support {

RunningPointsd::RunningPointsd(pointsd::PointsConfig config) {
    std::string error = store_.Open(DatabaseFile());
    if (!error.empty())
        throw std::runtime_error(error);
    service_ = std::make_unique<pointsd::PointsService>(std::move(config), store_,
                                                        [this] { return now_.load(); });
    server_ = std::make_unique<pointsd::PointsServer>(*service_, certificate_.certPath,
                                                      certificate_.keyPath);
    error = server_->Start("127.0.0.1", 0);
    if (!error.empty())
        throw std::runtime_error(error);
    service_->SetPublicUrl(Url(""));
}

std::string RunningPointsd::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(server_->Port()) + path;
}

}  // namespace testing_support
