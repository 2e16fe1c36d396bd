// Flips through the physics world: four trigger points on the vehicle, a detector the level
// controller keeps at the vehicle's position, and the vehicle spun once each way about X.
#include "GameManagerScriptFixture.h"

#include <cmath>
#include <numbers>

#include "platform/physics/Rigidbody.h"
#include "play/StuntManager.h"

namespace play::tests {
namespace {

using platform::Vec3;

constexpr int DetectorId = 50;
constexpr int FrontId = 51, TopId = 52, RearId = 53, BottomId = 54;

/// The fixture level with Car0 as a side-on body without gravity, carrying a shell and the four
/// points 1.5 units out (front BackFlip, top General, rear FrontFlip, bottom General), and a small
/// world-aligned detector whose box sits 1.5 above its origin.
Json flipScene(Json doc) {
  Json& car = doc["objects"][1];
  car["components"] = Json::array({{{"type", "Rigidbody"}, {"useGravity", false}, {"angularDrag", 0}, {"constraints", 98}},
                                    {{"type", "BoxCollider"}, {"size", {1.8, 0.6, 2.4}}}});
  const auto point = [](int id, const char* name, Vec3 at, int type) {
    return Json{{"id", id},
                {"name", name},
                {"parent", Car0},
                {"position", {at.x, at.y, at.z}},
                {"components",
                 {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.5, 0.5, 0.5}}},
                  {{"type", "StuntBox"}, {"pointType", type}}}}};
  };
  doc["objects"].push_back(point(FrontId, "Front", Vec3(0, 0, 1.5f), 0));
  doc["objects"].push_back(point(TopId, "Top", Vec3(0, 1.5f, 0), 2));
  doc["objects"].push_back(point(RearId, "Rear", Vec3(0, 0, -1.5f), 1));
  doc["objects"].push_back(point(BottomId, "Bottom", Vec3(0, -1.5f, 0), 2));
  doc["objects"].push_back(
      Json{{"id", DetectorId},
           {"name", "StuntDetector"},
           {"components",
            {{{"type", "BoxCollider"}, {"isTrigger", true}, {"center", {0, 1.5, 0}}, {"size", {0.5, 0.5, 0.5}}},
             {{"type", "StuntManager"}, {"allPoints", {FrontId, TopId, RearId, BottomId}}}}}});
  return doc;
}

TEST_F(LevelFixture, OneTurnEachWayThroughThePhysicsWorldCountsOneFlipEach) {
  Json doc = flipScene(scene());
  manager(doc)["StuntDetector"] = DetectorId;
  manager(doc)["TotalStunt"] = 3;
  open(doc);
  auto& body = *named("Car0").getComponent<platform::Rigidbody>();
  const StuntManager& tracker = *named("StuntDetector").getComponent<StuntManager>();

  // Driving level: only the top point sits in the detector, which arms nothing.
  frames(20);
  EXPECT_EQ(gm().StuntCompleted, 0);
  EXPECT_FALSE(tracker.isStarted);

  // Nose up: a turn in one second, 50 steps of 7.2 degrees.
  const float turn = 2 * std::numbers::pi_v<float>;
  body.setAngularVelocity(Vec3(-turn, 0, 0));
  frames(40);  // 288 degrees: front, bottom and rear have passed the detector
  EXPECT_TRUE(tracker.isBF);
  EXPECT_EQ(gm().StuntCompleted, 0);
  frames(10);  // the top point comes round again
  body.setAngularVelocity(Vec3(0));
  frames(20);
  EXPECT_EQ(gm().StuntCompleted, 1);
  EXPECT_FALSE(tracker.isStarted);
  EXPECT_NEAR(named("Car0").transform().position().z, 10.0f, 1e-3f);  // it turned on the spot

  // Nose down: the rear point arms a front flip.
  body.setAngularVelocity(Vec3(turn, 0, 0));
  frames(40);
  EXPECT_TRUE(tracker.isFF);
  EXPECT_EQ(gm().StuntCompleted, 1);
  frames(10);
  body.setAngularVelocity(Vec3(0));
  frames(20);
  EXPECT_EQ(gm().StuntCompleted, 2);
  EXPECT_EQ(statics().StuntForCheckPoint, 2);
  EXPECT_FALSE(tracker.isStarted);
  EXPECT_EQ(named("FlipCounter").getComponent<platform::Text>()->text, "2/3");
}

}  // namespace
}  // namespace play::tests
