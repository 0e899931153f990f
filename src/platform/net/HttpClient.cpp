/*
 * Runs HTTPS requests through one curl multi handle per client. Send builds a Transfer, configures
 * its easy handle and adds it to the multi handle; Poll lets curl advance the transfers, turns
 * finished ones into responses and then runs their callbacks. Requests that fail before they start
 * wait in a separate list and come out of the same Poll. Nothing here takes a lock, so calls on
 * one client have to come from one thread or be serialised by the caller.
 */
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <unordered_map>

#include "platform/net/CurlLibrary.h"

namespace platform {
namespace {

std::string TooLargeError(std::size_t limit) {
    return "the answer is larger than " + std::to_string(limit) + " bytes";
}

// Keeps the last status line ("HTTP/1.1 401 Unauthorized") for the error text.
size_t KeepStatusLine(char* data, size_t size, size_t count, void* user) {
    // curl passes one header line per call without a terminating null, so the length has to come
    // from size * count. A later status line, such as the one after an interim 100 answer,
    // replaces the earlier one.
    std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        *static_cast<std::string*>(user) = line;
    }
    return size * count;
}

}  // namespace

struct HttpClient::Impl {
    // State of one request. curl holds raw pointers to this object and to its body, statusLine and
    // errorBuffer, so it lives behind a unique_ptr: moving that into the map, or a rehash, leaves
    // the address unchanged.
    struct Transfer {
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        std::string received;
        std::string statusLine;
        std::size_t maxReceived = kDefaultMaxResponseBytes;
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        Callback done;
    };

    // Returning less than it was given makes curl abort the transfer, which keeps an answer
    // over the cap from ever being held whole.
    static size_t AppendBody(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        // received never grows past maxReceived, so the subtraction cannot wrap, while adding the
        // two sizes could. With a cap of 1000 and 900 bytes held, 100 more are accepted and 101
        // abort the transfer.
        if (bytes > t.maxReceived - t.received.size()) {
            t.tooLarge = true;
            // Gives the memory back at once; clear() would usually keep the capacity.
            std::string().swap(t.received);
            return 0;
        }
        t.received.append(data, bytes);
        return bytes;
    }
    struct Finished {
        Callback done;
        HttpResponse response;
    };

    std::string curlName;
    // Loaded on the first Send, so a client that is only polled never opens curl.
    const CurlLibrary* curl = nullptr;
    CURLM* multi = nullptr;
    std::string caBundle;
    std::chrono::milliseconds timeout = kDefaultTimeout;
    std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
    // Keyed by the easy handle, which is what curl names in its completion messages.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    // Requests that could not even start; reported on the next Poll, never inside Send.
    std::vector<Finished> failedAtStart;

    explicit Impl(std::string curlLibraryName) : curlName(std::move(curlLibraryName)) {}
    ~Impl() {
        if (!multi)
            return;
        // Easy handles are removed and freed before the multi handle, the order curl asks for.
        // Callbacks of unfinished transfers are dropped without being run. Without a multi handle
        // there can be no transfers, hence the early return above.
        for (auto& [easy, transfer] : transfers)
            Release(*transfer);
        curl->multiCleanup(multi);
    }

    // "" once curl is loaded and a multi handle made; otherwise why requests cannot start.
    std::string LoadCurl() {
        // curl is set even when the load failed, so later calls return the stored error. A failed
        // multiInit is not retried either.
        if (!curl) {
            curl = &CurlLibrary::Load(curlName);
            if (curl->Error().empty())
                multi = curl->multiInit();
        }
        if (!curl->Error().empty())
            return curl->Error();
        return multi ? "" : "cannot create a transfer";
    }

    // For transfers that were added to the multi handle; Send frees the parts itself when adding
    // fails. The header list goes last, as the easy handle refers to it until it is cleaned up.
    void Release(Transfer& transfer) {
        curl->multiRemoveHandle(multi, transfer.easy);
        curl->easyCleanup(transfer.easy);
        curl->slistFreeAll(transfer.headers);
    }

