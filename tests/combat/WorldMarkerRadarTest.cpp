// The world-marker radars (`Radar` and its twin `EnemyRadar`): two flat markers per tracked object
// made at start, and which of them the radar camera's layer shows by distance.
#include <string>

#include <gtest/gtest.h>

#include "RadarWorld.h"
#include "app/registerAll.h"
#include "combat/EnemyRadar.h"
#include "combat/Radar.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace combat::tests {
namespace {

using platform::Object;
using platform::Vec3;

// These two numbers must match the slots that radarBuild() names "Radar" and "Invisible". The
// tests compare them directly with Object::layer(), so renumbering a layer means changing both
// places.
constexpr int radarLayer = 8;
constexpr int invisibleLayer = 9;

// Test bodies reach the helpers through `this->` because the base class depends on the type
// parameter there, and unqualified names would not be looked up in it.
template <class R>
class WorldMarkerRadarTest : public RadarWorld {
protected:
  /// A radar at the origin with a switch distance of 10 and an aiming helper at its centre.
  R& radar() {
    Object& car = engine().createObject("Car");
    // No frame has run when this returns, so a test can still fill trackedObjects or clear a field
    // before the radar starts.
    R& r = car.template addComponent<R>();
    Object& marker = engine().createObject("Marker");
    marker.setLayer(radarLayer);
    r.radarTemplate = &marker;
    r.switchDistance = 10;
    r.helpTransform = &engine().createObject("Help", &car);
    return r;
  }

