#include "ui/UIZubekaADFail.h"

#include "platform/core/GameObject.h"
#include "platform/device/Device.h"

namespace {

constexpr const char* kLineBreak = "{0}";

std::string WithLineBreaks(std::string text) {
    for (size_t at = text.find(kLineBreak); at != std::string::npos; at = text.find(kLineBreak))
        text.replace(at, std::char_traits<char>::length(kLineBreak), "\n");
    return text;
}

void SetLabel(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (label)
        label->text = text;
}

}  // namespace

void UIZubekaADFail::VisitFields(platform::FieldVisitor& v) {
    v.Field("txtNotice", txtNotice);
    v.Field("txtOK", txtOK);
    v.Field("txtEnglish", txtEnglish);
    v.Field("txtJapanese", txtJapanese);
}

void UIZubekaADFail::Show(std::function<void()> callbackRetry) {
    const bool japanese = platform::Device::systemLanguage() == platform::SystemLanguage::Japanese;
    const TextInfo& text = japanese ? txtJapanese : txtEnglish;
    SetLabel(txtNotice, WithLineBreaks(text.notice));
    SetLabel(txtOK, text.ok);
    _callbackRetry = std::move(callbackRetry);
    gameObject().SetActive(true);
}

void UIZubekaADFail::OnClickClose() {
    std::function<void()> close = std::move(_callbackRetry);
    _callbackRetry = nullptr;
    if (close)
        close();
    gameObject().SetActive(false);
}

bool UIZubekaADFail::IsOpen() const {
    return gameObject().activeSelf();
}
