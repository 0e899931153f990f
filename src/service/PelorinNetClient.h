#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Singleton.h"
#include "service/GetAccountInfoAck.h"
#include "service/GetAchievementsAck.h"
#include "service/GetOnTimeTokenAck.h"

namespace platform {
class HttpClient;
}

// Client of the reward-points service: builds each request, attaches the authentication
// token, reads the JSON answer into a record and hands the result to a callback on the game
// thread. Every operation returns at once; an empty error text means success.
class PelorinNetClient : public platform::PersistentSingleton<PelorinNetClient> {
public:
    static constexpr const char* HTTP_HEADER_KEY = "Authorization";

    using ReceiveText = std::function<void(const std::string& error, const std::string& text)>;
    using ReceiveError = std::function<void(const std::string& error)>;
    template <typename R>
    using ReceiveRecord =
        std::function<void(const std::string& error, const std::optional<R>& record)>;

    std::string baseUrl = "https://127.0.0.1:8443/client-api";
    std::string gameSlug;

    // The client registered on creation; null when there is none.
    static PelorinNetClient* Current();

    void SetBaseUrl(const std::string& url) { baseUrl = url; }
    void SetGameSlug(const std::string& slug) { gameSlug = slug; }
    void SetClientAPIKey(const std::string& key);
    const std::optional<GetAchievementsAck>& GetLastAchievements() const { return _achievements; }
    // The transport; the engine-polled shared client unless a test gives its own.
    void UseHttpClient(platform::HttpClient& client) { http_ = &client; }
    void SetCaBundle(const std::string& path);
    // A longer answer fails as a network error; values under 1 are taken as 1.
    void SetMaxAnswerBytes(int bytes);

    void GetUserID(ReceiveText cbReceive);
    void GetAccountInfo(ReceiveRecord<GetAccountInfoAck> cbReceive);
    void GetOneTimeToken(ReceiveRecord<GetOnTimeTokenAck> cbReceive);
    void GetAchievements(ReceiveRecord<GetAchievementsAck> cbReceive);
    void AddAchievement(int achievementID, ReceiveError cbReceive);
    void SendAchievements(ReceiveError cbReceive);

    // Each calls cbReceive(error text, response text) once; the response is "" on failure.
    void HttpGet(const std::string& url, const std::string& headerKey,
                 const std::string& headerValue, ReceiveText cbReceive);
    void HttpPost(const std::string& url, const std::string& headerKey,
                  const std::string& headerValue, const std::string& jsonData,
                  ReceiveText cbReceive);

    void VisitFields(platform::FieldVisitor& visit) override;
    void Awake() override;

private:
    std::string Address(const char* path) const;
    platform::HttpClient& Http();
    void Finish(const char* method, const std::string& error, const std::string& body,
                const ReceiveText& cbReceive);
    template <typename R>
    void ReadRecord(const char* operation, const std::string& error, const std::string& text,
                    const ReceiveRecord<R>& cbReceive, std::optional<R>* keep);

    std::string _clientAPIKey;
    std::string _authenticationToken;
    std::optional<GetAchievementsAck> _achievements;
    platform::HttpClient* http_ = nullptr;
};
