// The level screens as the writer of progress: unlocking on completion, the level reward, coin
// awards and drift payouts, and the coin balance held at the largest int.
#include <climits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "play/UIControllerFixture.h"

namespace play::tests {
namespace {

// One row of the unlock table: the scene to complete, the stored count before and after, and the
// log line that goes with a change.
struct UnlockCase {
  const char* scene;
  std::optional<int> unlockedBefore;  // nullopt: the key is missing
  int unlockedAfter;
  const char* logLine;  // the unlock's log line, or "" when none is expected
};

class UnlockOnCompletion : public ::testing::TestWithParam<UnlockCase> {};

// Taken together, the rows say that completing level n stores n + 1 when n is not below the stored
// count, and that the count does not go past 9.
TEST_P(UnlockOnCompletion, StoresTheNextLevelOnlyForTheHighestUnlockedLevelUpToNine) {
  const UnlockCase& c = GetParam();
  platform::tests::TempDir dir;
  Game game(dir.path());
  // For the missing-key row nothing is written, so the controller's own default for the key is
  // what gets tested.
  if (c.unlockedBefore) game.engine().prefs().setInt("LevelsUnlocked", *c.unlockedBefore);
  // A balance of 40 shows that the reward is added and does not replace what was there: 40 + 100 =
  // 140.
  game.engine().prefs().setInt("GetCoins", 40);
  game.openLevel(c.scene);

  game.ui().LevelComlete();

  // The default of -1 matches no row, so a key that was never written cannot pass as a correct
  // count.
  EXPECT_EQ(game.engine().prefs().getInt("LevelsUnlocked", -1), c.unlockedAfter);
  EXPECT_EQ(game.coins(), 140) << "every completion pays 100, replays included";
  int unlockLines = 0;
  // `rfind` with position 0 can match only at the start of the line, which makes it a prefix test.
  // The matches are counted, so an unlock logged twice fails too.
  for (const auto& line : game.log)
    if (line.rfind("Levels after 10 ", 0) == 0) ++unlockLines;
  if (*c.logLine) {
    EXPECT_TRUE(game.logged(c.logLine));
    EXPECT_EQ(unlockLines, 1);
  } else {
    EXPECT_EQ(unlockLines, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, UnlockOnCompletion,
    ::testing::Values(UnlockCase{"3", 3, 4, "Levels after 10 4"},   // the highest unlocked level
                      UnlockCase{"4", 4, 5, "Levels after 10 5"},
                      UnlockCase{"2", 4, 4, ""},                    // a replay changes nothing
                      UnlockCase{"8", 8, 9, "Levels after 10 9"},   // 8 unlocked: still unlocks
                      UnlockCase{"9", 9, 9, ""},                    // 9 unlocked: play stops here
                      UnlockCase{"10", 10, 10, ""},
                      UnlockCase{"1", std::nullopt, 2, "Levels after 10 2"},  // missing key reads 0
                      UnlockCase{"5", 3, 6, "Levels after 10 6"}),  // a level above the count
    [](const auto& info) {
      // Joins the scene and the stored count, giving names such as Scene3_At3 and
      // Scene1_AtMissing. GoogleTest needs them unique and made of letters, digits and
      // underscores.
      std::string name = std::string("Scene") + info.param.scene + "_At";
      name += info.param.unlockedBefore ? std::to_string(*info.param.unlockedBefore) : "Missing";
      return name;
    });

class NonNumericScene : public ::testing::TestWithParam<const char*> {};

TEST_P(NonNumericScene, CompletesAndPaysButUnlocksNothingWithOneLogLine) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  // The stored 3 makes this strict. A number reader that ignored the tail of "3a" or the blank in
  // " 3" would see level 3 and unlock level 4.
  game.engine().prefs().setInt("LevelsUnlocked", 3);
  game.openLevel(GetParam());

  game.ui().LevelComlete();

  EXPECT_EQ(game.engine().prefs().getInt("LevelsUnlocked", -1), 3);
  // The reward does not depend on the scene's name: a level without a number still pays 100.
  EXPECT_EQ(game.coins(), 100);
  EXPECT_TRUE(game.shown("LevelCompleteP"));
  int notices = 0;
  // Searches for a fragment, since only that part of the line is fixed here, and counts the hits
  // so that a repeated notice fails.
  for (const auto& line : game.log)
    if (line.find("is not a numbered level") != std::string::npos) ++notices;
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(game.logged("Levels after 10 4"));
}

// Names that are not a whole decimal number: letters, a number with a tail, a sign-free blank, and
// digits beyond the int range.
INSTANTIATE_TEST_SUITE_P(Names, NonNumericScene,
                         ::testing::Values("StuntArena", "3a", " 3", "99999999999"),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(UIControllerProgress, CompletingTheSameLevelTwiceUnlocksOnceAndPaysTwice) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.engine().prefs().setInt("LevelsUnlocked", 4);
  game.openLevel("4");
  game.ui().LevelComlete();
  // The restart puts a fresh scene between the two completions, so what stops the second unlock is
  // the stored count of 5 and not something the first controller remembered. Two frames are
  // needed, one to load and one to start.
  game.ui().Restart();
  game.frame(2);
  game.ui().LevelComlete();

  EXPECT_EQ(game.engine().prefs().getInt("LevelsUnlocked", -1), 5);
  EXPECT_EQ(game.coins(), 200);
}

TEST(UIControllerProgress, TheFailurePanelChangesNoStoredValue) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.engine().prefs().setInt("LevelsUnlocked", 3);
  game.engine().prefs().setInt("GetCoins", 70);
  game.openLevel("3");

  // Both values are set beforehand, and a few frames pass afterwards so that a write made later
  // than the call would show as well.
  game.ui().LevelFailed();
  game.frame(3);

  EXPECT_EQ(game.engine().prefs().getInt("LevelsUnlocked", -1), 3);
  EXPECT_EQ(game.coins(), 70);
}

// Every way coins are added stops at the largest int instead of wrapping to a negative balance.
struct SaturationCase {
  const char* name;
  int before;
  // A plain function pointer is enough because the lambdas in the table capture nothing and get
  // the game as an argument.
  void (*award)(Game&);
  int after;
};

class CoinBalanceAtTheTop : public ::testing::TestWithParam<SaturationCase> {};

TEST_P(CoinBalanceAtTheTop, StopsAtTheLargestInt) {
  const SaturationCase& c = GetParam();
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.engine().prefs().setInt("GetCoins", c.before);
  game.openLevel("2");

  // The award runs after the level is open, through the same public methods the game calls, so the
  // limit is checked where the balance is written.
  c.award(game);

  EXPECT_EQ(game.coins(), c.after);
}

// The rows sit around the limit. INT_MAX - 100 plus 100 lands on it exactly, while INT_MAX - 50
// plus 100, 1 plus INT_MAX, and INT_MAX - 999 plus 1000 would all pass it.
INSTANTIATE_TEST_SUITE_P(
    Awards, CoinBalanceAtTheTop,
    ::testing::Values(
        SaturationCase{"Completion", INT_MAX - 50, [](Game& g) { g.ui().LevelComlete(); }, INT_MAX},
        SaturationCase{"CompletionBelowTheTop", INT_MAX - 100, [](Game& g) { g.ui().LevelComlete(); }, INT_MAX},
        SaturationCase{"GiveCoins", INT_MAX - 10, [](Game& g) { g.ui().GiveCoins(500); }, INT_MAX},
        SaturationCase{"GiveCoinsHuge", 1, [](Game& g) { g.ui().GiveCoins(INT_MAX); }, INT_MAX},
        SaturationCase{"DriftPayout", INT_MAX - 999,
                       [](Game& g) {
                         // Drift points pay nothing until the thousandth, so it takes exactly 1000
                         // calls to cause the one payout.
                         for (int i = 0; i < 1000; ++i) g.ui().UpdateDriftPoints();
                       },
                       INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UIControllerProgress, GiveCoinsShowsTheAwardAndTheNewBalanceAndHidesTheNoticeFiveScaledSecondsLater) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.engine().prefs().setInt("GetCoins", 120);
  game.openLevel("2", levelScene(3, false));  // no tutorial to stop time on its own
  // Starting the level sets time running. Without it the notice's wait, which is in scaled time,
  // would not count down.
  game.ui().StartLevel();

  game.ui().GiveCoins(50);

  EXPECT_EQ(game.coins(), 170);
  EXPECT_EQ(game.text("Amount"), "50");
  EXPECT_EQ(game.text("Coins"), "170");
  EXPECT_TRUE(game.shown("ShowCoins"));

  // A pause in between holds the notice up: its wait is in scaled time.
  game.seconds(2);
  game.ui().PauseGame();
  game.seconds(10);
  EXPECT_TRUE(game.shown("ShowCoins"));
  game.ui().ResumeGame();
  game.seconds(2.9);
  EXPECT_TRUE(game.shown("ShowCoins"));
  game.seconds(0.2);
  EXPECT_FALSE(game.shown("ShowCoins"));
}

TEST(UIControllerProgress, TheCoinTextKeepsWhatTheSceneGivesItUntilTheFirstAward) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.engine().prefs().setInt("GetCoins", 900);
  game.openLevel("2");
  game.ui().LevelComlete();
  // The completion has already paid 100, but the label is refreshed only by an award or by
  // UpdateCoins, which then shows 900 + 100 = 1000.
  EXPECT_EQ(game.text("Coins"), "scene coins");
  game.ui().UpdateCoins();
  EXPECT_EQ(game.text("Coins"), "1000");
}

TEST(UIControllerProgress, TheThousandthDriftPointPaysAThousandCoinsAndTheCountStartsAgain) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.engine().prefs().setInt("GetCoins", 5);
  game.openLevel("2");

