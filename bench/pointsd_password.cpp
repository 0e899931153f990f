// The cost of a market password at the server's default Argon2id level: one hash (a
// registration) and one check (a sign-in), alone and with several sign-ins at once, which the
// hasher lets through four at a time.
#include <benchmark/benchmark.h>

#include "pointsd/PasswordHasher.h"
#include "pointsd/PointsConfig.h"

namespace {

pointsd::PasswordHasher& Hasher() {
    static const pointsd::PointsConfig config;
    static pointsd::PasswordHasher hasher(config.passwordOpsLimit, config.passwordMemoryKib);
    return hasher;
}

void HashAPassword(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Hasher().Hash("correct horse battery"));
}
BENCHMARK(HashAPassword)->Unit(benchmark::kMillisecond)->UseRealTime();

void CheckAPassword(benchmark::State& state) {
    static const std::string hash = Hasher().Hash("correct horse battery");
    for (auto _ : state)
        benchmark::DoNotOptimize(Hasher().Verify(hash, "correct horse battery"));
}
BENCHMARK(CheckAPassword)->Unit(benchmark::kMillisecond)->UseRealTime()->ThreadRange(1, 8);

}  // namespace

BENCHMARK_MAIN();
