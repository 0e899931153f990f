/*
 * Exercises the service dialogs one by one, without a server. A test puts a dialog on a hidden
 * panel, attaches the labels or buttons it wants to look at, then calls Show and the click
 * handlers directly in place of a player. It then checks the texts, the callbacks and whether the
 * dialog is still open. The guide panel differs: it is filled when its object is activated, with
 * no Show call.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ServiceWorld.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "service/UIAddAchievementFail.h"
#include "service/UIAddAchievementSuccess.h"
#include "service/UIWebViewPanel.h"
#include "service/UIZubekaPointGuidePanel.h"
#include "service/UIZubekaSendConfirm.h"

namespace {

using platform::SystemLanguage;

// GoogleTest makes a new fixture for each test, so the engine and the list of opened URLs start
// fresh. The URL opener and the language are held by Device outside the fixture, so TearDown
// resets them; the opener also captures this fixture and must not outlive it.
class ServiceDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        platform::Device::SetUrlOpener({});
        platform::Device::SetLanguageOverride(std::nullopt);
    }
    // A hidden panel carrying the dialog.
    template <typename D>
    D* Panel(const char* name) {
        platform::GameObject* panel = engine.CreateObject(name);
        // Hidden before the dialog is added, so its enable step waits until the test has set the
        // fields and opens it.
        panel->SetActive(false);
        return panel->AddComponent<D>();
    }
    platform::Text* Label(platform::Component& dialog, const char* name) {
        return engine.CreateObject(name, &dialog.gameObject())->AddComponent<platform::Text>();
    }

    platform::Engine engine;
    std::vector<std::string> opened;
};

TEST_F(ServiceDialogsTest, TextsFollowTheSystemLanguage) {
    auto* dialog = Panel<UIAddAchievementSuccess>("Success");
    dialog->txtNotice = Label(*dialog, "Notice");
    dialog->txtOK = Label(*dialog, "OK");
    dialog->txtEnglish = {"You got {1} points!", "OK"};
    dialog->txtJapanese = {"{1}ポイント獲得！", "はい"};
    struct Case {
        SystemLanguage language;
        const char* notice;
        const char* ok;
    };
    // Korean has no texts of its own here and gets the English ones. The dialog isn't closed
    // between cases, so Show has to choose the language again even when the panel is already open.
    for (const Case& c : {Case{SystemLanguage::Japanese, "20ポイント獲得！", "はい"},
                          Case{SystemLanguage::English, "You got 20 points!", "OK"},
                          Case{SystemLanguage::Korean, "You got 20 points!", "OK"}}) {
        platform::Device::SetLanguageOverride(c.language);
        dialog->Show(20);
        EXPECT_EQ(dialog->txtNotice->text, c.notice);
        EXPECT_EQ(dialog->txtOK->text, c.ok);
    }
}

TEST_F(ServiceDialogsTest, NoticeShowsTheNumberAndLineBreaks) {
    auto* dialog = Panel<UIAddAchievementSuccess>("Success");
    dialog->txtNotice = Label(*dialog, "Notice");
    // In a notice, {0} is a line break and may occur more than once, while {1} is the number.
    // Showing 50 therefore puts "+50 points" on a line of its own.
    dialog->txtEnglish.notice = "Well played!{0}+{1} points{0}";
    platform::Device::SetLanguageOverride(SystemLanguage::English);
    dialog->Show(50);
    EXPECT_EQ(dialog->txtNotice->text, "Well played!\n+50 points\n");
    EXPECT_TRUE(dialog->IsOpen());
    dialog->OnClickOK();
    EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(ServiceDialogsTest, RetryRunsOnceAndHidingKeepsTheCallback) {
    auto* dialog = Panel<UIAddAchievementFail>("Fail");
    int retries = 0;
    dialog->Show(true, [&] { ++retries; });
    // Hides the dialog without passing a callback. The one from the first Show must stay, or the
    // click below would have nothing to run.
    dialog->Show(false);
    EXPECT_FALSE(dialog->IsOpen());
    dialog->OnClickRetry();
    // The first click used up the callback, so this one does nothing and the count stays at 1. A
    // double click can't start two retries.
    dialog->OnClickRetry();
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(ServiceDialogsTest, RetryThatFailsAtOnceShowsTheDialogAgain) {
    auto* dialog = Panel<UIAddAchievementFail>("Fail");
    // The callback opens the dialog again while OnClickRetry is still running. The handler must
    // therefore hide the panel before it calls back; hiding afterwards would close the newly
    // opened dialog. The lambda refers to retry itself, which has to stay alive until the click is
    // done.
    std::function<void()> retry = [&] { dialog->Show(true, retry); };
    dialog->Show(true, retry);
    dialog->OnClickRetry();
    EXPECT_TRUE(dialog->IsOpen());
}

TEST_F(ServiceDialogsTest, MarketLinkKeepsTheConfirmationOpen) {
    auto* settings =
        testing_support::Build<PelorinSettings>(engine, "PelorinSettings", [](PelorinSettings&) {});
    settings->marketAchievementUrl = "https://market.example/achievements";  // after the file's
    auto* dialog = Panel<UIZubekaSendConfirm>("Confirm");
    std::vector<bool> answers;
    dialog->Show([&](bool send) { answers.push_back(send); });
    dialog->OnClickMarketLink();
    // The dialog was never given this address; it finds it through the settings component in the
    // same engine. Following the link is no answer, so the callback hasn't run yet.
    EXPECT_EQ(opened, std::vector<std::string>{"https://market.example/achievements"});
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_TRUE(answers.empty());
    dialog->OnClickSend();
    EXPECT_FALSE(dialog->IsOpen());
    dialog->OnClickCancel();  // the callback is kept until the next Show
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(ServiceDialogsTest, WebViewFrameDisablesItsButtonsWhenHidden) {
    auto* frame = Panel<UIWebViewPanel>("Frame");
    frame->btnOK =
        engine.CreateObject("OK", &frame->gameObject())->AddComponent<platform::Button>();
    frame->btnCancel =
        engine.CreateObject("Cancel", &frame->gameObject())->AddComponent<platform::Button>();
    std::vector<bool> answers;
    frame->Show(true, [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(frame->IsOpen());
    EXPECT_TRUE(frame->btnOK->enabled() && frame->btnCancel->enabled());
    frame->OnClickOK();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(frame->IsOpen());
    // The "or" inside EXPECT_FALSE requires both buttons to be off, not just one of them.
    EXPECT_FALSE(frame->btnOK->enabled() || frame->btnCancel->enabled());
    frame->OnClickCancel();  // closing again calls nobody
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(ServiceDialogsTest, GuideFillsItsConditionsOnceWhenFirstShown) {
    platform::Device::SetLanguageOverride(SystemLanguage::English);
    auto* guide = Panel<UIZubekaPointGuidePanel>("Guide");
    guide->txtCondition1 = Label(*guide, "C1");
    guide->txtCondition2 = Label(*guide, "C2");
    guide->txtCondition1Limit = Label(*guide, "L1");
    guide->txtCondition2Limit = Label(*guide, "L2");
    guide->txtNote = Label(*guide, "Note");
    guide->txtEnglish.finishOneGame = "Finish a game: {0} pt";
    guide->txtEnglish.watchVideo = "Watch a video: {0} pt";
    guide->txtEnglish.dailyLimit = "{0} times a day";
    // The meaning of {0} depends on the text: in the note it is a line break, while in the
    // condition and limit texts above it is a number.
    guide->txtEnglish.note = "Points expire.{0}Send them soon.";
    using Type = UIZubekaPointGuidePanel::conditionType;
    // The second value goes into the condition text and the third into its limit, so this one
    // reads 50 pt and 1 times a day.
    guide->condition1 = {Type::FinishOneGame, 50, 1};
    guide->condition2 = {Type::WatchVideo, 20, 3};
    // Activation is what fills the labels, so the language, texts and conditions must all be set
    // by now.
    guide->gameObject().SetActive(true);
    EXPECT_EQ(guide->txtCondition1->text, "Finish a game: 50 pt");
    EXPECT_EQ(guide->txtCondition2->text, "Watch a video: 20 pt");
    EXPECT_EQ(guide->txtCondition1Limit->text, "1 times a day");
    EXPECT_EQ(guide->txtCondition2Limit->text, "3 times a day");
    EXPECT_EQ(guide->txtNote->text, "Points expire.\nSend them soon.");
    // A condition type that has no text gives an empty string, so a bad value leaves a blank
    // label.
    EXPECT_EQ(UIZubekaPointGuidePanel::ConditionText(guide->txtEnglish, static_cast<Type>(7)), "");

    // Changes 50 to 99 and opens the panel a second time. The label keeps 50, which shows that
    // conditions set after the first activation have no effect on it.
    guide->condition1.payments = 99;
    guide->OnClickOK();
    guide->gameObject().SetActive(true);
    EXPECT_EQ(guide->txtCondition1->text, "Finish a game: 50 pt") << "filled once";
}

}  // namespace
