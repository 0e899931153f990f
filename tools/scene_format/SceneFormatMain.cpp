// Rewrites scene and prefab files in their canonical, readable form:
//   scene_format FILE...              rewrites the files in place
//   scene_format --output DIR FILE... writes the rewritten files into DIR
// A file that cannot be rewritten is left as it is and named on standard error; the exit status
// is then 1.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "SceneFormatter.h"
#include "app/ComponentCatalog.h"
#include "platform/core/JsonRead.h"

namespace {

namespace fs = std::filesystem;

// Written beside the target and renamed over it, so a failed write leaves the old file whole.
bool WriteFile(const fs::path& path, const std::string& text) {
    const fs::path temporary = path.string() + ".formatting";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

bool FormatOne(const fs::path& input, const fs::path& output) {
    std::string text;
    if (!platform::JsonRead::ReadFile(input.string(), text)) {
        std::cerr << input.string() << ": cannot open the file\n";
        return false;
    }
    try {
        if (!WriteFile(output, SceneFormatter::Format(text))) {
            std::cerr << output.string() << ": cannot write the file\n";
            return false;
        }
    } catch (const SceneFormatError& e) {
        std::cerr << input.string() << ": " << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    fs::path outputFolder;
    if (args.size() >= 2 && args[0] == "--output") {
        outputFolder = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) {
        std::cerr << "usage: scene_format [--output DIR] FILE...\n";
        return 2;
    }
    RegisterAllComponents();
    bool ok = true;
    for (const std::string& arg : args) {
        const fs::path input(arg);
        ok &= FormatOne(input, outputFolder.empty() ? input : outputFolder / input.filename());
    }
    return ok ? 0 : 1;
}
