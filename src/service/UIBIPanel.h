#pragma once

#include "platform/core/Component.h"

namespace platform {
class GameObject;
}

// The brand logo of the boot scene, which exists in an English and a Japanese version: when it
// starts it shows the one that matches the system language and hides the other.
class UIBIPanel : public platform::Component {
public:
    platform::Ref<platform::GameObject> goEnglish;
    platform::Ref<platform::GameObject> goJapanese;

    void VisitFields(platform::FieldVisitor& v) override;
    void Start() override;
};
