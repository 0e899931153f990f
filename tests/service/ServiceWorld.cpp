/*
 * Builds the service components in one engine, configures each while its object is still inactive,
 * and drives them by polling HTTP and running frames until a condition holds. The constructor also
 * redirects two process-wide things: the preference store goes to memory and the service clock
 * reads `now_`. The first frame runs only after the settings have the test's values, because that
 * frame passes them to the client. The destructor puts the clock source back.
 */
#include "ServiceWorld.h"

#include <chrono>
#include <thread>

#include "platform/prefs/PlayerPrefs.h"

namespace testing_support {

ServiceClock::TimePoint Utc(int year, int month, int day, int hour, int minute) {
    using namespace std::chrono;
    return sys_days(year_month_day{std::chrono::year(year), std::chrono::month(month),
                                   std::chrono::day(day)}) +
           hours(hour) + minutes(minute);
}

ServiceClock::TimePoint LocalNoon(int year, int month, int day) {
    std::tm tm{};
    // `tm` counts years from 1900 and months from 0, so May 2024 is stored as 124 and 4.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    // -1 makes `mktime` work out whether daylight saving applies on that date, so hour 12 stays
    // local noon in summer and winter.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

ServiceWorld::ServiceWorld(const Options& options) : now_(Utc(2024, 5, 3, 10)) {
    platform::PlayerPrefs::OpenInMemory();
    // The lambda holds `this`, so the source must not outlive the world; the destructor clears it.
    ServiceClock::SetSource([this] { return now_; });
    client = Build<PelorinNetClient>(engine, "PelorinNetClient",
                                     [&](PelorinNetClient& c) { c.UseHttpClient(http); });
    settings = Build<PelorinSettings>(engine, "PelorinSettings", [](PelorinSettings&) {});
    // The settings file of the assets has been applied in Awake; the test's values win.
    settings->baseUrl = options.baseUrl;
    settings->gameSlug = "pinball";
    settings->caBundle = options.caBundle;
    money = Build<GameMoneyManager>(engine, "GameMoneyManager", [](GameMoneyManager& m) {
        m.GameMoneyTypes = {ZubekaPointManager::GAMEMONEY_TYPE};
    });
    points = Build<ZubekaPointManager>(engine, "ZubekaPointManager", [&](ZubekaPointManager& p) {
        p.overflowLimt = options.overflowLimit;
    });
    achievement =
        Build<PelorinAchievement>(engine, "PelorinAchievement", [&](PelorinAchievement& a) {
            a.tables = options.tables;
            a.timeOffsetFromUTC = options.dayStart;
        });
    engine.Frame(1.0f / 60.0f);  // Start: the settings configure the client
}

ServiceWorld::~ServiceWorld() {
    ServiceClock::SetSource({});
}

bool ServiceWorld::Await(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the deadline, so one that already holds returns true without
    // running a frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        http.Poll();
        engine.Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
