#pragma once

#include <functional>
#include <string>

namespace Dovu3::ADG {

// What an advert requester is told when its advert ends: a text, "" meaning success for a
// rewarded video, the SDK's close message for an interstitial.
using AdCallback = std::function<void(const std::string&)>;

}  // namespace Dovu3::ADG
