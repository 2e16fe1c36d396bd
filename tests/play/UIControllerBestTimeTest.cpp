// The completion panel against the level's best: the run's time on the clock, the best time and the
// difference, and the new-best mark for a first finish or a faster run (a tie is no new best).
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/RunRecords.h"
#include "play/GameManagerScript.h"
#include "play/UIControllerFixture.h"

namespace play::tests {
namespace {

// These ids tie the scene together: each is written into a field of the screens controller and
// given to the object pushed further down, so both places must use the same number.
constexpr int RunTime = 60, BestTime = 61, NewBest = 62;

struct BestCase {
  const char* what;
  // Empty means no record is stored before the run, which is the first-finish case.
  std::optional<double> best;
  const char* bestLine;
  bool newBest;
};

class CompletionAgainstBest : public ::testing::TestWithParam<BestCase> {};

TEST_P(CompletionAgainstBest, ShowsTheRunsTimeTheBestAndMarksANewBest) {
  const BestCase& c = GetParam();
  platform::tests::TempDir dir;
  Game game(dir.path());
  // The key has to be the name the level is opened under below, or the panel would find no earlier
  // best.
  if (c.best) game.engine().service<common::RunRecords>().levels["4"].bestSeconds = *c.best;
  json scene = levelScene(0, false);
  for (json& o : scene["objects"]) {
    if (o["id"] == UI) {
      o["components"][0]["runTimeText"] = RunTime;
      o["components"][0]["bestTimeText"] = BestTime;
      o["components"][0]["newBestMark"] = NewBest;
    }
    if (o["id"] == Manager) o["components"][0]["allowTimer"] = true;
  }
  scene["objects"].push_back({{"id", RunTime}, {"name", "RunTime"}, {"parent", Complete}, {"components", {{{"type", "Text"}}}}});
  scene["objects"].push_back({{"id", BestTime}, {"name", "BestTime"}, {"parent", Complete}, {"components", {{{"type", "Text"}}}}});
  // The mark starts hidden, so it can only show if completing the level switches it on; the slower
  // and tied runs expect it still hidden.
  scene["objects"].push_back({{"id", NewBest}, {"name", "NewBest"}, {"parent", Complete}, {"active", false}, {"components", json::array()}});
  game.openLevel("4", scene);
  game.ui().HintOk();  // the briefing holds the clock until the level starts
  game.seconds(2.0);   // 2 s, 100 steps of the clock
  // Every expected difference counts from exactly 2 s, and the tie depends on equality, so the
  // test stops here if the clock reads anything else.
  ASSERT_DOUBLE_EQ(game.engine().findByType<GameManagerScript>()->clockRunSeconds(), 2.0);

  game.ui().LevelComlete();

  EXPECT_EQ(game.text("RunTime"), "Time 00:02.00");
  EXPECT_EQ(game.text("BestTime"), c.bestLine);
  EXPECT_EQ(game.shown("NewBest"), c.newBest);
}

// The difference is the run minus the stored best: 2.00 - 3.50 gives -1.50, and 2.00 - 61.07 gives
// -59.07. A beaten time is labelled "Old best", one that stands "Best", and a zero difference
// carries a plus sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionAgainstBest,
    ::testing::Values(BestCase{"FirstFinish", std::nullopt, "First finish of this level", true},
                      BestCase{"Faster", 3.5, "Old best 00:03.50  (-1.50 s)", true},
                      BestCase{"Slower", 1.25, "Best 00:01.25  (+0.75 s)", false},
                      BestCase{"Tie", 2.0, "Best 00:02.00  (+0.00 s)", false},
                      BestCase{"MinutesAndHundredths", 61.07, "Old best 01:01.07  (-59.07 s)", true}),
    [](const ::testing::TestParamInfo<BestCase>& info) { return std::string(info.param.what); });

TEST(RunRecordsClockText, ReadsMinutesSecondsAndHundredthsRoundedAndNeverNegative) {
  struct Case {
    double seconds;
    const char* text;
  };
  // 59.995 checks that rounding happens before the split into minutes: it becomes 60.00 and
  // carries over to 01:00.00 instead of reading 00:60.00. A negative time reads as zero.
  for (const Case& c : {Case{0, "00:00.00"}, Case{41.22, "00:41.22"}, Case{59.995, "01:00.00"}, Case{600.5, "10:00.50"},
                        Case{-3, "00:00.00"}})
    EXPECT_EQ(common::clockText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace play::tests
