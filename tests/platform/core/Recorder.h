#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"

// A component that writes every lifecycle hook it receives into a shared journal, so tests can
// compare the order of calls across objects.
class Recorder : public platform::Component {
public:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    std::string Label() const { return gameObject().name; }
    void Awake() override { Journal().push_back(Label() + ".Awake"); }
    void OnEnable() override { Journal().push_back(Label() + ".OnEnable"); }
    void Start() override { Journal().push_back(Label() + ".Start"); }
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override { Journal().push_back(Label() + ".Update"); }
    void LateUpdate() override { Journal().push_back(Label() + ".LateUpdate"); }
    void OnDisable() override { Journal().push_back(Label() + ".OnDisable"); }
    void OnDestroy() override { Journal().push_back(Label() + ".OnDestroy"); }

    int fixedUpdates = 0;
};
