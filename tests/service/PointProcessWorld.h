#pragma once

#include <string>
#include <vector>

#include "RunningPointsd.h"
#include "ServiceWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "service/UIAddAchievementFail.h"
#include "service/UIAddAchievementSuccess.h"
#include "service/UIWebViewPanel.h"
#include "service/UIZubekaDailyLimit.h"
#include "service/UIZubekaOverflow.h"
#include "service/UIZubekaPointGuidePanel.h"
#include "service/UIZubekaSendConfirm.h"
#include "service/UIZubekaSendFail.h"
#include "service/UIZubekaSendSuccess.h"
#include "service/WebView.h"
#include "service/zubekaPointProcess.h"

namespace testing_support {

// The game scene's points process with every dialog, the waiting indicator and a web view
// whose page loads are recorded, over the service objects and `pointsd` on loopback. The
// account has a fresh user ID. Achievement 1000 pays 50 points once a day, 1001 pays 20.
class PointProcessWorld {
public:
    explicit PointProcessWorld(pointsd::PointsConfig config = DefaultConfig());
    ~PointProcessWorld();

    static pointsd::PointsConfig DefaultConfig();

    // Runs frames until `done` holds; false after ten seconds.
    bool Await(const std::function<bool()>& done) { return world.Await(done); }
    // Runs frames until the process is back in Idle.
    bool AwaitIdle();
    // Links the game on the last page the web view loaded, as the player would (a new account,
    // then the confirmation); the HTTP status of the confirmation.
    long LinkOnLastPage();
    // The notice label of a dialog.
    template <typename D>
    static std::string NoticeOf(const D& dialog) {
        return dialog.txtNotice ? dialog.txtNotice->text : "";
    }

    RunningPointsd pointsd;
    ServiceWorld world;
    platform::GameObject* waiting = nullptr;
    WebView* webView = nullptr;
    UIWebViewPanel* frame = nullptr;
    UIZubekaDailyLimit* dailyLimit = nullptr;
    UIAddAchievementSuccess* addSuccess = nullptr;
    UIAddAchievementFail* addFail = nullptr;
    UIZubekaOverflow* overflow = nullptr;
    UIZubekaSendConfirm* sendConfirm = nullptr;
    UIZubekaSendSuccess* sendSuccess = nullptr;
    UIZubekaSendFail* sendFail = nullptr;
    UIZubekaPointGuidePanel* guide = nullptr;
    zubekaPointProcess* process = nullptr;
    // Every address given to the web view, in order.
    std::vector<std::string> loadedPages;
    // The order in which dialogs opened (by object name).
    std::vector<std::string> opened;

private:
    template <typename D>
    D* Dialog(const char* name);
};

}  // namespace testing_support
