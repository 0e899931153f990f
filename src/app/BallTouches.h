#pragma once

#include <map>
#include <string>

namespace platform {
class Collider;
class Component;
class PhysicsSystem;
}  // namespace platform

// How many ball contacts and trigger entries each component type has received: the --stats
// figures of which table elements the balls reached. Only components that handle contacts
// receive them, so only those are counted.
class BallTouches {
public:
    // Counts the contacts `physics` delivers from now on; the counter must outlive the system's
    // deliveries.
    void Watch(platform::PhysicsSystem& physics);
    void Count(const platform::Component& receiver, const platform::Collider& other);
    const std::map<std::string, long long>& Counts() const { return counts_; }

private:
    std::map<std::string, long long> counts_;
};
