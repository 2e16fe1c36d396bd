// How a level ends: the first end event wins, the stunt gate, the last kill and the crash flag, and
// the reason each way of failing gives the failure panel.
#include "GameManagerScriptFixture.h"

#include <functional>
#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/vehicles/DrivingCamera.h"

namespace play::tests {
namespace {

// Ends a level through the controller's various entry points and checks which screen appears,
// when, and with what reason. Goal, crash flag, clock, kills and FailLevel all lead to a sequence
// that waits before showing its panel, and the first end normally shuts out later ones; a crash
// while the last kill waits is the exception. Frames last 1/50 s, so the timing tests look one
// frame before the due moment and again on it. The waits run on scaled game time, so a test that
// goes on after a panel sets the time scale to 1 first.
class EndTest : public LevelFixture {
protected:
  void goal() { gm().startSequence("LevelComplete"); }
  void crash() { gm().cr->crashed = true; }
  platform::VirtualCamera& followCam() { return *named("FollowCam").getComponent<platform::VirtualCamera>(); }
};

TEST_F(EndTest, AGoalAndACrashInTheSameSecondShowOnlyTheGoalsScreenAfterItsWait) {
  open();
  goal();
  frames(20);
  crash();
  frame();  // the crash check starts the failure sequence, which finds the level ended
  // The crash check latches this flag even though the level has already ended; it is the sequence
  // it starts that backs out.
  EXPECT_TRUE(gm().failedcall);
  EXPECT_EQ(followCam().Follow.get(), &named("Car0"));  // the failure sequence did not act

  // The goal's wait is 2 s, or 100 frames. 20 + 1 frames have passed and 1.56 s adds 78, which
  // makes 99; the next 0.02 s is the hundredth and shows the panel.
  seconds(1.56);
  EXPECT_FALSE(active("CompletePanel"));
  seconds(0.02);
  EXPECT_TRUE(active("CompletePanel"));
  EXPECT_FALSE(active("FailedPanel"));
  EXPECT_EQ(logged("UiComplete"), 1);
  // Only the failure sequence clears the crash flag.
  EXPECT_TRUE(gm().cr->crashed);
}

TEST_F(EndTest, ACrashBeforeTheGoalShowsTheFailureScreenAndClearsTheFlag) {
  open();
  crash();
  frame();
  EXPECT_TRUE(gm().hasEnded());
  EXPECT_EQ(followCam().Follow.get(), nullptr);
  frames(10);
  // Comes 0.2 s into the failure's wait and must neither replace the failure nor restart its wait.
  // After the crash frame, 10 + 89 frames make 99, and one more completes the 2 s.
  goal();

  seconds(1.78);
  EXPECT_FALSE(active("FailedPanel"));
  seconds(0.02);
  EXPECT_TRUE(active("FailedPanel"));
  EXPECT_FALSE(active("CompletePanel"));
  EXPECT_FALSE(gm().cr->crashed);
  EXPECT_EQ(logged("UiComplete"), 0);
}

TEST_F(EndTest, TheCrashFlagStartsTheFailureOnlyOnce) {
  open();
  crash();
  frame();
  seconds(2);
  ASSERT_TRUE(active("FailedPanel"));
  ASSERT_FALSE(gm().cr->crashed);
  // Hidden by hand so that a second failure would be seen to bring it back. The time scale is set
  // to 1 for the same reason: with game time stopped, the panel would stay away whatever the flag
  // did.
  named("FailedPanel").setActive(false);
  engine().time().setTimeScale(1);

  crash();  // set again after the screen cleared it
  seconds(3);
  EXPECT_FALSE(active("FailedPanel"));
  // The flag is still set because no second failure sequence ran to clear it.
  EXPECT_TRUE(gm().cr->crashed);
}

struct FailCase {
  const char* end;
  // Run once on an opened level. It may end the level at once or just set state that the
  // controller notices in the next frame.
  std::function<void(GameManagerScript&)> fail;
  const char* reason;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.end; }

class FailReasonTest : public EndTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailReasonTest, GivesTheFailurePanelItsReasonAndASecondEndChangesNothing) {
  open();
  GetParam().fail(gm());
  // Gives the controller a frame to notice the crash flag or the clock. Without it, the FailLevel
  // call below would be the first end and its reason would win.
  frame();
  gm().FailLevel("Too late");
  seconds(2.1);
  EXPECT_TRUE(active("FailedPanel"));
  EXPECT_EQ(gm().failureReason(), GetParam().reason);
}

// No name generator is passed because these descriptions contain spaces and an apostrophe, which
// test names may not. The cases are numbered instead, and PrintTo supplies the description.
INSTANTIATE_TEST_SUITE_P(
    EachWayToFail, FailReasonTest,
    ::testing::Values(FailCase{"the crash flag", [](GameManagerScript& gm) { gm.cr->crashed = true; }, "Crashed"},
                      FailCase{"the clock at zero",
                               [](GameManagerScript& gm) {
                                 // Under one second the display already reads 00:00, so the clock
                                 // runs out in the very next frame, ahead of the "Too late" call.
                                 gm.Level_clockTime = 0.5f;
                                 gm.allowTimer = true;
                               },
                               "Time's up"},
                      FailCase{"the goal with a flip short",
                               [](GameManagerScript& gm) {
                                 gm.TotalStunt = 2;
                                 gm.StuntCompleted = 1;
                                 gm.startSequence("LevelComplete");
                               },
                               "Not enough flips"},
                      FailCase{"a mission trigger's own reason", [](GameManagerScript& gm) { gm.FailLevel("Fell in the water"); },
                               "Fell in the water"},
                      FailCase{"a scene event without a reason", [](GameManagerScript& gm) { gm.startSequence("LevelFailed"); }, ""}));

struct HideCase {
  const char* sequence;
  const char* hidden;
  const char* kept;
};

void PrintTo(const HideCase& c, std::ostream* os) { *os << c.sequence; }

class EndHidesTest : public EndTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(EndHidesTest, AfterItsScreenTheEndHidesItsNamedObject) {
  Json doc = scene();
  // No field of the controller refers to these two objects, so the end has to find them by name.
  // Their ids must stay clear of the fixture's 1 to 18.
  doc["objects"].push_back(object(50, "TimerTick"));
  doc["objects"].push_back(object(51, "FailedText"));
  open(doc);
  gm().startSequence(GetParam().sequence);
  seconds(1.98);
  EXPECT_TRUE(active(GetParam().hidden));
  seconds(0.02);
  EXPECT_FALSE(active(GetParam().hidden));
  EXPECT_TRUE(active(GetParam().kept));
}

INSTANTIATE_TEST_SUITE_P(Sequences, EndHidesTest,
                         ::testing::Values(HideCase{"LevelComplete", "TimerTick", "FailedText"},
                                           HideCase{"LevelFailed", "FailedText", "TimerTick"}),
                         [](const auto& info) { return std::string(info.param.sequence); });

// The expected count is the flips made, capped at the total.
struct StuntCase {
  const char* name;
  int total;
  int flips;
  int counted;
  const char* screen;
};

void PrintTo(const StuntCase& c, std::ostream* os) { *os << c.name; }

class StuntGateTest : public EndTest, public ::testing::WithParamInterface<StuntCase> {};

TEST_P(StuntGateTest, TheGoalShowsCompletionOnlyWithEveryRequiredFlip) {
  const StuntCase& c = GetParam();
  Json doc = scene();
  manager(doc)["TotalStunt"] = c.total;
  open(doc);
  for (int i = 0; i < c.flips; ++i) gm().StuntSuccessful();

  EXPECT_EQ(gm().StuntCompleted, c.counted);
  // The statics copy must keep step with the level's count, since a revive restores the flips from
  // it.
  EXPECT_EQ(statics().StuntForCheckPoint, c.counted);
  EXPECT_EQ(active("StuntBanner"), c.counted > 0);
  EXPECT_EQ(named("FlipCounter").getComponent<platform::Text>()->text,
            std::to_string(c.counted) + "/" + std::to_string(c.total));

  goal();
  seconds(2);
  EXPECT_TRUE(active(c.screen));
  EXPECT_FALSE(active(std::string(c.screen) == "CompletePanel" ? "FailedPanel" : "CompletePanel"));
}

// With a total of 3, a fourth flip leaves the counter at 3/3 and the goal completes, while two
// flips give 2/3 and the goal fails. With a total of 0, a flip is not counted and shows no banner,
// and 0/0 already meets the goal.
INSTANTIATE_TEST_SUITE_P(Flips, StuntGateTest,
                         ::testing::Values(StuntCase{"AllFlips", 3, 3, 3, "CompletePanel"},
                                           StuntCase{"AFlipPastTheTotalChangesNothing", 3, 4, 3, "CompletePanel"},
                                           StuntCase{"TooFewFlips", 3, 2, 2, "FailedPanel"},
                                           StuntCase{"NoStuntLevel", 0, 1, 0, "CompletePanel"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KillCase {
  const char* name;
  bool cameraActive;
  int mode;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class LastKillTest : public EndTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(LastKillTest, TheFourthOfFourKillsCompletesAfterSixSecondsAndAFifthDoesNothing) {
  Json doc = scene();
  manager(doc)["Total_Enemies"] = 4;
  manager(doc)["CameraActive"] = GetParam().cameraActive;
  open(doc);
  auto* camera = named("DriveCam").getComponent<platform::DrivingCamera>();

  for (int i = 0; i < 3; ++i) gm().IncreamentEnemies();
  EXPECT_FALSE(gm().hasEnded());
  EXPECT_EQ(logged("CallComplete"), 0);

  gm().IncreamentEnemies();
  EXPECT_EQ(logged("CallComplete"), 1);
  EXPECT_TRUE(gm().hasEnded());
  EXPECT_EQ(camera->mode(), GetParam().mode);

  seconds(1);
  gm().IncreamentEnemies();
  // The kill count itself is not capped, so it passes the total of 4 while the completion is still
  // called once.
  EXPECT_EQ(gm().EnemiesKilled, 5);
  EXPECT_EQ(logged("CallComplete"), 1);

  // 1 s and 4.98 s make 299 frames, and the next one completes the 6 s. Had the fifth kill
  // restarted the wait, the panel would come a second later.
  seconds(4.98);
  EXPECT_FALSE(active("CompletePanel"));
  seconds(0.02);
  EXPECT_TRUE(active("CompletePanel"));
  EXPECT_EQ(logged("UiComplete"), 1);
}

INSTANTIATE_TEST_SUITE_P(Camera, LastKillTest,
                         ::testing::Values(KillCase{"Cinematic", true, platform::DrivingCamera::cinematicMode},
                                           KillCase{"CameraHitByExplosive", false, platform::DrivingCamera::chaseMode}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LostCase {
  const char* name;
  bool lastKill;  // the level ends by its last kill, else at the goal
  bool crashes;   // the player crashes one second into the wait
  const char* screen;
};

void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class LostDuringEndTest : public EndTest, public ::testing::WithParamInterface<LostCase> {};

// The last kill waits six seconds before the completion screen; a player who dies in that time (in
// the same blast as the enemy, or driving on into a barrel) has not won. Past the goal, the flag
// has been reached and stands.
TEST_P(LostDuringEndTest, APlayerLostWhileTheLastKillWaitsFailsTheLevel) {
  const LostCase& c = GetParam();
  Json doc = scene();
  manager(doc)["Total_Enemies"] = 1;
  open(doc);
  if (c.lastKill) gm().IncreamentEnemies();
  else goal();
  seconds(1);
  if (c.crashes) crash();
  // Brings the total to 6.5 s, past the six-second wait of the last kill as well as the two-second
  // wait of the goal.
  seconds(5.5);
  EXPECT_TRUE(active(c.screen));
  EXPECT_FALSE(active(std::string(c.screen) == "CompletePanel" ? "FailedPanel" : "CompletePanel"));
  EXPECT_EQ(logged("UiComplete"), std::string(c.screen) == "CompletePanel" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, LostDuringEndTest,
                         ::testing::Values(LostCase{"LastKillSurvived", true, false, "CompletePanel"},
                                           LostCase{"CrashedAfterTheLastKill", true, true, "FailedPanel"},
                                           LostCase{"CrashedPastTheGoal", false, true, "CompletePanel"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndTest, AWaitingEndStandsStillWhileTheGameIsPaused) {
  open();
  goal();
  seconds(1);
  engine().time().setTimeScale(0);
  // The helper counts frames, so 250 frames pass here with no game time. The wait then needs the
  // 50 frames before the pause and the 50 after it to reach 2 s.
  seconds(5);
  EXPECT_FALSE(active("CompletePanel"));
  engine().time().setTimeScale(1);
  seconds(1);
  EXPECT_TRUE(active("CompletePanel"));
}

}  // namespace
}  // namespace play::tests
