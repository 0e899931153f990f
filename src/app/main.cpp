#include "app/Application.h"

int main(int argc, char** argv) {
    AppOptions options;
    if (auto exitCode = ParseCommandLine(argc, argv, options))
        return *exitCode;
    return Application(std::move(options)).Run();
}
