/*
 * Hashes and checks passwords with libsodium while a counting semaphore limits how many calls run
 * at once. Hashing and verifying each hold a slot until they return, and the decoy check borrows
 * theirs one after the other.
 */
#include "pointsd/PasswordHasher.h"

#include <sodium.h>

#include <stdexcept>

namespace pointsd {
namespace {

// Holds one of the hashing slots for its lifetime.
class Slot {
public:
    explicit Slot(std::counting_semaphore<>& slots) : slots_(slots) { slots_.acquire(); }
    ~Slot() { slots_.release(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

private:
    std::counting_semaphore<>& slots_;
};

}  // namespace

// The cast precedes the multiplication, so 4194304 KiB becomes 4294967296 bytes instead of
// overflowing an int.
PasswordHasher::PasswordHasher(int opsLimit, int memoryKib)
    : opsLimit_(static_cast<unsigned long long>(opsLimit)),
      memoryBytes_(static_cast<std::size_t>(memoryKib) * 1024) {
    // A repeated sodium_init() returns 1, so only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

std::string PasswordHasher::Hash(std::string_view password) {
    Slot slot(slots_);
    char encoded[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(encoded, password.data(), password.size(), opsLimit_, memoryBytes_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return "";
    }
    return encoded;
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) {
    Slot slot(slots_);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::VerifyNothing(std::string_view password) {
    // Threads that arrive during the first call wait until decoy_ is written. No slot is taken
    // here: holding one while Hash() waits for another could block for good.
    std::call_once(decoyMade_, [this] { decoy_ = Hash("a password that no account has"); });
    Verify(decoy_, password);
}

}  // namespace pointsd
