#pragma once

#include <cstddef>
#include <mutex>
#include <semaphore>
#include <string>
#include <string_view>

namespace pointsd {

// Market passwords as Argon2id hashes (libsodium's encoded form, salt and cost included, so a
// hash made at another cost still verifies). Each hash takes `memoryKib` of memory, so only a
// few run at once: a burst of sign-ins queues here instead of exhausting the machine.
class PasswordHasher {
public:
    PasswordHasher(int opsLimit, int memoryKib);

    // The encoded hash; empty when hashing failed (out of memory).
    std::string Hash(std::string_view password);
    bool Verify(const std::string& hash, std::string_view password);
    // Costs as much as verifying a real hash and always fails: answers for an unknown e-mail
    // address take as long as for a known one.
    void VerifyNothing(std::string_view password);

private:
    static constexpr std::ptrdiff_t kConcurrentHashes = 4;

    const unsigned long long opsLimit_;
    const std::size_t memoryBytes_;
    std::counting_semaphore<> slots_{kConcurrentHashes};
    // Made on first use, so a server that never sees an unknown address pays nothing for it.
    std::once_flag decoyMade_;
    std::string decoy_;
};

}  // namespace pointsd
