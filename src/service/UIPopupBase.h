#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

// What every service dialog shares: it is open while its panel object is active, it picks the
// English or the Japanese text set by the system language, and it formats notice texts, in
// which "{0}" stands for a line break and "{1}" for a number.
class UIPopupBase : public platform::Component {
public:
    bool IsOpen() const;

protected:
    void SetOpen(bool open);
    static bool UseJapanese();
    template <typename T>
    static const T& Localized(const T& english, const T& japanese) {
        return UseJapanese() ? japanese : english;
    }
    static void SetLabel(const platform::Ref<platform::Text>& label, const std::string& text);
    // {0} becomes a line break, {1} the number in plain decimal digits.
    static std::string Notice(const std::string& format, int number = 0);
    // {0} becomes the number (the guide's condition and limit texts).
    static std::string WithValue(const std::string& format, const std::string& value);
};
