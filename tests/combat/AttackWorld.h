// A small world for the attacker tests: the game's types on a 50-frames-a-second
// engine (one physics step per frame), with builders for ground, obstacles and a launcher.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/registerAll.h"
#include "combat/attackontruck.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"

namespace combat::tests {

inline ::testing::AssertionResult near(const platform::Vec3& a, const platform::Vec3& b, float tolerance = 1e-3f) {
  if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

class AttackWorld : public ::testing::Test {
protected:
  platform::Engine& engine() { return run_.engine(); }
  /// Frames of 1/50 s.
  void frames(int n = 1) { run_.frames(n); }
  /// Scaled game time since start-up.
  double now() { return engine().time().time(); }

  /// A static box tagged `tag`, `size` big, centred at `at`.
  platform::Object& box(std::string name, std::string tag, platform::Vec3 at, platform::Vec3 size) {
    platform::Object& o = engine().createObject(std::move(name));
    o.setTag(std::move(tag));
    o.transform().setPosition(at);
    o.addComponent<platform::BoxCollider>().size = size;
    return o;
  }
  /// Flat ground tagged "Terrain" whose top face is at height 0.
  platform::Object& flatTerrain() { return box("Ground", "Terrain", {0, -0.5f, 0}, {400, 1, 400}); }

  /// A launcher host at `at` with a launcher child whose local angles are `aim`, and a fire
  /// template: a bare object named "Fire" tagged "Explosive", with no collider to get in the way.
  attackontruck& launcher(platform::Vec3 at, platform::Vec3 aim) {
    platform::Object& host = engine().createObject("Truck");
    host.transform().setPosition(at);
    platform::Object& gun = engine().createObject("Launcher", &host);
    gun.transform().setLocalEulerAngles(aim);
    platform::Object& fire = engine().createObject("Fire");
    fire.setTag("Explosive");
    auto& shooter = host.addComponent<attackontruck>();
    shooter.BigRigObject = &gun;
    shooter.BonFire = &fire;
    return shooter;
  }

  /// The fires spawned so far (copies of the template named "Fire").
  std::vector<platform::Object*> fires() {
    std::vector<platform::Object*> out;
    for (platform::Object* o : engine().allObjects())
      if (o->name() == "Fire(Clone)") out.push_back(o);
    return out;
  }

  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .fps = 50, .keepLog = true}};
};

}  // namespace combat::tests
