/*
 * Picks the logo once, at start, so a later change of the system language does not switch it. A
 * logo object that is not set is skipped, and a language other than Japanese gets the English one.
 */
#include "service/UIBIPanel.h"

#include "platform/core/GameObject.h"
#include "platform/device/Device.h"

void UIBIPanel::VisitFields(platform::FieldVisitor& v) {
    v.Field("goEnglish", goEnglish);
    v.Field("goJapanese", goJapanese);
}

void UIBIPanel::Start() {
    const bool japanese = platform::Device::systemLanguage() == platform::SystemLanguage::Japanese;
    if (goJapanese)
        goJapanese->SetActive(japanese);
    if (goEnglish)
        goEnglish->SetActive(!japanese);
}
