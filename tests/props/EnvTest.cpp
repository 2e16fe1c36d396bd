// The environment keeper: the first environment object survives scene loads, and every later copy
// that a scene brings is destroyed when it starts.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"
#include "props/Env.h"

namespace props::tests {
namespace {

using Json = nlohmann::json;
using platform::Object;

/// A scene with an environment object `envName` (a keeper with a child light) and a plain object.
Json levelWithEnv(const std::string& envName, const std::string& other) {
  // nlohmann::json reads a braced list of pairs that start with a string as an object and other
  // lists as arrays. The extra brace level around the "Env" entry is what makes "components" an
  // array of one object.
  return Json{{"objects",
               {{{"id", 1}, {"name", envName}, {"components", {{{"type", "Env"}}}}},
                {{"id", 2}, {"name", envName + "Light"}, {"parent", 1}},
                {{"id", 3}, {"name", other}}}}};
}

// Scenes 1 and 2 each bring a keeper of their own, and scene 3 brings none, so survival can be
// tested with and without a rival.
struct EnvWorld {
  EnvWorld() {
    engine().scenes().addScene("1", levelWithEnv("EnvA", "Road1"));
    engine().scenes().addScene("2", levelWithEnv("EnvB", "Road2"));
    engine().scenes().addScene("3", Json{{"objects", {{{"id", 1}, {"name", "Road3"}}}}});
  }
  platform::Engine& engine() { return run_.engine(); }
  void frames(int n) { run_.frames(n); }
  /// Asks for scene `name` and runs the frame that loads it and the one that starts it.
  void load(const std::string& name) {
    // ASSERT_TRUE returns from the enclosing function, which is why load has to return void.
    ASSERT_TRUE(engine().scenes().load(name));
    frames(2);
  }
  // The instance is kept per engine, so each EnvWorld begins without one, whatever earlier tests
  // did.
  Env* instance() { return Env::statics(engine()).instance.get(); }

  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .fps = 10}};
};

TEST(Env, TheFirstKeeperBecomesTheInstanceAndSurvivesSceneLoads) {
  EnvWorld w;
  EXPECT_EQ(w.instance(), nullptr) << "empty until the first one starts";
  ASSERT_TRUE(w.engine().openFirstScene("1"));
  w.frames(1);
  Object* env = w.engine().findByName("EnvA");
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(w.instance(), env->getComponent<Env>());
  EXPECT_TRUE(env->persistent());
  // Scene 3 has no keeper, so an EnvA found afterwards can only be the one carried over; the
  // pointer comparison below confirms it is the same object.
  w.load("3");
  EXPECT_EQ(w.engine().findByName("Road1"), nullptr);
  EXPECT_NE(w.engine().findByName("Road3"), nullptr);
  EXPECT_EQ(w.engine().findByName("EnvA"), env);
  EXPECT_NE(w.engine().findByName("EnvA/EnvALight"), nullptr) << "the whole object survives";
}

TEST(Env, ASecondLevelWithItsOwnEnvironmentKeepsTheFirstAndDestroysTheNewOne) {
  EnvWorld w;
  ASSERT_TRUE(w.engine().openFirstScene("1"));
  w.frames(1);
  Env* first = w.instance();
  ASSERT_NE(first, nullptr);
  w.load("2");
  EXPECT_EQ(w.instance(), first);
  EXPECT_NE(w.engine().findByName("EnvA"), nullptr);
  // The search takes in inactive objects too, so a copy that was merely hidden would fail here.
  EXPECT_EQ(w.engine().findByNameIncludingInactive("EnvB"), nullptr);
  EXPECT_EQ(w.engine().findByNameIncludingInactive("EnvBLight"), nullptr) << "with its children";
  EXPECT_NE(w.engine().findByName("Road2"), nullptr) << "the rest of the scene stays";
  EXPECT_EQ(w.engine().findAllByType<Env>().size(), 1u);
  // Scene 1 brings another EnvA, which a search by name could not tell from the survivor. The
  // instance pointer and the count of keepers settle it.
  w.load("1");
  EXPECT_EQ(w.instance(), first) << "reloading the first level does not replace it either";
  EXPECT_EQ(w.engine().findAllByType<Env>().size(), 1u);
}

TEST(Env, OnceTheInstanceIsGoneTheNextKeeperTakesOver) {
  EnvWorld w;
  ASSERT_TRUE(w.engine().openFirstScene("1"));
  w.frames(1);
  // Destroying a persistent keeper empties the instance instead of leaving a stale pointer, and
  // that lets the keeper of scene 2 take the place as a first one would.
  w.engine().destroy(*w.engine().findByName("EnvA"));
  w.frames(1);
  EXPECT_EQ(w.instance(), nullptr);
  w.load("2");
  Object* env = w.engine().findByName("EnvB");
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(w.instance(), env->getComponent<Env>());
  // The successor is made persistent as well, so it would outlast the next load just as EnvA did.
  EXPECT_TRUE(env->persistent());
}

}  // namespace
}  // namespace props::tests
