/*
 * Shows the logo while the application gets ready, then hands over to the game scene. Awake sets
 * the frame rate, and Start installs the keys before it begins the fade, so they are handled ahead
 * of the scene load.
 */
#include "game/StartUp.h"

#include "game/Util.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

namespace {
constexpr int kFrameRate = 60;
constexpr float kLogoHold = 1.0f;
const platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const platform::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

void StartUp::VisitFields(platform::FieldVisitor& v) {
    v.Field("Logo", Logo);
}

void StartUp::Awake() {
    platform::Time::SetTargetFrameRate(kFrameRate);
}

void StartUp::Start() {
    // A failure is only logged; the fade and the scene load go ahead.
    if (const std::string error = Util::SetEncryptBase(); !error.empty())
        platform::Log::Error("StartUp::Start() - {}", error);
    StartSequence(Fade());
}

platform::Sequence StartUp::Fade() {
    co_await platform::WaitSeconds{kLogoHold};
    // Adding the frame time makes the fade last about one second at any frame rate; at t = 0.25
    // the logo is at 0.75 grey.
    for (float t = 0.0f; t < 1.0f; t += platform::Time::deltaTime()) {
        if (Logo)
            Logo->color = glm::mix(kWhite, kBlack, t);
        co_await platform::NextFrame{};
    }
    platform::LoadScene("Ingame");
}
