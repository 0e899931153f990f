/*
 * Starts the server as a child with its standard output and error on two pipes, which the parent
 * reads when asked. ErrorsAndExit and Stop both reap the child and set stopped_, so one of them is
 * called, once; the destructor kills and reaps when neither was.
 */
#include "PointsdProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

namespace testing_support {

PointsdProcess::PointsdProcess(const std::string& dataDir, const std::string& port) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        execl(POINTSD_PATH, POINTSD_PATH, "--port", port.c_str(), "--data-dir", dataDir.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's write ends open, the reads would not see the end of output after the child
    // exits.
    close(out[1]);
    close(err[1]);
    output_ = fdopen(out[0], "r");
    errors_ = fdopen(err[0], "r");
}

PointsdProcess::~PointsdProcess() {
    if (output_)
        fclose(output_);
    if (errors_)
        fclose(errors_);
    if (pid_ > 0 && !stopped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string PointsdProcess::Line() {
    char buffer[1024];
    if (!output_ || !fgets(buffer, sizeof(buffer), output_))
        return "";
    return buffer;
}

std::pair<std::string, int> PointsdProcess::ErrorsAndExit() {
    std::string text;
    char buffer[1024];
    // Reads to the end before waiting: a child blocked on a full pipe would never exit.
    while (errors_ && fgets(buffer, sizeof(buffer), errors_))
        text += buffer;
    int status = 0;
    waitpid(pid_, &status, 0);
    stopped_ = true;
    return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

int PointsdProcess::Stop() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    stopped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ServingPort(PointsdProcess& process) {
    // Skips the certificate line, so no line may have been read before.
    process.Line();
    std::smatch match;
    std::string serveLine = process.Line();
    return std::regex_search(serveLine, match, std::regex(":(\\d+)/")) ? match[1].str() : "";
}

}  // namespace testing_support
