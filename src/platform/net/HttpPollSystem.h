#pragma once

#include "platform/core/EngineSystem.h"

namespace platform {

class HttpClient;

// Polls an HTTP client at the start of every frame, so network callbacks run on the game
// thread and a frame never waits on the network.
class HttpPollSystem : public EngineSystem {
public:
    explicit HttpPollSystem(HttpClient& client);
    void BeginFrame() override;

private:
    HttpClient& client_;
};

}  // namespace platform
