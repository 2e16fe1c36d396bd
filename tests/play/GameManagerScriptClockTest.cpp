// The level clock: its display, the low-time warning at 00:22, the time-out at 00:00 and extra time.
#include "GameManagerScriptFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/Text.h"

namespace play::tests {
namespace {

class ClockTest : public LevelFixture {
protected:
  std::string clockText() { return named("TimerLabel").getComponent<platform::Text>()->text; }

  /// Runs frames until the display first reads `text`; false if it does not within `limit` frames.
  bool runUntilDisplay(const std::string& text, int limit) {
    for (int i = 0; i < limit; ++i) {
      frame();
      if (clockText() == text) return true;
    }
    return false;
  }

  void openWithClock(float seconds, bool explode = false) {
    Json doc = scene();
    manager(doc)["Level_clockTime"] = seconds;
    manager(doc)["allowTimer"] = true;
    manager(doc)["explode"] = explode;
    open(doc);
  }
};

TEST_F(ClockTest, TheWarningStartsWhenTheDisplayFirstReads0022) {
  openWithClock(30);
  ASSERT_TRUE(runUntilDisplay("00:23", 400));
  EXPECT_FALSE(active("TickSound"));
  EXPECT_FALSE(active("ExtraTime"));

  ASSERT_TRUE(runUntilDisplay("00:22", 60));
  EXPECT_TRUE(active("TickSound"));
  EXPECT_TRUE(named("TickSound").getComponent<platform::AudioSource>()->isPlaying());
  EXPECT_TRUE(active("ExtraTime"));

  // The player closes the offer; the warning does not bring it back within the same second.
  named("ExtraTime").setActive(false);
  frames(10);
  EXPECT_EQ(clockText(), "00:22");
  EXPECT_FALSE(active("ExtraTime"));
  ASSERT_TRUE(runUntilDisplay("00:21", 60));
  EXPECT_FALSE(active("ExtraTime"));
}

class TimeOutTest : public ClockTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TimeOutTest, At0000TheLevelFailsOnceWithTheExplosionWhenItIsSet) {
  const bool explode = GetParam();
  openWithClock(3, explode);
  ASSERT_TRUE(runUntilDisplay("00:01", 200));
  EXPECT_FALSE(gm().hasEnded());

  ASSERT_TRUE(runUntilDisplay("00:00", 60));
  EXPECT_TRUE(gm().hasEnded());
  EXPECT_FALSE(gm().allowTimer);
  EXPECT_FALSE(active("TickSound"));
  EXPECT_EQ(active("Explosion"), explode);
  // The follow camera lets go of the vehicle and keeps looking at it.
  auto* follow = named("FollowCam").getComponent<platform::VirtualCamera>();
  EXPECT_EQ(follow->Follow.get(), nullptr);
  EXPECT_EQ(follow->LookAt.get(), &named("Car0"));

  seconds(1.98);
  EXPECT_FALSE(active("FailedPanel"));
  seconds(0.02);
  EXPECT_TRUE(active("FailedPanel"));
  EXPECT_FALSE(active("CompletePanel"));

  // The explosion is shown once: a clock run out again shows nothing more.
  engine().time().setTimeScale(1);
  named("Explosion").setActive(false);
  gm().allowTimer = true;
  frames(5);
  EXPECT_FALSE(active("Explosion"));
  EXPECT_FALSE(gm().allowTimer);
}

INSTANTIATE_TEST_SUITE_P(Explode, TimeOutTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("WithExplosion") : std::string("Plain"); });

TEST_F(ClockTest, ExtraTimeShowsAtOnceHidesTheWarningAndReArmsIt) {
  openWithClock(30);
  ASSERT_TRUE(runUntilDisplay("00:15", 1000));
  ASSERT_TRUE(active("TickSound"));
  ASSERT_TRUE(active("ExtraTime"));

  gm().UpdateTime(30);
  EXPECT_EQ(clockText(), "00:45");
  EXPECT_FALSE(active("TickSound"));
  EXPECT_FALSE(active("ExtraTime"));

  ASSERT_TRUE(runUntilDisplay("00:23", 1200));
  EXPECT_FALSE(active("TickSound"));
  ASSERT_TRUE(runUntilDisplay("00:22", 60));
  EXPECT_TRUE(active("TickSound"));
  EXPECT_TRUE(active("ExtraTime"));
}

struct DisplayCase {
  const char* name;
  float seconds;
  const char* shown;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class ClockDisplayTest : public ClockTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(ClockDisplayTest, ShowsMinutesAndSecondsWithAtLeastTwoDigits) {
  open();  // the clock does not run
  gm().Level_clockTime = 0;
  gm().UpdateTime(GetParam().seconds);
  EXPECT_EQ(clockText(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Times, ClockDisplayTest,
                         ::testing::Values(DisplayCase{"Fraction", 83.4f, "01:23"}, DisplayCase{"TenMinutes", 600, "10:00"},
                                           DisplayCase{"HundredMinutes", 6000, "100:00"},
                                           DisplayCase{"UnderASecond", 0.9f, "00:00"},
                                           // Beyond the int range the display holds at its end.
                                           DisplayCase{"Huge", 1e12f, "35791394:07"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockTest, APausedGameStopsTheClock) {
  openWithClock(30);
  frames(50);
  const float left = gm().Level_clockTime;
  engine().time().setTimeScale(0);
  frames(100);
  EXPECT_EQ(gm().Level_clockTime, left);
}

}  // namespace
}  // namespace play::tests
