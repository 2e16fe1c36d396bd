// The plane's mission rules on real overlaps with runway and way-point zones (the plane flies at a
// set speed without gravity), and its crash rule on delivered contacts: the landing hold, the wrong
// runway, the briefing that shows once, and what counts as a crash.
#include <string>

#include <gtest/gtest.h>

#include "AirWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Collision.h"
#include "platform/ui/Image.h"
#include "play/UIController.h"
#include "vehicles/PlaneCollisions.h"

namespace vehicles::tests {
namespace {

// Flies a plane through runway, wrong-runway and briefing zones, or into contacts, and checks what
// the mission rules make of it. A test builds the level as JSON, edits it before open() if a start
// position must change, then runs frames and reads back the hold bar, the panels, the log and the
// level controller. The runway and wall tests rely on the physics overlaps themselves, while the
// contact cases hand one collision straight to the plane. Speeds are set once and kept, so
// distances follow from speed times time.
class PlaneWorld : public AirWorld {
protected:
  /// The level with the plane at z = 10 flying at `speed`, a runway zone over z 0..200 and the
  /// wrong runway far behind. `host` names the level controller's object.
  Json runwayLevel(float speed, std::string host = "GameManagerHost") {
    // The host name matters because the plane's rule looks the level controller up by name;
    // passing another name makes that lookup fail.
    Json doc = level("Plane", std::move(host));
    addPlane(doc, 0, 10, speed);
    doc["objects"].push_back(trigger("RunwayZone", "Runway", 0, 100, {12, 4, 200}));
    doc["objects"].push_back(trigger("FalseZone", "FalseRunway", 0, -300, {12, 4, 200}));
    return doc;
  }
  // Dereferences the lookup directly, so the level must already be open and contain the plane.
  PlaneCollisions& plane() { return *named("Plane").getComponent<PlaneCollisions>(); }
  // The landing hold as the bar's fill, from 0 for empty to 1 for full.
  float hold() { return named("HoldBar").getComponent<platform::Image>()->fillAmount; }
  void setSpeed(float speed) { body("Plane").setVelocity({0, 0, speed}); }
};

// ---- the landing hold ----

struct HoldCase {
  const char* name;
  float speed;
  bool holds;
};

class RunwayHoldTest : public PlaneWorld, public ::testing::WithParamInterface<HoldCase> {};

// The bar gains 0.15 a second below speed 2, so it is full after 1 / 0.15 = 6.67 seconds. The two
// waits put one check just before that moment and one just after it.
TEST_P(RunwayHoldTest, BelowTwoTheHoldFillsInAboutSixPointSevenSecondsAndCompletesTheLevel) {
  const HoldCase& c = GetParam();
  open(runwayLevel(c.speed));

  seconds(6.6);
  EXPECT_FALSE(gm().hasEnded());
  // 6.6 s * 0.15 = 0.99, just short of full.
  if (c.holds) EXPECT_NEAR(hold(), 0.99f, 0.005f);
  else EXPECT_EQ(hold(), 0.0f);

  // 6.7 s * 0.15 would be 1.005, so the hold has completed by now.
  seconds(0.1);
  EXPECT_EQ(gm().hasEnded(), c.holds);
  EXPECT_EQ(active("RunwayZone"), !c.holds) << "the runway's zone goes with the landing";
  EXPECT_EQ(hold(), 0.0f) << "full, the hold starts again from empty";

  // Leaves time for the complete panel, and would also expose a second completion in the log
  // count.
  seconds(2);
  EXPECT_EQ(logged("UiComplete"), c.holds ? 1 : 0);
  EXPECT_EQ(active("CompletePanel"), c.holds);
  EXPECT_EQ(loggedWith("Failed"), 0);
}

// The limit is strict: 1.9 fills the bar and exactly 2 does not. At 25 the plane has reached z =
// 10 + 6.7 * 25 = 177.5, still inside the zone, so it is speed and not position that keeps the bar
// empty.
INSTANTIATE_TEST_SUITE_P(Speeds, RunwayHoldTest,
                         ::testing::Values(HoldCase{"Standing", 0.0f, true}, HoldCase{"Rolling1_9", 1.9f, true},
                                           HoldCase{"Rolling2", 2.0f, false}, HoldCase{"Landing25", 25.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaneWorld, SpeedingUpPausesTheHoldAndLeavingTheRunwayEmptiesIt) {
  open(runwayLevel(1.0f));
  seconds(3);
  EXPECT_NEAR(hold(), 0.45f, 0.005f);

  setSpeed(2.0f);
  frame();  // the step of this frame still sees the speed measured at the last one
  // Read after the extra frame, because that frame may still have added to the bar.
  const float held = hold();
  seconds(1);
  EXPECT_FLOAT_EQ(hold(), held) << "too fast: the hold waits, it does not empty";

  setSpeed(1.0f);
  seconds(1);
  // One slow second adds 0.15 to what was held, which shows that the fast second was a pause and
  // not a reset.
  EXPECT_NEAR(hold(), held + 0.15f, 0.005f);

  // Back off the runway's end at z = 0 and out of its zone.
  setSpeed(-20.0f);
  // The plane is near z = 16 by now, and 1.5 s at -20 carries it 30 units back to about z = -14,
  // outside the zone that begins at 0.
  seconds(1.5);
  EXPECT_FALSE(gm().hasEnded());
  EXPECT_EQ(hold(), 0.0f);

  // Back on it: the hold starts from nothing.
  setSpeed(20.0f);
  // One second at 20 brings the plane back to about z = 6, inside the zone but too fast to fill
  // the bar. The standing second that follows therefore accounts for the whole 0.15.
  seconds(1);
  setSpeed(0.0f);
  seconds(1);
  EXPECT_NEAR(hold(), 0.15f, 0.01f);
}

// ---- the wrong runway ----

TEST_F(PlaneWorld, TheWrongRunwayShowsItsPanelAndFailsTheLevelOnce) {
  Json doc = runwayLevel(0.0f);
  // Both positions are changed in the JSON before loading, so the plane starts inside the wrong
  // runway's zone and far from the right one.
  for (Json& o : doc["objects"])
    if (o["id"] == "Plane" || o["id"] == "FalseZone") o["position"] = {0, 0, -1000};  // on the wrong runway
  open(doc);
  EXPECT_FALSE(active("WrongRunway")) << "entering is not yet staying";
  frame();
  EXPECT_TRUE(active("WrongRunway"));
  EXPECT_TRUE(gm().hasEnded());

  seconds(3);
  EXPECT_TRUE(active("FailedPanel"));
  EXPECT_FALSE(active("CompletePanel"));
  EXPECT_EQ(loggedWith("Failed"), 1) << "asked every step, the level fails once";
  // Three seconds at rest on the right runway would have filled 0.45; the wrong one gives nothing.
  EXPECT_EQ(hold(), 0.0f);
}

TEST_F(PlaneWorld, WithoutTheNamedHostTheWrongRunwayOnlyShowsItsPanelAndSaysOnceWhy) {
  // The controller exists but under a different name, so the panel can still show while the level
  // cannot be failed.
  Json doc = runwayLevel(0.0f, "GameManager");
  for (Json& o : doc["objects"])
    if (o["id"] == "Plane" || o["id"] == "FalseZone") o["position"] = {0, 0, -1000};
  open(doc);
  seconds(3);
  EXPECT_TRUE(active("WrongRunway"));
  EXPECT_FALSE(gm().hasEnded());
  // The plane stays in the zone for three seconds of steps, yet the missing host is reported a
  // single time.
  EXPECT_EQ(loggedWith("no active object named \"GameManagerHost\""), 1);
}

// ---- the briefing ----

TEST_F(PlaneWorld, TheBriefingPointStopsTimeShowsTheBriefingAndSwapsTheMarkersOnlyTheFirstTime) {
  Json doc = level("Plane");
  addPlane(doc, 20, 10, 20.0f);
  doc["objects"].push_back(trigger("BriefPoint", "briefpoint", 0, 20, {12, 200, 1}));
  open(doc);

  // Half a second at 20 covers the 10 units from z = 10 to the briefing slab around z = 20.
  seconds(0.5);
  EXPECT_TRUE(plane().briefshow);
  EXPECT_TRUE(active("MidBrief"));
  EXPECT_FALSE(active("FalseMarker"));
  EXPECT_TRUE(active("RunwayMarker"));
  EXPECT_EQ(engine().time().timeScale(), 0.0);
  // Kept to prove that a whole second of frames moves nothing while the time scale is 0.
  const float z = named("Plane").transform().position().z;
  EXPECT_LT(z, 20.0f);
  seconds(1);
  EXPECT_FLOAT_EQ(named("Plane").transform().position().z, z) << "the plane waits for the briefing";

  // The briefing's OK lets time run again; the plane flies on, turns and passes the point again.
  engine().findByType<play::UIController>()->BriefEndOk();
  seconds(1);
  EXPECT_GT(named("Plane").transform().position().z, 25.0f);
  setSpeed(-20.0f);
  named("FalseMarker").setActive(true);  // whatever the radar shows by then stays
  // 1.5 s at -20 is 30 units back, which takes the plane through the slab a second time.
  seconds(1.5);
  EXPECT_LT(named("Plane").transform().position().z, 15.0f);
  EXPECT_FALSE(active("MidBrief"));
  EXPECT_TRUE(active("FalseMarker"));
  EXPECT_EQ(engine().time().timeScale(), 1.0);
}

// ---- crashes ----

struct ContactCase {
  const char* name;
  float speed;
  const char* tag;
  bool crashes;
};

class PlaneContactTest : public PlaneWorld, public ::testing::WithParamInterface<ContactCase> {};

// The contact is delivered by hand, so speed and tag are the two things that vary between cases.
TEST_P(PlaneContactTest, OnlyAContactAboveTenWithAnythingButABulletCrashesThePlane) {
  const ContactCase& c = GetParam();
  open(runwayLevel(c.speed));
  platform::Object& rock = engine().createObject("Rock");
  rock.setTag(c.tag);
  auto& camera = *named("FollowCam").getComponent<platform::VirtualCamera>();
  // Set here so that the crash has something to release; the check below compares the handle with
  // null.
  camera.Follow = &named("Plane");

  platform::Collision hit;
  hit.other = &rock;
  hit.contacts.push_back(platform::ContactPoint{});
  // The rock stands still, so seen from the plane it approaches at the plane's speed with the sign
  // reversed.
  hit.relativeVelocity = {0, 0, -c.speed};
  engine().deliverContact(named("Plane"), hit);

  EXPECT_EQ(logged("PlaneHit"), c.crashes ? 1 : 0);
  EXPECT_EQ(logged("Rock"), c.crashes ? 1 : 0) << "the crash names what was hit";
  EXPECT_EQ(camera.Follow.get() == nullptr, c.crashes) << "the main camera stops following";
  EXPECT_EQ(active("Explosion"), c.crashes);
  const auto* audio = named("Plane").getComponent<platform::AudioSource>();
  EXPECT_EQ(audio->oneShotCount(), c.crashes ? 1 : 0);
  EXPECT_EQ(audio->lastOneShot(), c.crashes ? "explosion" : "");
  EXPECT_EQ(gm().hasEnded(), c.crashes);
  seconds(2.1);
  EXPECT_EQ(active("FailedPanel"), c.crashes);
}

// Ten itself is harmless and 10.1 crashes. A bullet is exempt at 60 as well, while terrain gets no
// such exemption.
INSTANTIATE_TEST_SUITE_P(Contacts, PlaneContactTest,
                         ::testing::Values(ContactCase{"AtTen", 10.0f, "Untagged", false},
                                           ContactCase{"AtTenPointOne", 10.1f, "Untagged", true},
                                           ContactCase{"BulletAtTenPointOne", 10.1f, "Bullet", false},
                                           ContactCase{"BulletAtSixty", 60.0f, "Bullet", false},
                                           ContactCase{"TerrainAtSixty", 60.0f, "Terrain", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class PlaneWallTest : public PlaneWorld, public ::testing::WithParamInterface<float> {};

// The wall's near face is at z = 19.5. In 1.5 s an unhindered plane would reach z = 22 at speed 8
// and z = 28 at 12, so ending below 17 means that the wall held it.
TEST_P(PlaneWallTest, FlyingIntoAWallCrashesAboveTenAndOnlyBumpsBelow) {
  const float speed = GetParam();
  Json doc = level("Plane");
  addPlane(doc, 0, 10, speed);
  doc["objects"].push_back(at(object("Wall", {{{"type", "BoxCollider"}, {"size", {12, 10, 1}}}}), 0, 20));
  open(doc);
  seconds(1.5);
  EXPECT_EQ(logged("PlaneHit"), speed > 10 ? 1 : 0);
  EXPECT_EQ(logged("Wall"), speed > 10 ? 1 : 0);
  EXPECT_EQ(gm().hasEnded(), speed > 10);
  EXPECT_LT(named("Plane").transform().position().z, 17.0f) << "the wall stopped it either way";
}

INSTANTIATE_TEST_SUITE_P(Speeds, PlaneWallTest, ::testing::Values(8.0f, 12.0f));

}  // namespace
}  // namespace vehicles::tests
