#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <utility>

namespace testing_support {

// The real `pointsd` executable of this build, started with a data folder and a port ("0" picks
// a free one); it reads what the program prints and kills it when it goes, unless it stopped.
class PointsdProcess {
public:
    explicit PointsdProcess(const std::string& dataDir, const std::string& port = "0");
    ~PointsdProcess();
    PointsdProcess(const PointsdProcess&) = delete;
    PointsdProcess& operator=(const PointsdProcess&) = delete;

    // The next line of standard output ("" at its end).
    std::string Line();
    // Everything written to standard error until the program exits, and its exit status.
    std::pair<std::string, int> ErrorsAndExit();
    // Stops the program with SIGTERM; its exit status.
    int Stop();

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    FILE* errors_ = nullptr;
    bool stopped_ = false;
};

// The port of a started server, from its "serving" line ("" when it did not start).
std::string ServingPort(PointsdProcess& process);

}  // namespace testing_support
