/*
 * Gives the dialogs their shared open state, language choice and text formatting. The panel
 * object's own active flag is the open state, so no second flag has to be kept in step.
 */
#include "service/UIPopupBase.h"

#include "platform/core/GameObject.h"
#include "platform/device/Device.h"

namespace {

// The search goes on behind the inserted text, so a replacement that contains the placeholder is
// not replaced again. The searched text must not be empty.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

bool UIPopupBase::IsOpen() const {
    return gameObject().activeSelf();
}

void UIPopupBase::SetOpen(bool open) {
    gameObject().SetActive(open);
}

bool UIPopupBase::UseJapanese() {
    return platform::Device::systemLanguage() == platform::SystemLanguage::Japanese;
}

void UIPopupBase::SetLabel(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (label)
        label->text = text;
}

// Line breaks go in first, then the number: "Earned{0}{1} points" with 50 becomes "Earned", a line
// break and "50 points".
std::string UIPopupBase::Notice(const std::string& format, int number) {
    return ReplaceAll(ReplaceAll(format, "{0}", "\n"), "{1}", std::to_string(number));
}

std::string UIPopupBase::WithValue(const std::string& format, const std::string& value) {
    return ReplaceAll(format, "{0}", value);
}
