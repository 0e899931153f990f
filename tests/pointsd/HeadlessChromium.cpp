/*
 * Starts a Chromium process and drives one tab of it by exchanging NUL-terminated JSON messages
 * over two pipes. The constructor forks, hands the pipe ends over and attaches to a new tab; after
 * that the page actions go through Call, which writes a command and reads until the answer with
 * its id arrives. Events that turn up in the meantime are queued in events_, where WaitForEvent
 * looks first. Reading, queue and ids are shared without a lock, so one thread at a time may use
 * an object. Stop ends the process and closes the pipes, also when construction fails half-way.
 */
#include "HeadlessChromium.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testing_support {
namespace {

// Applies to one Call or one WaitForEvent, not to a whole page action: Open makes two calls and
// one wait, so it can take up to about 30 seconds before it throws.
constexpr auto kWaitLimit = std::chrono::seconds(10);
constexpr auto kCloseLimit = std::chrono::seconds(3);
// The descriptors on which Chromium reads commands and writes answers with
// --remote-debugging-pipe.
constexpr int kCommandFd = 3;
constexpr int kAnswerFd = 4;

std::string Base64(const unsigned char* data, std::size_t size) {
    // EVP_EncodeBlock writes 4 characters for each started group of 3 bytes, plus a closing NUL
    // that needs room too. For a 32-byte digest that is 4 * 11 + 1 = 45, cut back to 44 below.
    std::string text(4 * ((size + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data,
                                  static_cast<int>(size));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::string FromBase64(const std::string& text) {
    std::string bytes(3 * (text.size() / 4), '\0');
    int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (written < 0)
        throw std::runtime_error("chromium: a screenshot that is not base64");
    // EVP_DecodeBlock counts padding as decoded zero bytes, so they are taken off here. "TQ=="
    // decodes to 3 bytes with 2 of padding, which leaves the single byte "M".
    std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
    bytes.resize(static_cast<std::size_t>(written) - padding);
    return bytes;
}

// The base64 SHA-256 of a certificate's public key, the form Chromium's trust list takes.
std::string PublicKeyDigest(const std::string& certificateFile) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(certificateFile.c_str(), "r"), fclose);
    if (!file)
        throw std::runtime_error("cannot read " + certificateFile);
    std::unique_ptr<X509, void (*)(X509*)> certificate(
        PEM_read_X509(file.get(), nullptr, nullptr, nullptr), X509_free);
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer itself, hence the OPENSSL_free below. A file
    // that holds no certificate gives -1 and so ends in the same check as a failed encoding.
    int size = certificate ? i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate.get()), &der) : -1;
    if (size <= 0)
        throw std::runtime_error("no certificate in " + certificateFile);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    EVP_Digest(der, static_cast<std::size_t>(size), digest, &digestSize, EVP_sha256(), nullptr);
    OPENSSL_free(der);
    return Base64(digest, digestSize);
}

// A JSON string literal also works as a JavaScript one, so a selector with quotes, such as
// a[href="/"], can be pasted into an expression without ending the string early.
std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump();
}

}  // namespace

std::string HeadlessChromium::Find() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string program = folder + "/chromium";
        // An empty PATH entry is skipped; otherwise it would turn into "/chromium" in the root
        // folder.
        if (!folder.empty() && access(program.c_str(), X_OK) == 0)
            return program;
    }
    return "";
}

