// A menu panel opened with its animation when the scene starts, and toggled again by buttons.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/registerAll.h"
#include "platform/TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelAnimation.h"
#include "props/Fading.h"

namespace props::tests {
namespace {

using platform::Object;

/// A menu scene: a panel that starts closed (0.2 s to open or close), a Fading pointed at it and a
/// button bound to its FadeInOut; `panelActive` says whether the panel's object starts shown.
struct MenuWorld {
  explicit MenuWorld(bool panelActive) {
    // The objects are linked by id: the Fading's PanelTweenStart of 1 resolves to the
    // PanelAnimation on object 1, and the button's target of 2 is the Fader.
    auto scene = nlohmann::json::parse(R"({"objects": [
      {"id": 1, "name": "Panel", "components": [
        {"type": "PanelAnimation", "startOpen": false, "openDuration": 0.2, "closeDuration": 0.2}]},
      {"id": 2, "name": "Fader", "components": [{"type": "Fading", "PanelTweenStart": 1}]},
      {"id": 3, "name": "Toggle", "components": [
        {"type": "Button", "onClick": [{"target": 2, "type": "Fading", "op": "FadeInOut"}]}]}]})");
    // Index 0 is the panel. The flag is set after parsing because the raw string cannot take in
    // the parameter.
    scene["objects"][0]["active"] = panelActive;
    engine().scenes().addScene("Menu", std::move(scene));
    ok = engine().openFirstScene("Menu");
    // On failure the pointers below stay null, so a test must check ok before it uses them.
    if (!ok) return;
    // A plain findByName is not enough here, since the panel's object may start hidden.
    panelObject = engine().findByNameIncludingInactive("Panel");
    panel = panelObject->getComponent<platform::PanelAnimation>();
    fading = engine().findByName("Fader")->getComponent<Fading>();
    button = engine().findByName("Toggle")->getComponent<platform::Button>();
  }
  platform::Engine& engine() { return run.engine(); }
  void frames(int n) { run.frames(n); }

  platform::tests::TestEngine run{{.types = &app::gameTypes(), .fps = 50}};
  bool ok = false;
  Object* panelObject = nullptr;
  platform::PanelAnimation* panel = nullptr;
  Fading* fading = nullptr;
  platform::Button* button = nullptr;
};

// Opening the scene only loads it; the panel is still closed until the first frame runs the
// Fading's start. The hidden case shows that opening also activates the panel's object.
TEST(Fading, TheSceneStartOpensAClosedPanel) {
  for (bool panelActive : {true, false}) {
    SCOPED_TRACE(panelActive ? "panel object shown" : "panel object hidden");
    MenuWorld w(panelActive);
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.fading->PanelTweenStart.get(), w.panel);
    EXPECT_FALSE(w.panel->isOpen());
    w.frames(1);
    // isOpen tells the state the panel is heading for and changes at once, while openness follows
    // over 0.2 s, or 10 frames. That is why the panel is open and animating at the same time here.
    EXPECT_TRUE(w.panel->isOpen());
    EXPECT_TRUE(w.panelObject->activeSelf());
    EXPECT_TRUE(w.panel->animating());
    w.frames(12);
    EXPECT_FALSE(w.panel->animating());
    EXPECT_FLOAT_EQ(w.panel->openness(), 1.0f);
  }
}

TEST(Fading, FadeInOutRightAfterTheStartClosesThePanelTheStartOpened) {
  MenuWorld w(true);
  ASSERT_TRUE(w.ok);
  w.frames(1);
  ASSERT_TRUE(w.panel->isOpen());
  // The panel is still opening at this point. The toggle goes by isOpen, so it turns the panel
  // round instead of waiting for it or opening it again.
  w.fading->FadeInOut();
  EXPECT_FALSE(w.panel->isOpen());
  // 15 frames are 0.3 s, longer than the 0.2 s closing; the object is hidden once that has run.
  w.frames(15);
  EXPECT_FALSE(w.panelObject->activeSelf()) << "closed and hidden";
}

TEST(Fading, EachButtonPressTogglesThePanelOnceMore) {
  MenuWorld w(false);
  ASSERT_TRUE(w.ok);
  // The scene start has already opened the panel, so the first press closes it and the expected
  // states run false, true, false.
  w.frames(15);
  ASSERT_TRUE(w.panelObject->activeSelf());
  for (bool openAfter : {false, true, false}) {
    SCOPED_TRACE(openAfter);
    w.button->click();
    EXPECT_EQ(w.panel->isOpen(), openAfter);
    // 0.3 s outlasts either animation, so each press finds the panel at rest, with openness at
    // exactly 0 or 1.
    w.frames(15);
    EXPECT_EQ(w.panelObject->activeSelf(), openAfter);
    EXPECT_FLOAT_EQ(w.panel->openness(), openAfter ? 1.0f : 0.0f);
  }
}

// Covers both users of the reference, the start in the first frames and the direct call, when
// PanelTweenStart was never set.
TEST(Fading, WithoutAPanelNothingHappens) {
  platform::tests::TestEngine run{{.types = &app::gameTypes(), .fps = 50}};
  auto& fading = run.engine().createObject("Fader").addComponent<Fading>();
  run.frames(2);
  fading.FadeInOut();
  run.frames(2);
  EXPECT_FALSE(fading.PanelTweenStart);
  EXPECT_TRUE(fading.enabled());
}

}  // namespace
}  // namespace props::tests
