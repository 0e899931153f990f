#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "service/GameMoneyManager.h"
#include "service/PelorinAchievement.h"
#include "service/PelorinNetClient.h"
#include "service/PelorinSettings.h"
#include "service/ServiceClock.h"
#include "service/ZubekaPointManager.h"

namespace testing_support {

// A component configured before its Awake: the object is created inactive, `configure` runs,
// then the object is activated.
template <typename T, typename Configure>
T* Build(platform::Engine& engine, const char* name, Configure configure,
         platform::GameObject* parent = nullptr) {
    platform::GameObject* object = engine.CreateObject(name, parent);
    object->SetActive(false);
    T* component = object->AddComponent<T>();
    configure(*component);
    object->SetActive(true);
    return component;
}

// A UTC instant from its calendar parts.
ServiceClock::TimePoint Utc(int year, int month, int day, int hour = 0, int minute = 0);
// Noon of a device-local date, whatever the test machine's time zone.
ServiceClock::TimePoint LocalNoon(int year, int month, int day);

// The boot scene's service objects in a fresh engine, with an in-memory preference store, a
// test HTTP client and a clock the test sets. Each component is configured before its Awake.
class ServiceWorld {
public:
    struct Options {
        std::string baseUrl;
        std::string caBundle;
        std::vector<PelorinAchievement::Table> tables;
        PelorinAchievement::TimeOffset dayStart;
        int overflowLimit = 2000;
    };

    explicit ServiceWorld(const Options& options);
    ~ServiceWorld();

    void SetNow(ServiceClock::TimePoint now) { now_ = now; }
    // Polls the client (and runs frames) until `done` holds; false after ten seconds.
    bool Await(const std::function<bool()>& done);

    platform::Engine engine;
    platform::HttpClient http;
    PelorinSettings* settings = nullptr;
    PelorinNetClient* client = nullptr;
    PelorinAchievement* achievement = nullptr;
    GameMoneyManager* money = nullptr;
    ZubekaPointManager* points = nullptr;

private:
    ServiceClock::TimePoint now_;
};

}  // namespace testing_support