HeadlessChromium::HeadlessChromium(const std::string& program, const std::string& profileDir,
                                   const std::string& trustedCertificate) {
    std::vector<std::string> arguments = {
        program,
        "--headless",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--lang=en-US",
        "--remote-debugging-pipe",
        "--window-size=" + std::to_string(kWidth) + "," + std::to_string(kHeight),
        "--user-data-dir=" + profileDir,
        "--ignore-certificate-errors-spki-list=" + PublicKeyDigest(trustedCertificate)};
    // Chromium's sandbox refuses to start as root.
    if (geteuid() == 0)
        arguments.push_back("--no-sandbox");
    // These pointers lead into the strings of `arguments`, which must not change from here until
    // execv. The array is built before the fork because allocating memory in the child is not
    // async-signal-safe.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string logPath = profileDir + "/chromium.log";

    int commands[2];
    int answers[2];
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0)
        throw std::runtime_error("chromium: no pipe");
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A write to a browser that died fails with EPIPE instead of ending the test run.
    signal(SIGPIPE, SIG_IGN);
    pid_ = fork();
    if (pid_ == 0) {
        // Its own process group, so that its helpers go with it; only async-signal-safe calls.
        setpgid(0, 0);
        // The pipe ends may themselves be numbered 3 or 4, so they are first copied to 10 or
        // above, where neither dup2 can overwrite the other's source. It also matters for the
        // close-on-exec flag: dup2 of 3 onto 3 would leave it set and the browser would lose the
        // pipe, whereas a real copy made by dup2 has it cleared.
        int in = fcntl(commands[0], F_DUPFD_CLOEXEC, 10);
        int out = fcntl(answers[1], F_DUPFD_CLOEXEC, 10);
        int logCopy = log >= 0 ? fcntl(log, F_DUPFD_CLOEXEC, 10) : -1;
        dup2(in, kCommandFd);
        dup2(out, kAnswerFd);
        if (logCopy >= 0) {
            dup2(logCopy, STDOUT_FILENO);
            dup2(logCopy, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process; the parent notices through the closed pipes, in OpenTab.
        _exit(127);
    }
    // Parent and child both set the group, so it exists whichever runs first, before Stop signals
    // -pid_.
    if (pid_ > 0)
        setpgid(pid_, pid_);
    // The parent must drop the browser's ends: while it held answers[1] open itself, read would
    // never report end of file after the browser died.
    close(commands[0]);
    close(answers[1]);
    if (log >= 0)
        close(log);
    toBrowser_ = commands[1];
    fromBrowser_ = answers[0];
    if (pid_ < 0) {
        Stop();
        throw std::runtime_error("chromium: cannot start");
    }

    // The destructor does not run for an object whose constructor throws, so the process and pipes
    // are released here.
    try {
        OpenTab();
    } catch (...) {
        Stop();
        throw;
    }
}

void HeadlessChromium::OpenTab() {
    // These two calls address the browser itself (inTab false), as there is no session yet. With
    // "flatten", the tab's messages travel over the same pipe, marked with a sessionId.
    std::string target =
        Call("Target.createTarget", {{"url", "about:blank"}}, false).at("targetId");
    session_ = Call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, false)
                   .at("sessionId");
    // Without this, Chromium sends no Page events and the waits for Page.loadEventFired would time
    // out.
    Call("Page.enable", nlohmann::json::object());
    Call("Network.enable", nlohmann::json::object());
    Call("Emulation.setDeviceMetricsOverride",
         {{"width", kWidth}, {"height", kHeight}, {"deviceScaleFactor", 1}, {"mobile", true}});
}

HeadlessChromium::~HeadlessChromium() {
    Stop();
}

