#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "service/UIPopupBase.h"

// A dialog with one notice and one OK button, each labelled in the system language: the
// base of the points and advert notices, which differ only in when they open and what OK does.
class UINoticePopup : public UIPopupBase {
public:
    struct TextInfo {
        std::string notice;
        std::string ok;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TextInfo, notice, ok)
    };

    platform::Ref<platform::Text> txtNotice;
    platform::Ref<platform::Text> txtOK;
    TextInfo txtEnglish;
    TextInfo txtJapanese;

    void VisitFields(platform::FieldVisitor& v) override;

protected:
    // Fills both labels ("{0}" a line break, "{1}" the number) and opens the dialog.
    void ShowNotice(int number = 0);
};
