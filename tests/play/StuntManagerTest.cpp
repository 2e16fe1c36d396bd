// The flip tracker and its four points, driven by trigger entries of the detector: arming from a
// start point, taking the points in any order, one flip per completed sequence, and what is ignored.
#include "GameManagerScriptFixture.h"

#include <array>

#include "play/StuntBox.h"
#include "play/StuntManager.h"

namespace play::tests {
namespace {

using platform::Object;
using platform::TriggerPhase;
using Type = StuntBox::Type;

constexpr int DetectorId = 50;
constexpr int PointIds[4] = {51, 52, 53, 54};
constexpr int StrayPointId = 55;  // a point that is not one of the tracker's four
constexpr int SceneryId = 56;     // a collider without the tracker

/// Entries of the detector into points 0 to 3; these stand for someone else's collider.
constexpr int Stray = 4;
constexpr int Scenery = 5;

class StuntFixture : public LevelFixture {
protected:
  /// The level scene with a detector carrying the tracker, its four points and two bystanders.
  /// `types` are the points' kinds; `total` is the level's TotalStunt.
  Json stuntScene(std::array<Type, 4> types = {Type::BackFlip, Type::General, Type::FrontFlip, Type::General},
                  int total = 3, Json allPoints = Json{PointIds[0], PointIds[1], PointIds[2], PointIds[3]}) {
    Json doc = scene();
    doc["objects"].push_back(object(DetectorId, "StuntDetector", {{{"type", "StuntManager"}, {"allPoints", allPoints}}}));
    for (int i = 0; i < 4; ++i)
      doc["objects"].push_back(object(PointIds[i], "Point" + std::to_string(i),
                                      {{{"type", "StuntBox"}, {"pointType", static_cast<int>(types[static_cast<std::size_t>(i)])}}}));
    doc["objects"].push_back(object(StrayPointId, "StrayPoint", {{{"type", "StuntBox"}, {"pointType", 2}}}));
    doc["objects"].push_back(object(SceneryId, "Rock"));
    manager(doc)["StuntDetector"] = DetectorId;
    manager(doc)["TotalStunt"] = total;
    return doc;
  }

  StuntManager& tracker() { return *named("StuntDetector").getComponent<StuntManager>(); }
  Object& point(int i) { return named(i == Stray ? "StrayPoint" : "Point" + std::to_string(i)); }
  StuntBox& box(int i) { return *point(i).getComponent<StuntBox>(); }

  /// The detector (or, for `Scenery` as `who`, a rock) enters point `i`, as the physics world reports it.
  void enter(int i, int who = DetectorId) {
    Object& other = who == DetectorId ? named("StuntDetector") : named("Rock");
    engine().deliverTrigger(TriggerPhase::Enter, point(i), other);
  }

