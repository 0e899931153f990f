#include <gtest/gtest.h>

#include "IngameUIFixture.h"
#include "game/DataManager.h"
#include "service/PelorinAchievement.h"
#include "service/PelorinSettings.h"
#include "service/UIZubekaDailyLimit.h"
#include "service/zubekaPointProcess.h"

namespace {

// The interface with the points process of the scene: achievement 1000 has no history yet, so
// each report ends at once on the daily-limit notice, which shows that a report was made.
class PointsServiceTest : public IngameUIFixture {
protected:
    void SetUp() override {
        IngameUIFixture::SetUp();
        settings = engine->CreateObject("PelorinSettings")->AddComponent<PelorinSettings>();
        platform::GameObject* holder = engine->CreateObject("PelorinAchievement");
        holder->SetActive(false);
        holder->AddComponent<PelorinAchievement>()->tables = {
            {1000, PelorinAchievement::CountType::Daily, 1, 50}};
        holder->SetActive(true);
        platform::GameObject* notice = engine->CreateObject("UIZubekaDailyLimit", uiRoot);
        notice->SetActive(false);
        dailyLimit = notice->AddComponent<UIZubekaDailyLimit>();
        platform::GameObject* object = engine->CreateObject("zubekaPointProcess");
        object->SetActive(false);
        process = object->AddComponent<zubekaPointProcess>();
        process->uiZubekaDailyLimit = dailyLimit;
        object->SetActive(true);
        Wake();
    }
    void FinishGameAndGoBack() {
        StartGame();
        state->ChangeState(STATE::GAME_OVER);
        Frames(1);
        ui->BackKey();
        Frames(1);
    }

    PelorinSettings* settings = nullptr;
    UIZubekaDailyLimit* dailyLimit = nullptr;
    zubekaPointProcess* process = nullptr;
};

TEST_F(PointsServiceTest, FinishedGameIsReportedOnceAfterTheBackKey) {
    ASSERT_FALSE(dailyLimit->IsOpen());
    FinishGameAndGoBack();
    ASSERT_EQ(State(), STATE::READY);
    EXPECT_TRUE(dailyLimit->IsOpen()) << "achievement 1000 was reported";
    EXPECT_FALSE(DataManager::Instance()->GetZp);

    ui->BackKey();  // closes the notice only
    Frames(1);
    EXPECT_FALSE(dailyLimit->IsOpen());
    EXPECT_EQ(State(), STATE::READY);

    ui->SetReady();  // a later ready screen without a finished game reports nothing
    EXPECT_FALSE(dailyLimit->IsOpen());
}

TEST_F(PointsServiceTest, NothingIsReportedWhileTheServiceIsSkipped) {
    settings->SkipPelorinMarket(true);
    FinishGameAndGoBack();
    ASSERT_EQ(State(), STATE::READY);
    EXPECT_FALSE(dailyLimit->IsOpen());
    EXPECT_TRUE(DataManager::Instance()->GetZp);
}

}  // namespace