// Can be called again without effect, since pid_ and both descriptors are set to -1 at the end.
void HeadlessChromium::Stop() {
    if (pid_ > 0) {
        // Call numbers its commands from 1, so id 0 is not taken by another command. The write may
        // fail because the browser is already gone, which changes nothing in the steps below.
        std::string close = nlohmann::json{{"id", 0}, {"method", "Browser.close"}}.dump();
        close.push_back('\0');
        [[maybe_unused]] ssize_t sent = write(toBrowser_, close.data(), close.size());
        const auto deadline = Clock::now() + kCloseLimit;
        bool exited = false;
        while (!(exited = waitpid(pid_, nullptr, WNOHANG) == pid_) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Whatever is left of it (helpers that outlive a clean close, or a browser that hangs).
        kill(-pid_, SIGKILL);
        // A browser that exited in time was already reaped by the loop; one that had to be killed
        // is reaped here, so that no zombie stays behind.
        if (!exited)
            waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    for (int* fd : {&toBrowser_, &fromBrowser_}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

// Returns the next whole message, from the bytes already held if possible. One read may bring
// several messages or part of one, so whatever follows the first NUL stays in received_ for the
// next call.
nlohmann::json HeadlessChromium::Receive(Clock::time_point deadline) {
    for (;;) {
        std::size_t end = received_.find('\0');
        if (end != std::string::npos) {
            nlohmann::json message = nlohmann::json::parse(received_.substr(0, end));
            received_.erase(0, end + 1);
            return message;
        }
        // Worked out anew on each pass, so that a message trickling in piece by piece cannot
        // stretch the wait past the deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{fromBrowser_, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("chromium: no answer in time");
        char buffer[65536];
        ssize_t got = read(fromBrowser_, buffer, sizeof(buffer));
        if (got <= 0)
            throw std::runtime_error("chromium: the browser went away");
        received_.append(buffer, static_cast<std::size_t>(got));
    }
}

nlohmann::json HeadlessChromium::Call(const std::string& method, const nlohmann::json& params,
                                      bool inTab) {
    const int id = nextId_++;
    nlohmann::json command = {{"id", id}, {"method", method}, {"params", params}};
    if (inTab)
        command["sessionId"] = session_;
    std::string text = command.dump();
    text.push_back('\0');
    if (write(toBrowser_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("chromium: cannot send " + method);
    const auto deadline = Clock::now() + kWaitLimit;
    for (;;) {
        nlohmann::json message = Receive(deadline);
        // A message without an id is an event. It is kept, because the event a caller waits for
        // next may arrive before the answer to this command.
        if (!message.contains("id")) {
            events_.push_back(std::move(message));
            continue;
        }
        // An answer to some other command, for instance one whose Call had already timed out, is
        // dropped.
        if (message.at("id") != id)
            continue;
        if (message.contains("error"))
            throw std::runtime_error("chromium: " + method + ": " + message["error"].dump());
        return message.value("result", nlohmann::json::object());
    }
}

// Goes through the queued events first, then reads new messages until the same deadline. Events
// that do not match are discarded on the way, so a later wait cannot find them.
void HeadlessChromium::WaitForEvent(const std::string& method) {
    const auto deadline = Clock::now() + kWaitLimit;
    for (;;) {
        while (!events_.empty()) {
            nlohmann::json event = std::move(events_.front());
            events_.pop_front();
            if (event.value("method", "") == method && event.value("sessionId", "") == session_)
                return;
        }
        nlohmann::json message = Receive(deadline);
        if (!message.contains("id"))
            events_.push_back(std::move(message));
    }
}

int HeadlessChromium::LoadedStatus() {
    return Evaluate("performance.getEntriesByType('navigation')[0].responseStatus").get<int>();
}

int HeadlessChromium::Open(const std::string& url) {
    // Drops queued events, so that the load event of an earlier page is not taken for this one's.
    events_.clear();
    nlohmann::json result = Call("Page.navigate", {{"url", url}});
    // Page.navigate reports an address it could not load inside its result, not as a protocol
    // error, so Call does not throw for it.
    if (result.contains("errorText"))
        throw std::runtime_error("chromium: cannot open " + url + ": " +
                                 result["errorText"].get<std::string>());
    WaitForEvent("Page.loadEventFired");
    return LoadedStatus();
}

void HeadlessChromium::Type(const std::string& selector, const std::string& text) {
    // The text goes to whichever element has the focus. If nothing matches the selector, focus()
    // is called on null and Evaluate throws.
    Evaluate("document.querySelector(" + Quoted(selector) + ").focus()");
    Call("Input.insertText", {{"text", text}});
}

// A click that loads no new page ends in the time-out of WaitForEvent.
int HeadlessChromium::ClickAndWait(const std::string& selector) {
    events_.clear();
    Evaluate("document.querySelector(" + Quoted(selector) + ").click()");
    WaitForEvent("Page.loadEventFired");
    return LoadedStatus();
}

nlohmann::json HeadlessChromium::Evaluate(const std::string& expression) {
    nlohmann::json result =
        Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
    if (result.contains("exceptionDetails"))
        throw std::runtime_error("chromium: " + expression + ": " +
                                 result["exceptionDetails"].dump());
    // "returnByValue" makes Chromium send the value itself and not a handle to it. An expression
    // that yields undefined has no "value" and gives JSON null.
    return result.at("result").value("value", nlohmann::json());
}

std::string HeadlessChromium::Text() {
    return Evaluate("document.body.innerText").get<std::string>();
}

void HeadlessChromium::SetLanguage(const std::string& language) {
    Call("Network.setExtraHTTPHeaders", {{"headers", {{"Accept-Language", language}}}});
}

void HeadlessChromium::Screenshot(const std::string& pngPath) {
    double height = Call("Page.getLayoutMetrics", nlohmann::json::object())
                        .at("cssContentSize")
                        .at("height")
                        .get<double>();
    // A page 400 pixels high is captured at 960, one of 1500 at 1500; "captureBeyondViewport"
    // below is what brings in the part under the window's edge.
    nlohmann::json clip = {{"x", 0},
                           {"y", 0},
                           {"width", kWidth},
                           {"height", std::max<double>(height, kHeight)},
                           {"scale", 1}};
    std::string png =
        FromBase64(Call("Page.captureScreenshot",
                        {{"format", "png"}, {"captureBeyondViewport", true}, {"clip", clip}})
                       .at("data"));
    std::filesystem::create_directories(std::filesystem::path(pngPath).parent_path());
    std::ofstream(pngPath, std::ios::binary) << png;
}

}  // namespace testing_support
