/*
 * Sets a flag on the first DataManager and adds a second one to check that the newcomer destroys
 * its own object and leaves the flag alone. A second test asks twice for the window advert.
 */
#include <gtest/gtest.h>

#include "game/DataManager.h"
#include "platform/core/Time.h"

namespace {

TEST(DataManager, SecondCopyDestroysItselfAndTheFirstKeepsItsFlags) {
    platform::Engine engine;
    DataManager* first = DataManager::Instance();
    first->GetZp = true;
    EXPECT_EQ(first->gameObject().name, "DataManager");
    EXPECT_EQ(platform::Time::targetFrameRate(), 60);
    platform::GameObject* later = engine.CreateObject("DataManager");
    later->AddComponent<DataManager>();
    EXPECT_FALSE(later->IsAlive());
    EXPECT_EQ(DataManager::Instance(), first);
    EXPECT_TRUE(DataManager::Instance()->GetZp);
}

TEST(DataManager, WindowAdvertIsAskedForOncePerRun) {
    platform::Engine engine;
    DataManager* data = engine.CreateObject("d")->AddComponent<DataManager>();
    EXPECT_FALSE(data->WindowADShown());
    data->ShowWindowAD();
    // The repeated call must change nothing: the delay below still reads 2 after both.
    data->ShowWindowAD();
    EXPECT_TRUE(data->WindowADShown());
    EXPECT_EQ(data->PlayADDelay(), 2);
}

}  // namespace