  // Stops one point short of the payout, so that the next call is the thousandth.
  for (int i = 0; i < 999; ++i) game.ui().UpdateDriftPoints();
  EXPECT_EQ(game.text("Drift"), "+999");
  EXPECT_EQ(game.coins(), 5) << "points below 1000 are not stored";
  EXPECT_EQ(game.text("Coins"), "scene coins");

  game.ui().UpdateDriftPoints();
  // The label still shows the full thousand when the payout is made. The new count shows only with
  // the following point, as "+1".
  EXPECT_EQ(game.text("Drift"), "+1000");
  EXPECT_EQ(game.coins(), 1005);
  EXPECT_EQ(game.text("Coins"), "1005");

  game.ui().UpdateDriftPoints();
  EXPECT_EQ(game.text("Drift"), "+1");
  EXPECT_EQ(game.coins(), 1005);
}

TEST(UIControllerProgress, DriftPointsBelowAThousandAreLostWithTheScene) {
  platform::tests::TempDir dir;
  Game game(dir.path());
  game.openLevel("2");
  // Two runs of 600 would make 1200 if the points survived the reload, and 1000 coins would be
  // paid. A label of "+600" and a balance of 0 show that the count began again.
  for (int i = 0; i < 600; ++i) game.ui().UpdateDriftPoints();
  game.ui().Restart();
  game.frame(2);
  for (int i = 0; i < 600; ++i) game.ui().UpdateDriftPoints();
  EXPECT_EQ(game.text("Drift"), "+600");
  EXPECT_EQ(game.coins(), 0);
}

}  // namespace
}  // namespace play::tests