  Object& target(Vec3 at) {
    Object& o = engine().createObject("Target");
    o.transform().setPosition(at);
    return o;
  }
};

using RadarTypes = ::testing::Types<Radar, EnemyRadar>;
// Each TYPED_TEST below runs once per listed type, so a behaviour that differs between the two
// radars fails for one of them.
TYPED_TEST_SUITE(WorldMarkerRadarTest, RadarTypes);

TYPED_TEST(WorldMarkerRadarTest, StartAttachesAFlatMarkerAndARimMarkerToEachTrackedObjectInOrder) {
  TypeParam& r = this->radar();
  Object& a = this->target({3, 0, 4});
  Object& b = this->target({0, 0, 30});
  // The list has to be filled before the first frame, since the markers are made at start and
  // later entries are ignored.
  r.trackedObjects = {&a, &b};
  this->frames();
  ASSERT_EQ(r.markerCount(), 2u);
  ASSERT_EQ(r.borderObjects.size(), 2u);
  Object* tracked[] = {&a, &b};
  // Comparing parents index by index also pins the order: entry i of both marker lists belongs to
  // tracked object i.
  for (std::size_t i = 0; i < 2; ++i) {
    Object* near = r.marker(i);
    Object* rim = r.borderObjects[i].get();
    ASSERT_NE(near, nullptr);
    ASSERT_NE(rim, nullptr);
    EXPECT_NE(near, rim);
    EXPECT_EQ(near->parent(), tracked[i]);
    EXPECT_EQ(rim->parent(), tracked[i]);
    // A turn of -90 degrees about X reads back as 270. Only the near marker's position is checked
    // here, because the rim marker of an object beyond the circle is moved away from its parent.
    const Vec3 e = near->transform().eulerAngles();
    EXPECT_NEAR(e.x, 270.0f, 1e-3f) << "lying flat";
    EXPECT_NEAR(glm::distance(near->transform().position(), tracked[i]->transform().position()), 0.0f, 1e-4f);
  }
  // Made once: later frames add none.
  this->frames(3);
  EXPECT_EQ(r.markerCount(), 2u);
  EXPECT_EQ(r.borderObjects.size(), 2u);
}

TYPED_TEST(WorldMarkerRadarTest, NearObjectShowsItsMarkerAndAFarOneItsRimMarkerOnTheCircle) {
  TypeParam& r = this->radar();
  // The offset (3, 0, 4) is 5 units from the centre, half the switch distance of 10.
  Object& inside = this->target({3, 0, 4});
  Object& edge = this->target({0, 0, -10});  // exactly on the circle: still inside
  Object& far = this->target({0, 0, 30});
  r.trackedObjects = {&inside, &edge, &far};
  this->frames();
  EXPECT_EQ(r.marker(0)->layer(), radarLayer);
  EXPECT_EQ(r.borderObjects[0]->layer(), invisibleLayer);
  EXPECT_EQ(r.marker(1)->layer(), radarLayer);
  EXPECT_EQ(r.borderObjects[1]->layer(), invisibleLayer);
  EXPECT_EQ(r.marker(2)->layer(), invisibleLayer);
  EXPECT_EQ(r.borderObjects[2]->layer(), radarLayer);
  // The rim marker lies on the line from the centre to the object, cut to the switch distance: (0,
  // 0, 30) becomes (0, 0, 10).
  const Vec3 rim = r.borderObjects[2]->transform().position();
  EXPECT_NEAR(rim.x, 0.0f, 1e-3f);
  EXPECT_NEAR(rim.z, 10.0f, 1e-3f);

  // The far object comes inside and the near one leaves, off to the east.
  far.transform().setPosition({0, 0, 5});
  // At 40 units along +X the rim position becomes (10, 0, 0), so the direction is worked out again
  // after start.
  inside.transform().setPosition({40, 0, 0});
  this->frames();
  EXPECT_EQ(r.marker(2)->layer(), radarLayer);
  EXPECT_EQ(r.borderObjects[2]->layer(), invisibleLayer);
  // The one that left shows on the rim in its direction.
  EXPECT_EQ(r.marker(0)->layer(), invisibleLayer);
  EXPECT_EQ(r.borderObjects[0]->layer(), radarLayer);
  const Vec3 east = r.borderObjects[0]->transform().position();
  EXPECT_NEAR(east.x, 10.0f, 1e-3f);
  EXPECT_NEAR(east.z, 0.0f, 1e-3f);
}

TYPED_TEST(WorldMarkerRadarTest, RimFollowsTheRadarAsItMoves) {
  TypeParam& r = this->radar();
  Object& far = this->target({0, 0, 100});
  r.trackedObjects = {&far};
  this->frames();
  // The object is now 50 units away, still outside the circle, so its rim marker belongs at 50 +
  // 10 = 60 rather than the earlier 10.
  r.object().transform().setPosition({0, 0, 50});
  this->frames();
  const Vec3 rim = r.borderObjects[0]->transform().position();
  EXPECT_NEAR(rim.z, 60.0f, 1e-3f);
}

TYPED_TEST(WorldMarkerRadarTest, DestroyedTrackedObjectTakesItsMarkersAndTheOthersCarryOn) {
  TypeParam& r = this->radar();
  Object& gone = this->target({0, 0, 30});
  Object& stays = this->target({0, 0, 30});
  r.trackedObjects = {&gone, &stays};
  this->frames();
  // The markers are children of the tracked object and go with it. Their entries stay behind as
  // null, so the survivor keeps index 1 in both lists.
  this->engine().destroy(gone);
  this->frames(2);
  EXPECT_EQ(r.marker(0), nullptr);
  EXPECT_EQ(r.borderObjects[0].get(), nullptr);
  stays.transform().setPosition({0, 0, 2});
  this->frames();
  EXPECT_EQ(r.marker(1)->layer(), radarLayer);
  EXPECT_EQ(r.borderObjects[1]->layer(), invisibleLayer);
}

TYPED_TEST(WorldMarkerRadarTest, ObjectsAddedAfterStartOrEmptyEntriesAreNotTracked) {
  TypeParam& r = this->radar();
  Object& a = this->target({0, 0, 5});
  // An entry that is null at start gets no slot at all, unlike one destroyed later, so `a` has
  // marker 0 although it is second in trackedObjects.
  r.trackedObjects = {nullptr, &a};
  this->frames();
  ASSERT_EQ(r.markerCount(), 1u);
  EXPECT_EQ(r.marker(0)->parent(), &a);
  Object& late = this->target({0, 0, 3});
  r.trackedObjects.push_back(&late);
  this->frames();
  EXPECT_EQ(r.markerCount(), 1u);
  EXPECT_TRUE(late.children().empty());
}

TYPED_TEST(WorldMarkerRadarTest, WithoutATemplateNothingIsMarked) {
  TypeParam& r = this->radar();
  // This must also come before the first frame, when the template would be used to make the
  // markers.
  r.radarTemplate = nullptr;
  Object& a = this->target({0, 0, 5});
  r.trackedObjects = {&a};
  this->frames(2);
  EXPECT_EQ(r.markerCount(), 0u);
  EXPECT_TRUE(a.children().empty());
}

TEST(WorldMarkerRadarRegistry, BothRadarsAreRegisteredWithTheSameFields) {
  const platform::TypeInfo* radar = app::gameTypes().find("Radar");
  const platform::TypeInfo* enemy = app::gameTypes().find("EnemyRadar");
  ASSERT_NE(radar, nullptr);
  ASSERT_NE(enemy, nullptr);
  ASSERT_EQ(radar->fields.size(), 6u);
  // Stopping on unequal sizes keeps the indexing in the loop below within range. The loop compares
  // names and their order, not field types.
  ASSERT_EQ(enemy->fields.size(), radar->fields.size());
  for (std::size_t i = 0; i < radar->fields.size(); ++i) EXPECT_EQ(enemy->fields[i].name, radar->fields[i].name);
  EXPECT_EQ(radar->fields[0].name, "trackedObjects");
  EXPECT_EQ(radar->fields[5].name, "helpTransform");
}

}  // namespace
}  // namespace combat::tests
