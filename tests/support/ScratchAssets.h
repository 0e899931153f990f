#pragma once

#include <filesystem>
#include <string>

// An assets folder of a test's own in the temporary folder (one per process and label: CTest runs
// tests side by side), which the game reads while it exists: scene files the test writes, and
// folders of the real assets linked in where the game looks for them. Going, it is removed and
// the real assets are read again.
class ScratchAssets {
public:
    explicit ScratchAssets(const std::string& label);
    ~ScratchAssets();
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    // scenes/NAME.json with that text: an empty scene unless told.
    void WriteScene(const std::string& name, const std::string& json = R"({"objects": []})");
    void RemoveScene(const std::string& name);
    // A folder of the real assets ("config", "scenes/prefabs") seen at the same place.
    void Link(const std::string& folder);
    const std::string& realAssets() const { return real_; }

private:
    std::string real_;
    std::filesystem::path root_;
};
