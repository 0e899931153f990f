/*
 * Turns service operations into HTTP requests and their answers into records or error texts. An
 * operation builds its URL with Address and calls HttpGet or HttpPost, which send through Http();
 * the response passes through Finish, then the operation's own lambda and, where a record is
 * expected, ReadRecord, before it reaches the caller's callback. The shared state is the key and
 * the token made from it by SetClientAPIKey. That must have run before an authenticated operation
 * is called, because the token is read when the request is built; GetUserID needs no key and
 * installs the one it receives.
 */
#include "service/PelorinNetClient.h"

#include <algorithm>

#include "platform/core/CredentialMask.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/JsonRecord.h"
#include "service/AddAchievementData.h"
#include "service/GetIDAck.h"

using platform::CredentialMask;
using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::Log;

PelorinNetClient* PelorinNetClient::Current() {
    // HasInstance is asked first, so a missing client gives null and Instance() is not called at
    // all.
    return HasInstance() ? PersistentSingleton::Instance() : nullptr;
}

void PelorinNetClient::Awake() {
    ClaimInstance();
}

void PelorinNetClient::VisitFields(platform::FieldVisitor& visit) {
    visit.Field("baseUrl", baseUrl);
    visit.Field("gameSlug", gameSlug);
}

void PelorinNetClient::SetClientAPIKey(const std::string& key) {
    // The key is registered with the mask before it is stored or put into a header, so log lines
    // written from here on can hide it. The stored pair must change together: key "abc" gives the
    // header value "Token abc". Requests already sent keep the earlier value.
    CredentialMask::Remember(key);
    _clientAPIKey = key;
    _authenticationToken = "Token " + key;
}

void PelorinNetClient::SetCaBundle(const std::string& path) {
    Http().SetCaBundle(path);
}

void PelorinNetClient::SetMaxAnswerBytes(int bytes) {
    // The clamp comes before the cast because a negative int turned into size_t would become a
    // huge limit: -5 becomes 1 here, not a number near the top of the range.
    Http().SetMaxResponseBytes(static_cast<std::size_t>(std::max(bytes, 1)));
}

HttpClient& PelorinNetClient::Http() {
    // The injected client is held as a plain pointer and not owned, so it must outlive its use
    // here. SetCaBundle and SetMaxAnswerBytes act on whichever transport this returns at that
    // moment; call UseHttpClient before them if they are to reach the injected one.
    return http_ ? *http_ : HttpClient::Instance();
}

std::string PelorinNetClient::Address(const char* path) const {
    // With baseUrl "B" and gameSlug "demo", "getId" gives "B/demo/getId/". The slashes are added
    // here, so neither field should begin or end with its own.
    return baseUrl + "/" + gameSlug + "/" + path + "/";
}

// Last step of the operations that answer with a record. A transport error is passed on without
// looking at the text, and a text that does not parse becomes an error naming the operation. In
// both cases the record is nullopt and keep retains its earlier value, so a failed fetch does not
// wipe the last good one.
template <typename R>
void PelorinNetClient::ReadRecord(const char* operation, const std::string& error,
                                  const std::string& text, const ReceiveRecord<R>& cbReceive,
                                  std::optional<R>* keep) {
    if (!error.empty()) {
        if (cbReceive)
            cbReceive(error, std::nullopt);
        return;
    }
    R record;
    std::string invalid = platform::JsonRecord::Parse(text, record);
    if (!invalid.empty()) {
        std::string reason = std::string("invalid answer of ") + operation + ": " + invalid;
        Log::Error("PelorinNetClient::{}() - {}", operation, reason);
        if (cbReceive)
            cbReceive(reason, std::nullopt);
        return;
    }
    // Stored before the callback, so a callback that reads the kept copy, for example through
    // GetLastAchievements, already sees the new record.
    if (keep)
        *keep = record;
    if (cbReceive)
        cbReceive("", record);
}

void PelorinNetClient::GetUserID(ReceiveText cbReceive) {
    platform::Ref<PelorinNetClient> self(this);
    // The empty header key makes HttpPost leave out the Authorization header: the player has no
    // key yet, and this call is what obtains one.
    HttpPost(Address("getId"), "", "", "",
             [self, cbReceive](const std::string& error, const std::string& text) {
                 std::string failure = error;
                 GetIDAck ack;
                 // Three failures end in the same text variable: a transport error, an answer that
                 // does not parse, and a parsed answer with an empty key. The last two are logged
                 // here; a transport error was already logged by Finish.
                 if (failure.empty()) {
                     std::string invalid = platform::JsonRecord::Parse(text, ack);
                     if (!invalid.empty())
                         failure = "invalid answer of getId: " + invalid;
                     else if (ack.client_api_key.empty())
                         failure = "getId answered no client_api_key";
                     if (!failure.empty())
                         Log::Error("PelorinNetClient::GetUserID() - {}", failure);
                 }
                 if (!failure.empty()) {
                     if (cbReceive)
                         cbReceive(failure, "");
                     return;
                 }
                 // Installed before the callback runs, so the caller can go straight on to an
                 // authenticated operation.
                 self->SetClientAPIKey(ack.client_api_key);
                 if (cbReceive)
                     cbReceive("", ack.client_api_key);
             });
}

void PelorinNetClient::GetAccountInfo(ReceiveRecord<GetAccountInfoAck> cbReceive) {
    platform::Ref<PelorinNetClient> self(this);
    HttpGet(Address("getAccountInfo"), HTTP_HEADER_KEY, _authenticationToken,
            [self, cbReceive](const std::string& error, const std::string& text) {
                if (self)
                    self->ReadRecord<GetAccountInfoAck>("GetAccountInfo", error, text, cbReceive,
                                                        nullptr);
            });
}