  std::vector<Object*> pending(const std::vector<platform::Ref<Object>>& list) {
    std::vector<Object*> out;
    for (const auto& r : list) out.push_back(r.get());
    return out;
  }
};

TEST_F(StuntFixture, TheTrackerAndThePointsFindTheirPartnersWhenTheSceneStarts) {
  open(stuntScene());
  EXPECT_EQ(tracker().gc.get(), &gm());
  EXPECT_EQ(tracker().uicon.get(), engine().findByType<play::UIController>());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(box(i).sm.get(), &tracker()) << i;
  EXPECT_FALSE(tracker().isStarted);
  EXPECT_TRUE(tracker().BF.empty());
  EXPECT_TRUE(tracker().FF.empty());
}

struct EntryCase {
  const char* name;
  std::array<Type, 4> types;
  int total;                     // TotalStunt
  std::vector<int> entries;      // points entered (Stray: a point outside the four; Scenery: a rock enters point 0)
  std::vector<int> flips;        // StuntCompleted after each entry
  std::string armed;             // tracker armed after each entry: 'B' back flip, 'F' front flip, '-' idle
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

constexpr std::array<Type, 4> Sides = {Type::BackFlip, Type::General, Type::FrontFlip, Type::General};

class EntryTest : public StuntFixture, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryTest, CountsOneFlipWhenAllFourPointsHaveBeenEnteredAfterAStartPoint) {
  const EntryCase& c = GetParam();
  ASSERT_EQ(c.entries.size(), c.flips.size());
  ASSERT_EQ(c.entries.size(), c.armed.size());
  open(stuntScene(c.types, c.total));
  for (std::size_t k = 0; k < c.entries.size(); ++k) {
    if (c.entries[k] == Scenery) enter(0, SceneryId);
    else enter(c.entries[k]);
    EXPECT_EQ(gm().StuntCompleted, c.flips[k]) << "after entry " << k;
    const char armed = tracker().isBF ? 'B' : tracker().isFF ? 'F' : '-';
    EXPECT_EQ(armed, c.armed[k]) << "after entry " << k;
    EXPECT_EQ(tracker().isStarted, c.armed[k] != '-') << "after entry " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, EntryTest,
    ::testing::Values(
        EntryCase{"BackFlipInAnyOrder", Sides, 3, {0, 3, 1, 2}, {0, 0, 0, 1}, "BBB-"},
        EntryCase{"FrontFlipCountsAlike", Sides, 3, {2, 0, 3, 1}, {0, 0, 0, 1}, "FFF-"},
        EntryCase{"AGeneralPointFirstDoesNothingThenCountsWhenArmed", Sides, 3, {1, 0, 1, 2, 3}, {0, 0, 0, 0, 1}, "-BBB-"},
        EntryCase{"AStartPointEnteredTwiceCountsOnce",
                  {Type::General, Type::BackFlip, Type::General, Type::General},
                  3,
                  {1, 1, 0, 2, 3},
                  {0, 0, 0, 0, 1},
                  "BBBB-"},
        EntryCase{"AGeneralPointEnteredTwiceCountsOnce", Sides, 3, {0, 3, 3, 1, 2}, {0, 0, 0, 0, 1}, "BBBB-"},
        EntryCase{"TheNextFlipNeedsANewStartPoint", Sides, 3, {0, 3, 1, 2, 1, 3, 2, 1, 0, 3},
                  {0, 0, 0, 1, 1, 1, 1, 1, 1, 2}, "BBB---FFF-"},
        EntryCase{"TwoStartPointsArmOnlyTheFirstKind", Sides, 3, {2, 0, 1, 3}, {0, 0, 0, 1}, "FFF-"},
        EntryCase{"AColliderWithoutTheTrackerIsIgnored", Sides, 3, {Scenery, Scenery, 1}, {0, 0, 0}, "---"},
        EntryCase{"APointOutsideTheFourNeverCompletesAFlip", Sides, 3, {0, Stray, 1, 2}, {0, 0, 0, 0}, "BBBB"},
        EntryCase{"ALevelWithoutStuntsIgnoresTheFlip", Sides, 0, {0, 3, 1, 2}, {0, 0, 0, 0}, "BBB-"},
        EntryCase{"FlipsBeyondTheTotalAreNotCounted", Sides, 1, {0, 1, 2, 3, 2, 1, 0, 3}, {0, 0, 0, 1, 1, 1, 1, 1},
                  "BBB-FFF-"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StuntFixture, ArmingFillsThePendingPointsInTheKindsOrderAndClearsEveryTakenFlag) {
  open(stuntScene());
  for (int i = 0; i < 4; ++i) box(i).isTaken = true;
  tracker().InitializeBackFlip();
  EXPECT_EQ(pending(tracker().BF), (std::vector<Object*>{&point(0), &point(1), &point(2), &point(3)}));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(box(i).isTaken) << i;

  for (int i = 0; i < 4; ++i) box(i).isTaken = true;
  tracker().InitializeFrontFlip();
  EXPECT_EQ(pending(tracker().FF), (std::vector<Object*>{&point(2), &point(1), &point(0), &point(3)}));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(box(i).isTaken) << i;
  EXPECT_TRUE(tracker().isBF);
  EXPECT_TRUE(tracker().isFF);
  EXPECT_TRUE(tracker().isStarted);
}

TEST_F(StuntFixture, TakingAPointRemovesItByIdentityFromTheArmedList) {
  open(stuntScene());
  tracker().StuntBoxTaken(&point(1));  // idle: nothing to remove from
  EXPECT_TRUE(tracker().BF.empty());
  EXPECT_EQ(gm().StuntCompleted, 0);

  tracker().InitializeFrontFlip();
  tracker().StuntBoxTaken(&point(Stray));
  tracker().StuntBoxTaken(nullptr);
  EXPECT_EQ(tracker().FF.size(), 4u);
  tracker().StuntBoxTaken(&point(1));
  tracker().StuntBoxTaken(&point(1));
  EXPECT_EQ(pending(tracker().FF), (std::vector<Object*>{&point(2), &point(0), &point(3)}));
  EXPECT_TRUE(tracker().BF.empty());
}

TEST_F(StuntFixture, AFlipEndsTheSequenceShowsTheBannerAndTheCountAndIsKeptForARevive) {
  open(stuntScene());
  for (int i : {0, 3, 1, 2}) enter(i);
  EXPECT_EQ(gm().StuntCompleted, 1);
  EXPECT_EQ(statics().StuntForCheckPoint, 1);
  EXPECT_TRUE(active("StuntBanner"));
  EXPECT_EQ(named("FlipCounter").getComponent<platform::Text>()->text, "1/3");
  EXPECT_TRUE(tracker().BF.empty());
  // Completion clears the taken flags; the point that completed it is marked after that.
  EXPECT_EQ((std::array<bool, 4>{box(0).isTaken, box(1).isTaken, box(2).isTaken, box(3).isTaken}),
            (std::array<bool, 4>{false, false, true, false}));
}

TEST_F(StuntFixture, APointOutsideTheFourIsOnlyMarkedTaken) {
  open(stuntScene());
  enter(0);
  enter(Stray);
  EXPECT_TRUE(box(Stray).isTaken);
  EXPECT_EQ(pending(tracker().BF), (std::vector<Object*>{&point(1), &point(2), &point(3)}));
}

TEST_F(StuntFixture, TheArmedSequenceOutlivesAResetOfTheVehicle) {
  open(stuntScene());
  enter(0);
  enter(3);
  gm().RCar();
  seconds(3);
  enter(1);
  enter(2);
  EXPECT_EQ(gm().StuntCompleted, 1);
}

TEST_F(StuntFixture, ALevelWithFewerThanFourPointsArmsWithThoseItHasAndSaysSo) {
  open(stuntScene(Sides, 3, Json{PointIds[0], PointIds[1]}));
  enter(0);
  EXPECT_EQ(pending(tracker().BF), (std::vector<Object*>{&point(1)}));
  EXPECT_EQ(logged("StuntManager on StuntDetector: allPoints holds 2 of the four points; a flip needs only those"), 1);
  enter(1);
  EXPECT_EQ(gm().StuntCompleted, 1);
  // Point 2 arms a front flip with the two points there are: 2 is not among them.
  enter(2);
  EXPECT_EQ(pending(tracker().FF), (std::vector<Object*>{&point(1), &point(0)}));
}

TEST_F(StuntFixture, WithoutALevelControllerAFlipStillEndsTheSequence) {
  Json doc = stuntScene();
  doc["objects"][0]["active"] = false;  // the controller's object
  open(doc);
  EXPECT_EQ(tracker().gc.get(), nullptr);
  for (int i : {0, 3, 1, 2}) enter(i);
  EXPECT_FALSE(tracker().isStarted);
  EXPECT_TRUE(tracker().BF.empty());
}

}  // namespace
}  // namespace play::tests
