// What the level screens tell the player: the completion panel's coins and unlocked level, the
// failure panel's reason and revive line, the briefing that holds the clock until the level starts,
// a flip counter only where flips count, the drift label once there are points, and the sounds of
// coins, of winning and of losing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "play/GameManagerScript.h"
#include "play/UIControllerFixture.h"

namespace play::tests {
namespace {

// Gives the source on the UIController object, whose last one-shot and one-shot count show which
// sound was played. The reference is valid only while that scene stays loaded.
const platform::AudioSource& uiSound(Game& game) { return *game.object("UIController").getComponent<platform::AudioSource>(); }

TEST(UIControllerOutcome, TheCompletionPanelShowsTheCoinsPaidAndTheLevelUnlockedOnlyWhenOneOpens) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  // The stored count equals the scene's number, so completing level 4 opens level 5. The second
  // completion then finds 5 stored, which is above 4, and the unlock line is emptied.
  game.engine().prefs().setInt("LevelsUnlocked", 4);
  game.openLevel("4");
  game.ui().LevelComlete();
  EXPECT_EQ(game.text("Reward"), "+100");
  EXPECT_EQ(game.text("Unlocked"), "Level 5 unlocked");
  EXPECT_EQ(uiSound(game).lastOneShot(), "complete");
  // Completing it again pays again but opens nothing new.
  game.ui().LevelComlete();
  EXPECT_EQ(game.text("Reward"), "+100");
  EXPECT_EQ(game.text("Unlocked"), "");
  // No balance was stored, so the count starts at 0 and two completions make 100 + 100 = 200.
  EXPECT_EQ(game.coins(), 200);
}

TEST(UIControllerOutcome, TheFailurePanelSaysWhatEndedTheLevelAndWhetherARevivesWaits) {
  struct Case {
    const char* reason;
    bool checkpoint;
    const char* title;
    const char* line;
  };
  // "Out of fuel" has no explanation of its own, so its text is the revive line alone with no line
  // break before it. The last row has no reason at all and gets the general title with an empty
  // text.
  const Case cases[] = {
      {"Time's up", false, "Time's up", "The clock ran out before you reached the flag."},
      {"Crashed", true, "Crashed", "Your vehicle hit the ground the wrong way up, or too hard.\nRevive at the last checkpoint."},
      {"Wrong runway", false, "Wrong runway", "That airfield is closed: land where the orders say."},
      {"Wrecked", false, "Wrecked", "Your vehicle took too much damage."},
      {"Not enough flips", false, "Not enough flips", "You reached the flag with 1 of 3 flips."},
      {"In the water", false, "In the water", "Your vehicle went into the water."},
      {"Ran someone over", false, "Ran someone over", "Mind the people on the road."},
      {"Out of fuel", true, "Out of fuel", "Revive at the last checkpoint."},
      {"", false, "Level failed", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Each case has its own folder and engine, so the static checkpoint name and the stored values
    // of one case cannot reach the next.
    platform::tests::TempDir dir;
    Game game(dir.path());
    game.openLevel("2");
    auto& gm = *game.engine().findByType<GameManagerScript>();
    // A non-empty name is what marks a reached checkpoint. It decides both the revive line in the
    // text and whether the button is shown.
    GameManagerScript::statics(game.engine()).checkpointname = c.checkpoint ? "Checkpoint1" : "";
    // With the scene's default of 3 flips this gives the "1 of 3 flips" in the table.
    gm.StuntCompleted = 1;
    // An empty reason tests as false here, and the failure sequence is started directly so that no
    // reason is ever recorded.
    if (*c.reason) gm.FailLevel(c.reason);
    else gm.startSequence("LevelFailed");
    // The level opens with time stopped behind its briefing, so time is set running by hand for
    // waits in scaled time to pass.
    game.engine().time().setTimeScale(1);
    game.seconds(2.2);
    ASSERT_TRUE(game.shown("LevelFailedP"));
    EXPECT_EQ(game.text("FailTitle"), c.title);
    EXPECT_EQ(game.text("Reason"), c.line);
    EXPECT_EQ(game.shown("Revive"), c.checkpoint);
    EXPECT_EQ(uiSound(game).lastOneShot(), "fail");
  }
}

TEST(UIControllerOutcome, TheBriefingHoldsTheClockUntilTheLevelStarts) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  json scene = levelScene();
  // Counts back from the end of the list, where the car is last and the controller comes just
  // before it. Component 0 is its GameManagerScript.
  scene["objects"][scene["objects"].size() - 2]["components"][0]["allowTimer"] = true;  // the controller
  game.openLevel("3", scene);
  auto& gm = *game.engine().findByType<GameManagerScript>();
  EXPECT_EQ(game.engine().time().timeScale(), 0.0);
  // These are 180 frames at time scale 0: real time passes, but a clock that counts scaled time
  // must not move.
  game.seconds(3);
  EXPECT_FLOAT_EQ(gm.Level_clockTime, 120.0f) << "the clock stands while the briefing is read";
  game.ui().HintOk();
  EXPECT_EQ(game.engine().time().timeScale(), 1.0);
  EXPECT_FALSE(game.shown("briefPanel"));
  // These are 18 frames. The tutorial stops time about half a second after the start, so a longer
  // run would mix its pause into what is measured.
  game.seconds(0.3);  // before the tutorial stops time
  EXPECT_LT(gm.Level_clockTime, 120.0f);
}

TEST(UIControllerOutcome, ALevelWithoutFlipsHidesTheCounterAndKeepsItsBriefing) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  json scene = levelScene(0);
  // The wording is set in the scene because a level with flips replaces it with its own sentence,
  // while a level with 0 flips must leave it alone.
  for (json& o : scene["objects"])
    if (o["name"] == "Summary") o["components"][0]["text"] = "Drive to the flag.";
  game.openLevel("1", scene);
  EXPECT_FALSE(game.shown("TotalStunts"));
  EXPECT_EQ(game.text("Summary"), "Drive to the flag.");

  // A second engine with its own folder gives the opposite case, with 2 flips required, and shares
  // nothing with the first.
  platform::tests::TempDir other;
  Game stunts(other.path());
  stunts.openLevel("StuntArena", levelScene(2));
  EXPECT_TRUE(stunts.shown("TotalStunts"));
  EXPECT_EQ(stunts.text("TotalStunts"), "0/2");
}

TEST(UIControllerOutcome, CoinsSoundAsTheyArePaidAndTheDriftLabelAppearsWithItsFirstPoint) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("2");
  game.object("Drift").setActive(false);  // as the level's HUD starts it
  game.ui().UpdateDriftPoints();
  EXPECT_TRUE(game.shown("Drift"));
  EXPECT_EQ(game.text("Drift"), "+1");
  // The count is compared with its value just before the award, so sounds played earlier in the
  // level do not matter.
  const int before = uiSound(game).oneShotCount();
  game.ui().GiveCoins(50);
  EXPECT_EQ(uiSound(game).oneShotCount(), before + 1);
  EXPECT_EQ(uiSound(game).lastOneShot(), "coin");
}

}  // namespace
}  // namespace play::tests
