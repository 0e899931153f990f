#pragma once

#include <string>

namespace platform {

// The rewarded-video SDK's advanced listener: the start and the outcome of each load attempt.
class RewardedVideoAdvancedListener {
public:
    virtual ~RewardedVideoAdvancedListener() = default;
    virtual void VAMPLoadStart(const std::string& placementId, const std::string& adnwName) = 0;
    virtual void VAMPLoadResult(const std::string& placementId, bool success,
                                const std::string& adnwName, const std::string& message) = 0;
};

}  // namespace platform