void PelorinNetClient::GetOneTimeToken(ReceiveRecord<GetOnTimeTokenAck> cbReceive) {
    platform::Ref<PelorinNetClient> self(this);
    HttpPost(Address("getOtt"), HTTP_HEADER_KEY, _authenticationToken, "",
             [self, cbReceive](const std::string& error, const std::string& text) {
                 if (!self)
                     return;
                 // The sign-in address is a credential: masked in every later log line.
                 auto remembered = [cbReceive](const std::string& failure,
                                               const std::optional<GetOnTimeTokenAck>& ack) {
                     // Runs ahead of the caller's callback, and also when there is none, so the
                     // address is registered before other code can log it. On failure there is no
                     // record and nothing to register.
                     if (ack)
                         CredentialMask::Remember(ack->url);
                     if (cbReceive)
                         cbReceive(failure, ack);
                 };
                 self->ReadRecord<GetOnTimeTokenAck>("GetOneTimeToken", error, text, remembered,
                                                     nullptr);
             });
}

void PelorinNetClient::GetAchievements(ReceiveRecord<GetAchievementsAck> cbReceive) {
    platform::Ref<PelorinNetClient> self(this);
    HttpGet(Address("getAchievements"), HTTP_HEADER_KEY, _authenticationToken,
            [self, cbReceive](const std::string& error, const std::string& text) {
                if (!self)
                    return;
                // The record type expects an object with a named member, so the answer is wrapped
                // before parsing: [] becomes {"achievementResults":[]}. After an error the text
                // stays empty, since ReadRecord returns before reading it.
                std::string wrapped = error.empty() ? "{\"achievementResults\":" + text + "}" : "";
                self->ReadRecord<GetAchievementsAck>("GetAchievements", error, wrapped, cbReceive,
                                                     &self->_achievements);
            });
}

void PelorinNetClient::AddAchievement(int achievementID, ReceiveError cbReceive) {
    // The answer's body is ignored; only the error text counts. The copy behind
    // GetLastAchievements does not change here, so a new GetAchievements call is needed to see the
    // added entry in it.
    std::string body = platform::JsonRecord::Write(AddAchievementData{achievementID});
    Log::Info("PelorinNetClient::AddAchievement() - Send addAchievement - {}", body);
    HttpPost(Address("addAchievement"), HTTP_HEADER_KEY, _authenticationToken, body,
             [cbReceive](const std::string& error, const std::string&) {
                 if (cbReceive)
                     cbReceive(error);
             });
}

void PelorinNetClient::SendAchievements(ReceiveError cbReceive) {
    HttpPost(Address("sendAchievements"), HTTP_HEADER_KEY, _authenticationToken, "",
             [cbReceive](const std::string& error, const std::string&) {
                 if (cbReceive)
                     cbReceive(error);
             });
}

void PelorinNetClient::HttpGet(const std::string& url, const std::string& headerKey,
                               const std::string& headerValue, ReceiveText cbReceive) {
    Log::Info("PelorinNetClient::HttpGet() - {}", url);
    HttpRequest request{HttpRequest::Method::Get, url, {}, ""};
    // An empty key sends the request without this header. The value goes to the log in masked
    // form, while the request carries the real one.
    if (!headerKey.empty()) {
        Log::Info("PelorinNetClient::HttpGet() - header key({}), value({}))", headerKey,
                  CredentialMask::MaskToken(headerValue));
        request.headers.emplace_back(headerKey, headerValue);
    }
    // If this component is gone by the time the response arrives, the response is dropped and
    // cbReceive is not called.
    platform::Ref<PelorinNetClient> self(this);
    Http().Send(std::move(request), [self, cbReceive](const HttpResponse& response) {
        if (self)
            self->Finish("HttpGet", response.error, response.body, cbReceive);
    });
}

void PelorinNetClient::HttpPost(const std::string& url, const std::string& headerKey,
                                const std::string& headerValue, const std::string& jsonData,
                                ReceiveText cbReceive) {
    Log::Info("PelorinNetClient::HttpPost() - {}", url);
    HttpRequest request{HttpRequest::Method::Post, url, {}, jsonData};
    if (!headerKey.empty()) {
        Log::Info("PelorinNetClient::HttpPost() - header key({}), value({}))", headerKey,
                  CredentialMask::MaskToken(headerValue));
        request.headers.emplace_back(headerKey, headerValue);
    }
    // Added to every POST, including those of GetOneTimeToken and SendAchievements, whose body is
    // empty.
    request.headers.emplace_back("Content-Type", "application/json");
    platform::Ref<PelorinNetClient> self(this);
    Http().Send(std::move(request), [self, cbReceive](const HttpResponse& response) {
        if (self)
            self->Finish("HttpPost", response.error, response.body, cbReceive);
    });
}

void PelorinNetClient::Finish(const char* method, const std::string& error, const std::string& body,
                              const ReceiveText& cbReceive) {
    // Common end of GET and POST. On an error the body is withheld and the callback gets "", so
    // later steps need to test just the error text.
    if (!error.empty()) {
        Log::Error("PelorinNetClient::{}() - Something went wrong, and returned error: {}", method,
                   error);
        if (cbReceive)
            cbReceive(error, "");
        return;
    }
    // The whole body is masked first and shortened afterwards; the other way round, a key cut in
    // two by the excerpt might no longer be recognised. Only the log gets this version: the
    // callback receives the body unchanged.
    Log::Info("PelorinNetClient::{}() - {}", method,
              Log::Excerpt(CredentialMask::MaskResponse(body, {_clientAPIKey})));
    if (cbReceive)
        cbReceive("", body);
}
