// A fresh install through the real game binary: answer the consent dialog, earn coins in a level,
// buy a vehicle on the carousel with them, and start a level driving it.
#include <gtest/gtest.h>

#include "GameRun.h"
#include "platform/TempDir.h"

namespace {

// The replies are checked by position, so adding or removing a line here shifts every index in the
// test below. The stored 400 coins fall short of the 500 the vehicle costs, so the purchase
// depends on the level's reward arriving first.
const char* kBuyAndDrive = R"(frames 1
scene
press Canvas/Consent/ConsentDialog/Window/No
prefs set GetCoins 400
wait 5.1
press Canvas/Mainmenu/MMPanel/PlayButton
wait 5.1
press Canvas/Mainmenu/CarSelectPanel/VehicleCarousel/StartButton
wait 2.1
press Canvas/Mainmenu/TransportMissionPanel/Level1
waitscene 1
frames 2
press Canvas/briefPanel/OK
wait 10
call @GameManagerScript GameManagerScript.LevelComplete
wait 3
prefs get GetCoins
press Canvas/LevelCompleteP/Menu
waitscene NewMainMenu
frames 1
press Canvas/Mainmenu/MMPanel/PlayButton
wait 5.1
swipe left
wait 1
press Canvas/Mainmenu/CarSelectPanel/VehicleCarousel/BuyButton
wait 1.5
prefs get GetCoins
prefs get Cars1
press Canvas/Mainmenu/CarSelectPanel/VehicleCarousel/StartButton
wait 2.1
static GameManagerScript.CurrentCar_active
press Canvas/Mainmenu/TransportMissionPanel/Level1
waitscene 1
frames 2
get @GameManagerScript GameManagerScript.Vehicle
)";

TEST(CarouselRoad, AFreshInstallBuysAVehicleWithCoinsEarnedInALevelAndDrivesIt) {
  platform::tests::TempDir dir;
  const auto lines = e2e::play(dir / "data", kBuyAndDrive);
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines) EXPECT_FALSE(l.contains("error")) << l.dump();
  // The nth line of the script, counted from one, is answered by r[n]: `scene` is the second line
  // and r[2], the first `prefs get GetCoins` is the seventeenth and r[17].
  auto r = e2e::replies(lines);
  EXPECT_EQ(r[2]["value"]["timescale"], 0.0) << "the consent dialog stops time at a fresh start";
  EXPECT_EQ(r[3]["value"], "clicked");
  EXPECT_EQ(r[17]["value"], 500) << "400 stored and 100 for completing level 1";
  EXPECT_EQ(r[25]["value"], "clicked") << "the buy button";
  // 500 - 500 = 0, so the price was taken exactly once.
  EXPECT_EQ(r[27]["value"], 0) << "vehicle 1 costs 500";
  EXPECT_EQ(r[28]["value"], 1) << "Cars1 records the purchase";
  // One swipe left brought up index 1, which must outlast the menu for the level to use it.
  EXPECT_EQ(r[31]["value"], 1) << "the carousel hands its index to the level";
  EXPECT_EQ(r[35]["value"]["name"], "Vehicle1");
  EXPECT_EQ(r[35]["value"]["activeInHierarchy"], true);
}

}  // namespace
