// The game's vehicle carousel prefab (content/prefabs/VehicleCarousel.json) under a menu canvas:
// every element is laid out, the buttons are bound, and five vehicles can be browsed and bought.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "frontend/swipejhaz.h"
#include "platform/TestEngine.h"
#include "platform/base/Clock.h"
#include "platform/core/Engine.h"
#include "platform/scene/BuildSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModelView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "play/GameManagerScript.h"

namespace frontend::tests {
namespace {

using nlohmann::json;

// The fixture builds a small scene in memory, a full-size canvas with the carousel prefab under
// it, and runs it in a test engine with the game's own types and content. One test checks the
// loaded objects and the carousel's lists, another presses the buttons in the order a player would
// and follows coins, prices and panels. The last test needs no engine: it reads the prefab and the
// scene files as JSON and compares their vehicles.
class VehicleCarouselPrefab : public ::testing::Test {
protected:
  void SetUp() override {
    // Added before the scene loads, so that a failed launch can print what the engine logged.
    engine().log().addListener([this](std::string_view line) { log_ += std::string(line) + "\n"; });
    // Anchors from 0 to 1 with a sizeDelta of 0 stretch the canvas over the whole screen, giving
    // the prefab a real area to be laid out in.
    json canvas = {{"id", 1}, {"name", "Canvas"}, {"layer", "UI"},
                   {"components", json::array({{{"type", "UiRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}})}};
    // The parent is the id of the canvas above; the two must change together.
    json carousel = {{"id", 30}, {"prefab", "VehicleCarousel"}, {"parent", 1}};
    engine().scenes().addScene("Menu", {{"objects", json::array({canvas, carousel})}});
    ASSERT_TRUE(engine().openFirstScene("Menu")) << log_;
    // The components start in the first frame, so the tests find a prepared carousel.
    frames(1);
  }
  void frames(int n) { run_.frames(n); }
  platform::Engine& engine() { return run_.engine(); }
  platform::Object* object(const std::string& path) { return engine().findByNameIncludingInactive(path); }
  bool shown(const std::string& path) { return object(path)->activeInHierarchy(); }
  bool press(const std::string& path) { return object(path)->getComponent<platform::Button>()->click(); }
  swipejhaz& carousel() { return *engine().findByType<swipejhaz>(); }

  // Declared before run_ and therefore destroyed after it: the engine's listener appends to this
  // string and must not outlive it.
  std::string log_;
  platform::tests::TestEngine run_{
      {.types = &app::gameTypes(), .build = platform::BuildSettings::load(TORVANE_CONTENT_DIR), .keepLog = false}};
};

// Whether `o` belongs to the copy of a vehicle that a card's ModelView draws (not laid out: drawn).
bool inModel(const platform::Object* o) {
  // Climbs from the object towards the root and asks at each step whether the parent's ModelView
  // draws this very object. For a wheel under a vehicle under a card, the wheel's own parent has
  // no view, but one step up the vehicle is the card's model, so the answer is true. The card
  // itself is not part of its model.
  for (const platform::Object* p = o; p && p->parent(); p = p->parent())
    if (const auto* view = p->parent()->getComponent<platform::ModelView>(); view && view->model() == p) return true;
  return false;
}

TEST_F(VehicleCarouselPrefab, EveryElementHasARectAndTheListsCoverEveryCard) {
  int models = 0;
  for (platform::Object* o : engine().allObjects()) {
    // Only the top object of a model matches, so a vehicle counts once however many parts it has.
    if (const auto* view = o->parent() ? o->parent()->getComponent<platform::ModelView>() : nullptr; view && view->model() == o)
      ++models;
    if (!inModel(o)) {
      EXPECT_NE(o->getComponent<platform::UiRect>(), nullptr) << o->name();
    }
  }
  swipejhaz& c = carousel();
  // At least five vehicles are required, which also keeps the cast below from turning a negative
  // count into a huge size.
  ASSERT_GE(c.Iterations, 5);
  const auto n = static_cast<std::size_t>(c.Iterations);
  EXPECT_EQ(c.Engine.size(), n);
  EXPECT_EQ(c.TopSpeed.size(), n);
  EXPECT_EQ(c.Armour.size(), n);
  EXPECT_EQ(c.CoinsBuyImages.size(), n);
  EXPECT_EQ(c.CarNames.size(), n);
  EXPECT_EQ(models, c.Iterations) << "every card shows its vehicle";
  ASSERT_EQ(c.TotalCoins.size(), n);
  for (const std::string& price : c.TotalCoins) {
    // The price must be a whole number from its first character to its last: "1500" passes, while
    // "1,500" stops at the comma and an empty text gives an error. Starting at -1 keeps an
    // unparsed value from looking like a free vehicle.
    int value = -1;
    auto [end, error] = std::from_chars(price.data(), price.data() + price.size(), value);
    EXPECT_TRUE(error == std::errc() && end == price.data() + price.size() && value >= 0) << price;
  }
  // The panel's first look is vehicle 0's.
  EXPECT_TRUE(shown("Canvas/VehicleCarousel/StartButton"));
  EXPECT_FALSE(shown("Canvas/VehicleCarousel/BuyButton"));
  EXPECT_TRUE(shown("Canvas/VehicleCarousel/Name0"));
  EXPECT_FALSE(shown("Canvas/VehicleCarousel/Name1"));
}

TEST_F(VehicleCarouselPrefab, TheButtonsBrowseBuyAndStart) {
  // The amount has to cover vehicle 1 but leave less than vehicle 2 costs, since the test buys the
  // first and is refused the second. Prices changed in the prefab may need another amount here.
  engine().prefs().setInt("GetCoins", 600);
  auto balance = [this] { return object("Canvas/VehicleCarousel/Balance")->getComponent<platform::Text>()->text; };
  ASSERT_TRUE(press("Canvas/VehicleCarousel/NextButton"));
  EXPECT_EQ(carousel().currentIndex, 1);
  EXPECT_TRUE(shown("Canvas/VehicleCarousel/BuyButton"));
  EXPECT_EQ(object("Canvas/VehicleCarousel/BuyButton/Price")->getComponent<platform::Text>()->text, carousel().TotalCoins[1]);
  EXPECT_EQ(balance(), "600") << "the balance beside the buy button";
  ASSERT_TRUE(press("Canvas/VehicleCarousel/BuyButton"));
  EXPECT_EQ(engine().prefs().getInt("Cars1", 0), 1);
  // Worked out from the prefab's own price, so a price of 500, for example, would have to leave
  // 100.
  EXPECT_EQ(balance(), std::to_string(600 - std::stoi(carousel().TotalCoins[1])));
  EXPECT_EQ(object("Canvas/VehicleCarousel")->getComponent<platform::AudioSource>()->lastOneShot(), "coin");
  EXPECT_TRUE(shown("Canvas/VehicleCarousel/NewCarUnlocked"));
  EXPECT_TRUE(shown("Canvas/VehicleCarousel/StartButton"));

  frames(40);
  ASSERT_TRUE(press("Canvas/VehicleCarousel/NextButton"));
  // The press succeeds even though the purchase does not; the refusal shows only in the popup.
  ASSERT_TRUE(press("Canvas/VehicleCarousel/BuyButton"));
  EXPECT_TRUE(shown("Canvas/VehicleCarousel/NotEnoughCoins"));
  ASSERT_TRUE(press("Canvas/VehicleCarousel/NotEnoughCoins/OK"));
  EXPECT_FALSE(shown("Canvas/VehicleCarousel/NotEnoughCoins"));

  frames(40);
  // Goes from vehicle 2 back to the one just bought, which can be started.
  ASSERT_TRUE(press("Canvas/VehicleCarousel/PreviousButton"));
  EXPECT_EQ(carousel().currentIndex, 1);
  ASSERT_TRUE(press("Canvas/VehicleCarousel/StartButton"));
  // The chosen index is handed to the levels through this static, not through the carousel.
  EXPECT_EQ(play::GameManagerScript::statics(engine()).CurrentCar_active, 1);
}

// Each card turns the very vehicle that its index drives in the levels: in every level that copies
// the card's prefab (the road levels' cars; other levels bring vehicles of their own kinds in the
// car's colours), the same prefab with the same overrides.
TEST(VehicleCarouselContent, EachCardShowsTheVehicleTheRoadLevelsDrive) {
  // The parser throws on a missing or malformed file, which fails the test instead of comparing
  // nothing.
  auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    return json::parse(in);
  };
  const std::filesystem::path content(TORVANE_CONTENT_DIR);
  const json carousel = read(content / "prefabs" / "VehicleCarousel.json");
  int levels = 0;
  for (const auto& entry : std::filesystem::directory_iterator(content / "scenes")) {
    const json scene = read(entry.path());
    bool compared = false;
    for (const json& card : carousel["objects"]) {
      const std::string id = card.value("id", "");
      // Only the cards' model objects count. The text after the five letters is the vehicle's
      // index, so "Model3" is compared with "Vehicle3".
      if (id.rfind("Model", 0) != 0) continue;
      const std::string index = id.substr(5);
      // Points into the parsed document, which stays unchanged while the pointer is used.
      const json* view = nullptr;
      for (const json& c : card["components"])
        if (c["type"] == "ModelView") view = &c;
      ASSERT_NE(view, nullptr) << id;
      const json* vehicle = nullptr;
      // Name and prefab must both match. A level whose Vehicle3 is of another kind is passed over,
      // not reported as a difference.
      for (const json& o : scene["objects"])
        if (o.value("name", "") == "Vehicle" + index && o.value("prefab", "") == (*view)["prefab"]) vehicle = &o;
      if (!vehicle) continue;
      compared = true;
      EXPECT_EQ((*view)["overrides"], (*vehicle)["overrides"])
          << id << ": copy the overrides of Vehicle" << index << " in " << entry.path().filename()
          << " (scripts/make-levels, CARS) into its ModelView in content/prefabs/VehicleCarousel.json";
    }
    // Adds 1 when at least one card was compared, so a level counts once however many vehicles it
    // shares.
    levels += compared;
  }
  // Without this floor, renamed vehicles or prefabs would match nowhere and the test would pass
  // without comparing anything.
  EXPECT_GE(levels, 3) << "the road levels drive the carousel's cars";
}

}  // namespace
}  // namespace frontend::tests