    void Configure(Transfer& t, const HttpRequest& request) {
        CURL* e = t.easy;
        curl->easySetopt(e, CURLOPT_URL, request.url.c_str());
        curl->easySetopt(e, CURLOPT_PROTOCOLS_STR, "https");
        curl->easySetopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl->easySetopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caBundle.empty())
            curl->easySetopt(e, CURLOPT_CAINFO, caBundle.c_str());
        // Stops curl from using signals for its time-outs, which would disturb a program with
        // several threads.
        curl->easySetopt(e, CURLOPT_NOSIGNAL, 1L);
        curl->easySetopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
        curl->easySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeout.count()));
        curl->easySetopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl->easySetopt(e, CURLOPT_WRITEFUNCTION, &AppendBody);
        curl->easySetopt(e, CURLOPT_WRITEDATA, &t);
        // Refuses an announced Content-Length over the cap before any of the body arrives.
        curl->easySetopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxReceived));
        curl->easySetopt(e, CURLOPT_HEADERFUNCTION, &KeepStatusLine);
        curl->easySetopt(e, CURLOPT_HEADERDATA, &t.statusLine);
        curl->easySetopt(e, CURLOPT_PRIVATE, &t);
        for (const auto& [key, value] : request.headers) {
            t.headers = curl->slistAppend(t.headers, (key + ": " + value).c_str());
        }
        if (request.method == HttpRequest::Method::Post) {
            // An empty "Expect:" keeps curl from waiting for a 100-continue on larger bodies.
            t.headers = curl->slistAppend(t.headers, "Expect:");
            curl->easySetopt(e, CURLOPT_POST, 1L);
            curl->easySetopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t.body.size()));
            // curl keeps only this pointer, so Send moves the body into the Transfer before
            // calling Configure, and it must not change while the transfer runs. The explicit size
            // above lets a body contain null bytes.
            curl->easySetopt(e, CURLOPT_POSTFIELDS, t.body.c_str());
        }
        curl->easySetopt(e, CURLOPT_HTTPHEADER, t.headers);
    }

    void Send(HttpRequest request, Callback done) {
        if (std::string error = LoadCurl(); !error.empty()) {
            failedAtStart.push_back({std::move(done), {std::move(error), 0, {}}});
            return;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->easy = curl->easyInit();
        transfer->done = std::move(done);
        transfer->body = std::move(request.body);
        transfer->maxReceived = maxResponseBytes;
        if (!transfer->easy) {
            failedAtStart.push_back(
                {std::move(transfer->done), {"cannot create a transfer", 0, {}}});
            return;
        }
        Configure(*transfer, request);
        CURLMcode added = curl->multiAddHandle(multi, transfer->easy);
        if (added != CURLM_OK) {
            failedAtStart.push_back(
                {std::move(transfer->done), {curl->multiStrerror(added), 0, {}}});
            curl->easyCleanup(transfer->easy);
            curl->slistFreeAll(transfer->headers);
            return;
        }
        CURL* key = transfer->easy;
        transfers.emplace(key, std::move(transfer));
    }

    HttpResponse Outcome(Transfer& t, CURLcode code) {
        HttpResponse response;
        // Tested before the general error branch, because an abort by AppendBody arrives as a
        // plain write error. A length announced over the cap arrives as CURLE_FILESIZE_EXCEEDED
        // instead; both give the same text and leave the status at 0.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response.error = TooLargeError(t.maxReceived);
            return response;
        }
        if (code != CURLE_OK) {
            response.error = curl->easyStrerror(code);
            // The buffer starts zeroed, so a null first byte means curl wrote no detail.
            if (t.errorBuffer[0] != '\0')
                response.error += std::string(": ") + t.errorBuffer;
            return response;
        }
        curl->easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.status);
        // Redirects are not followed, so a 302 counts as an error too. A 404 without a kept status
        // line gives "HTTP error 404"; either way the body is still handed over below.
        if (response.status < 200 || response.status > 299) {
            response.error = t.statusLine.empty() ? "HTTP error " + std::to_string(response.status)
                                                  : t.statusLine;
        }
        response.body = std::move(t.received);
        return response;
    }

    std::vector<Finished> CollectFinished() {
        // Early failures are taken first, so they are delivered even when there is no multi
        // handle. The clear() puts the moved-from vector into a known empty state.
        std::vector<Finished> finished = std::move(failedAtStart);
        failedAtStart.clear();
        if (!multi)
            return finished;
        int running = 0;
        curl->multiPerform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl->multiInfoRead(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            auto found = transfers.find(message->easy_handle);
            if (found == transfers.end())
                continue;
            Transfer& t = *found->second;
            // The callback, the result code and the body are all taken before Release, since
            // removing the handle invalidates message and the erase destroys t.
            finished.push_back({std::move(t.done), Outcome(t, message->data.result)});
            Release(t);
            transfers.erase(found);
        }
        return finished;
    }
};

HttpClient::HttpClient() : HttpClient(CurlLibrary::kDefaultName) {}
HttpClient::HttpClient(std::string curlLibraryName)
    : impl_(std::make_unique<Impl>(std::move(curlLibraryName))) {}
HttpClient::~HttpClient() = default;

HttpClient& HttpClient::Instance() {
    static HttpClient shared;
    return shared;
}

// Configure reads the path and the time-out, so changing either affects later requests and not
// those already running.
void HttpClient::SetCaBundle(std::string path) {
    impl_->caBundle = std::move(path);
}
void HttpClient::SetTimeout(std::chrono::milliseconds timeout) {
    impl_->timeout = timeout;
}

void HttpClient::SetMaxResponseBytes(std::size_t bytes) {
    // curl reads a size limit of 0 as no limit, so the smallest cap has to be 1.
    impl_->maxResponseBytes = std::max<std::size_t>(bytes, 1);
}

void HttpClient::Send(HttpRequest request, Callback done) {
    impl_->Send(std::move(request), std::move(done));
}

void HttpClient::Poll() {
    // Callbacks run after the bookkeeping, so they may send new requests or poll again.
    for (auto& finished : impl_->CollectFinished()) {
        // Calling an empty std::function would throw, so a request may be sent without a callback.
        if (finished.done)
            finished.done(finished.response);
    }
}

// A request leaves this count when Poll collects it, so its own callback no longer sees it as
// pending.
std::size_t HttpClient::PendingCount() const {
    return impl_->transfers.size() + impl_->failedAtStart.size();
}

}  // namespace platform
