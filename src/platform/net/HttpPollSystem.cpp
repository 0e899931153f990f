/*
 * Forwards each BeginFrame to Poll on a client it does not own.
 */
#include "platform/net/HttpPollSystem.h"

#include "platform/net/HttpClient.h"

namespace platform {

HttpPollSystem::HttpPollSystem(HttpClient& client) : client_(client) {}

void HttpPollSystem::BeginFrame() {
    client_.Poll();
}

}  // namespace platform
