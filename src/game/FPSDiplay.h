#pragma once

#include <string>

#include "platform/core/Component.h"

// A debugging aid: the frames of the last second, drawn as "NN FPS" in a small screen rectangle.
class FPSDiplay : public platform::Component {
public:
    std::string Font = "EngFont";
    int FontSize = 32;
    platform::Color Color{1.0f};

    void VisitFields(platform::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    int Shown() const { return shown; }
    std::string Label() const;

private:
    int frames = 0;
    int shown = 0;
    double lastReading = 0.0;
};
