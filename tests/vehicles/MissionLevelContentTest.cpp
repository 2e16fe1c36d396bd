// The game's two mission levels as written by make-levels: whatever the menu chose, each starts with
// its first mission vehicle, wired to the level controller and the HUD; the guide arrow rides with
// it and points at the first goal; the trailer is hitched; one camera of the vehicle's kind films;
// the briefing tells the mission; and the scene loads without a complaint.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/camera/Camera.h"
#include "platform/camera/FollowPose.h"
#include "platform/core/Engine.h"
#include "platform/physics/HingeJoint.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/GameManagerScript.h"
#include "play/UIController.h"
#include "props/LookAt.h"
#include "vehicles/VehicleCollision.h"

namespace vehicles::tests {
namespace {

const std::filesystem::path kContent = std::filesystem::path(TORVANE_TEST_DIR) / ".." / "content";

struct MissionCase {
  const char* level;
  std::vector<VehicleCollision::VehicleType> kinds;  // of the mission's vehicles, in order
  const char* camera;                                 // the one filming at the start
  const char* firstGoal;                              // what the arrow points at first
};

void PrintTo(const MissionCase& c, std::ostream* os) { *os << "level " << c.level; }

class MissionLevelContent : public ::testing::TestWithParam<MissionCase> {};

TEST_P(MissionLevelContent, StartsWithItsFirstVehicleWiredForTheMissionWhateverTheMenuChose) {
  const MissionCase& c = GetParam();
  for (int card = 0; card < 5; ++card) {
    SCOPED_TRACE("card " + std::to_string(card));
    platform::tests::TestEngine run{{.types = &app::gameTypes(), .build = platform::BuildSettings::load(kContent)}};
    platform::Engine& engine = run.engine();
    play::GameManagerScript::statics(engine).CurrentCar_active = card;
    ASSERT_TRUE(engine.openFirstScene(c.level));
    run.frames(2);
    for (const std::string& line : run.log()) ADD_FAILURE() << line;

    auto* gm = engine.findByType<play::GameManagerScript>();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->missionVehicles);
    ASSERT_EQ(gm->Vehicles.size(), c.kinds.size());
    EXPECT_EQ(gm->Pickups, static_cast<int>(c.kinds.size()) - 1);
    EXPECT_EQ(gm->Vehicle.get(), gm->Vehicles[0].get());
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      platform::Object* v = gm->Vehicles[i].get();
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(v->activeSelf(), i == 0);
      auto* rules = v->getComponent<VehicleCollision>();
      ASSERT_NE(rules, nullptr);
      EXPECT_EQ(rules->mycar, c.kinds[i]);
      EXPECT_EQ(rules->gameManager.get(), gm);
      EXPECT_TRUE(rules->parkingSplash && rules->HPText && rules->fuelbar && rules->totalledSplash && rules->killedpanel);
      EXPECT_TRUE(rules->arrow);
      EXPECT_EQ(rules->HP, 200);
    }
    // The arrow rides with the driven vehicle and points at the first goal.
    auto* arrow = engine.findByType<props::LookAt>();
    ASSERT_NE(arrow, nullptr);
    ASSERT_FALSE(arrow->target.empty());
    EXPECT_EQ(arrow->target[0]->name(), c.firstGoal);
    EXPECT_EQ(arrow->getComponent<platform::FollowPose>()->following(), gm->Vehicle.get());
    // Only the vehicle's own camera films the world (the radar's corner view aside).
    std::vector<std::string> filming;
    for (platform::Camera* cam : engine.findAllByType<platform::Camera>())
      if (cam->enabled() && cam->object().name() != "RadarCamera") filming.push_back(cam->object().name());
    EXPECT_EQ(filming, std::vector<std::string>{c.camera});
    // The briefing tells the mission; the flip count has no place here.
    auto* ui = engine.findByType<play::UIController>();
    ASSERT_NE(ui, nullptr);
    const std::string briefing = engine.findByName("Canvas/briefPanel/Summary")->getComponent<platform::Text>()->text;
    EXPECT_EQ(briefing.find("Flips"), std::string::npos) << briefing;
    EXPECT_GT(briefing.size(), 60u) << briefing;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, MissionLevelContent,
                         ::testing::Values(MissionCase{"3", {VehicleCollision::VehicleType::HeavyTruck}, "TruckCam", "Gate1"},
                                           MissionCase{"5",
                                                       {VehicleCollision::VehicleType::Bike,
                                                        VehicleCollision::VehicleType::HeavyTruck},
                                                       "MotoCam", "BikeBay"}),
                         [](const auto& info) { return "Level" + std::string(info.param.level); });

TEST(MissionLevelContentTest, TheTrailerIsHitchedToItsTruckOnceTheTruckIsDriven) {
  platform::tests::TestEngine run{{.types = &app::gameTypes(), .build = platform::BuildSettings::load(kContent)}};
  ASSERT_TRUE(run.engine().openFirstScene("3"));
  run.frames(1);
  // The briefing holds the level (and its physics) until the level starts.
  run.engine().findByName("Canvas/briefPanel/OK")->getComponent<platform::Button>()->click();
  run.frames(2);
  platform::Object* trailer = run.engine().findByName("Truck/Trailer");
  ASSERT_NE(trailer, nullptr);
  EXPECT_EQ(trailer->tag(), "Trailer");
  auto* hitch = trailer->getComponent<platform::HingeJoint>();
  ASSERT_NE(hitch, nullptr);
  EXPECT_TRUE(hitch->connected());
  EXPECT_FALSE(trailer->getComponent<VehicleCollision>()->applydamage);
}

}  // namespace
}  // namespace vehicles::tests
