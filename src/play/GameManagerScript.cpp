/*
 * Runs a level from the choice of vehicle to its win or loss. Enabling picks the vehicle and aims
 * the cameras at it; the physics step then watches for a crash and runs the clock. Each way to end
 * the level is a sequence that waits before it tells the UI, and the first to set `ended` wins.
 * The exception is a completion that still needs its vehicle, which a failure can turn into a loss
 * while it waits. The vehicle choice and the checkpoint record live in the engine's Statics rather
 * than in this object.
 */
#include "play/GameManagerScript.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "common/CrashFlag.h"
#include "platform/anim/Animator.h"
#include "platform/camera/FollowCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicles/BicycleInputHub.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/MotorbikeCamera.h"
#include "platform/vehicles/MotorbikeController.h"
#include "play/UIController.h"

namespace play {

using platform::Object;
using platform::Vec3;

namespace {

// An unset reference, or one whose object is gone, is skipped, so callers can pass optional scene
// objects unchecked.
void setActive(const platform::Ref<Object>& o, bool active) {
  if (Object* obj = o.get()) obj->setActive(active);
}

/// Deactivates the active object called `name`, if there is one.
void hideActiveNamed(platform::Engine& engine, std::string_view name) {
  if (name.empty()) return;
  if (Object* o = engine.findByName(name)) o->setActive(false);
}

/// Whole seconds left, truncated toward zero; a clock beyond the int range reads as its end of it.
int wholeSeconds(float clock) {
  // Converting NaN or an out-of-range float to int is undefined behaviour, so these cases are
  // answered before the cast. The int maximum rounds up to 2147483648 as a float, which is why the
  // comparison includes equality.
  if (std::isnan(clock)) return 0;
  const float t = std::trunc(clock);
  if (t >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (t <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

}  // namespace

void GameManagerScript::onEnable() {
  Statics& s = statics(engine());

  // The menu keeps the index within the level's vehicles; a level with fewer vehicles than the
  // carousel must still start, so an index it does not have falls back to its first vehicle.
  // A mission's vehicles take turns in their own order; the menu's choice is not one of them.
  const int wanted = missionVehicles ? currentPickup : s.CurrentCar_active;
  // Index 0 stands unless the wanted one is in range. The sign is tested before the conversion to
  // an unsigned type, where a negative index would turn into a huge one.
  std::size_t chosen = 0;
  if (wanted >= 0 && static_cast<std::size_t>(wanted) < Vehicles.size()) {
    chosen = static_cast<std::size_t>(wanted);
  } else if (Vehicles.empty()) {
    engine().log().write("GameManagerScript: this level has no Vehicles; no vehicle is driven");
  } else {
    engine().log().write(fmt::format("{} {} is not one of the {} vehicles of this level; using vehicle 0",
                                     missionVehicles ? "currentPickup" : "CurrentCar_active", wanted, Vehicles.size()));
  }
  // With no vehicles at all this is an empty reference, which the code below tests for before use.
  Vehicle = chosen < Vehicles.size() ? Vehicles[chosen] : platform::Ref<Object>();

  // The chosen vehicle is activated after this loop, so it ends up active even if the list holds
  // it twice.
  for (std::size_t i = 0; i < Vehicles.size(); ++i)
    if (i != chosen) setActive(Vehicles[i], false);

  cr = nullptr;
  if (Object* v = Vehicle.get()) {
    cr = v->getComponent<common::CrashFlag>();
    v->setActive(true);
  }

  if (platform::VirtualCamera* c = CarVirtualCamera.get()) {
    c->LookAt = Vehicle;
    c->Follow = Vehicle;
  }
  // This camera gets only a look-at target and is not told to follow the vehicle.
  if (platform::VirtualCamera* c = CompleteVirtualCamera.get()) c->LookAt = Vehicle;
  if (platform::VirtualCamera* c = SideposeCamera.get()) {
    c->LookAt = Vehicle;
    c->Follow = Vehicle;
  }

  UIController = engine().findByType<play::UIController>();

  // The flag is cleared so that one checkpoint serves one revival. This comes after the choice of
  // vehicle because RevivePlayer moves `Vehicle`.
  if (s.checkpointactive) {
    hideActiveNamed(engine(), s.checkpointname);
    s.checkpointactive = false;
    RevivePlayer(s.checkpointpostion);
  }
}

void GameManagerScript::onStart() { timeLowSoundStarted = false; }

void GameManagerScript::onPhysicsStep() {
  // The detector takes the vehicle's position but not its rotation, so it does not tumble along in
  // a flip.
  if (Object* detector = StuntDetector.get())
    if (Object* v = Vehicle.get()) detector->transform().setPosition(v->transform().position());

  // The crash flag stays set until LevelFailed clears it after its wait. `failedcall` keeps the
  // steps in between from starting a new failure sequence each time.
  if (common::CrashFlag* glue = cr.get(); glue && glue->crashed && !failedcall) {
    FailLevel("Crashed");
    failedcall = true;
  }

  if (allowTimer) {
    LevelTimer();
    // Time is up below 1 and not at 0, because the display truncates: a clock of 0.98 already
    // reads 00:00.
    if (Level_clockTime < 1) {
      if (explode && !exploded) {
        setActive(explosion, true);
        exploded = true;
      }
      FailLevel("Time's up");
      setActive(timerTickSound, false);
      // Stops this branch from running again on the next step.
      allowTimer = false;
    }
  }
}

void GameManagerScript::showClock() {
  // A clock of 125.7 truncates to 125 and shows as 02:05.
  const int s = wholeSeconds(Level_clockTime);
  const int minutes = s / 60;
  const int seconds = s % 60;
  if (platform::Text* text = timerText.get()) text->text = fmt::format("{:02}:{:02}", minutes, seconds);
}

// Called on each physics step while the timer is allowed, so it counts down by the fixed step and
// not by the frame time.
void GameManagerScript::LevelTimer() {
  if (Level_clockTime > 0) {
    Level_clockTime -= static_cast<float>(engine().time().fixedDeltaTime());
    // The count stops at the largest int instead of overflowing.
    if (clockTicks < std::numeric_limits<int>::max()) ++clockTicks;
  }
  const int s = wholeSeconds(Level_clockTime);
  // True while the clock is from 22 up to but not including 23, which spans many steps; the flag
  // makes the warning start once. A level that begins below 22 seconds gets no warning unless time
  // is added.
  if (s / 60 == 0 && s % 60 == 22 && !timeLowSoundStarted) {
    timeLowSoundStarted = true;
    setActive(timerTickSound, true);
    if (play::UIController* ui = UIController.get()) setActive(ui->extraTime, true);
  }
  showClock();
}

// Adding 30 at 15 seconds gives 45: the warning stops now, and since its flag is cleared it starts
// again when the clock next reads 22.
void GameManagerScript::UpdateTime(float tm) {
  Level_clockTime += tm;
  showClock();
  timeLowSoundStarted = false;
  setActive(timerTickSound, false);
  if (play::UIController* ui = UIController.get()) setActive(ui->extraTime, false);
}

void GameManagerScript::StuntSuccessful() {
  // Counting stops at the total (a count above it, say from a bad edit, stays where it is).
  if (StuntCompleted >= TotalStunt) return;
  ++StuntCompleted;
  // Recorded with each flip, so that RevivePlayer can restore the count later.
  statics(engine()).StuntForCheckPoint = StuntCompleted;
  // The UI is updated after the count has been raised.
  if (play::UIController* ui = UIController.get()) {
    setActive(ui->stunt, true);
    ui->UpdateStunt();
  }
}

void GameManagerScript::IncreamentEnemies() {
  if (EnemiesKilled == std::numeric_limits<int>::max()) return;
  ++EnemiesKilled;
  // Testing for equality starts the completion on exactly the last kill; further kills go past the
  // total and do not start another.
  if (EnemiesKilled != Total_Enemies) return;
  engine().log().write("CallComplete");
  if (CameraActive)
    if (platform::DrivingCamera* cam = drivingCamera.get()) cam->setMode(platform::DrivingCamera::cinematicMode);
  // The level is won only if the vehicle survives these 6 seconds.
  startSequence(LevelCompleteDirect(6), "LevelCompleteDirect");
}

// Detaches the vehicles first, then puts the current one upright at `pos`. As an example of the
// count, a record of 5 in a level with 3 flips becomes 3, and in a level without flips 0.
void GameManagerScript::RevivePlayer(Vec3 pos) {
  CarParentNull();
  if (Object* v = Vehicle.get()) {
    v->transform().setPosition(pos);
    v->transform().setEulerAngles(Vec3(0, 0, 0));
  }
  if (auto* animator = getComponent<platform::Animator>()) animator->Play("stop");
  // The record outlives the level it was made in; a count from a level with more flips (or from a
  // stunt level, revived into a level without stunts) would make the goal unreachable, since
  // completion needs exactly `TotalStunt` flips.
  StuntCompleted = std::clamp(statics(engine()).StuntForCheckPoint, 0, std::max(TotalStunt, 0));
}

// Treats all listed vehicles, not only the current one. The constraints leave movement along Y and
// Z and rotation about X, which is what riding and flipping in a side view needs.
void GameManagerScript::CarParentNull() {
  constexpr int sideOn = platform::Rigidbody::FreezePositionX | platform::Rigidbody::FreezeRotationY |
                         platform::Rigidbody::FreezeRotationZ;
  for (const auto& ref : Vehicles) {
    Object* v = ref.get();
    if (!v) continue;
    v->setParent(nullptr, true);
    if (auto* body = v->getComponent<platform::Rigidbody>()) body->setConstraints(sideOn);
  }
}

void GameManagerScript::RCar() { startSequence(ResetCar(), "ResetCar"); }

void GameManagerScript::Active2ndcamera() { startSequence(StartDelayPelka(), "StartDelayPelka"); }

// This and the four bike setters below write to `CurrentBike`, a separate reference from `Vehicle`
// that onEnable does not set. Without a bike they do nothing.
void GameManagerScript::bikeaccelForward(float ac) {
  if (auto* bike = CurrentBike.get()) bike->accelForward = ac;
}

void GameManagerScript::bikeaccelRewarse(float ac) {
  if (auto* bike = CurrentBike.get()) bike->accelReverse = ac;
}

void GameManagerScript::BikeSteer(float amount) {
  if (auto* bike = CurrentBike.get()) bike->steer = amount;
}

void GameManagerScript::BikeHandBrake(bool HBrakeing) {
  if (auto* bike = CurrentBike.get()) bike->brake = HBrakeing;
}

void GameManagerScript::BikeShift(bool Shifting) {
  if (auto* bike = CurrentBike.get()) bike->shift = Shifting;
}

// Goes to the bicycle input hub and not to `CurrentBike`.
void GameManagerScript::SetVerticle_Bike(float horiz) {
  if (auto* hub = cb_bike.get()) hub->forwardInput = horiz;
}

platform::Sequence GameManagerScript::completeAfter(double seconds, bool needsVehicle) {
  // Claiming `ended` before the wait makes any later completion return here at once, so the UI
  // gets a single result.
  if (ended) co_return;
  ended = true;
  allowTimer = false;
  // While this is set, LevelFailed can still turn the waiting completion into a loss.
  completionNeedsVehicle = needsVehicle;
  // Goal triggers may host this sequence on their own component; the controller could be gone by
  // the end of the wait.
  platform::Ref<GameManagerScript> self = this;
  co_await platform::waitScaled(seconds);
  // After the wait `this` may no longer exist, so no member is touched before the handle has been
  // tested.
  if (!self) co_return;
  completionNeedsVehicle = false;
  if (play::UIController* ui = UIController.get()) {
    // The flips are compared after the wait, so one landed during it still counts. With 2 of 3
    // flips done the level is lost here even though the goal was reached.
    if (TotalStunt == StuntCompleted && !vehicleLostBeforeCompletion) {
      ui->LevelComlete();
    } else {
      // A vehicle lost while the completion waited gave its own reason, if any.
      if (failReason.empty() && TotalStunt != StuntCompleted) failReason = "Not enough flips";
      ui->LevelFailed();
    }
  }
  hideActiveNamed(engine(), "TimerTick");
}

// The vehicle is not needed during this wait, so a crash after the goal does not take the win
// away.
platform::Sequence GameManagerScript::LevelComplete() { return completeAfter(2.0); }

platform::Sequence GameManagerScript::LevelCompleteDirect(float tm) { return completeAfter(tm, true); }

platform::Sequence GameManagerScript::LevelFailed() {
  // Here `ended` is already true, so this sequence only leaves its mark and returns; the waiting
  // completeAfter then reports the failure to the UI.
  if (completionNeedsVehicle) vehicleLostBeforeCompletion = true;
  if (ended) co_return;
  ended = true;
  allowTimer = false;
  // The cameras stop following but keep looking at the vehicle as it falls or burns.
  if (platform::VirtualCamera* c = CarVirtualCamera.get()) c->Follow = nullptr;
  if (platform::VirtualCamera* c = SideposeCamera.get()) c->Follow = nullptr;
  platform::Ref<GameManagerScript> self = this;
  co_await platform::waitScaled(2.0);
  if (!self) co_return;
  if (play::UIController* ui = UIController.get()) ui->LevelFailed();
  // `failedcall` stays set, so clearing the crash flag does not let a second crash fail the level
  // again.
  if (common::CrashFlag* glue = cr.get()) glue->crashed = false;
  hideActiveNamed(engine(), "FailedText");
}

// Shows the second camera for a while: after 1 second it replaces the driving camera and hides the
// in-game UI, and EndDelayPelka undoes all three changes 4 seconds later.
platform::Sequence GameManagerScript::StartDelayPelka() {
  co_await platform::waitScaled(1.0);
  if (platform::DrivingCamera* cam = drivingCamera.get()) cam->object().setActive(false);
  setActive(ShowCam, true);
  if (play::UIController* ui = UIController.get()) setActive(ui->InGameUI, false);
  startSequence(EndDelayPelka(), "EndDelayPelka");
}

platform::Sequence GameManagerScript::EndDelayPelka() {
  co_await platform::waitScaled(4.0);
  if (play::UIController* ui = UIController.get()) setActive(ui->InGameUI, true);
  if (platform::DrivingCamera* cam = drivingCamera.get()) cam->object().setActive(true);
  setActive(ShowCam, false);
}

// Sets a stuck or overturned vehicle back on its wheels. The button is off for 2 seconds, so quick
// presses cannot lift the vehicle higher and higher.
platform::Sequence GameManagerScript::ResetCar() {
  platform::Button* button = nullptr;
  if (Object* b = ResetB.get()) button = b->getComponent<platform::Button>();
  if (button) button->interactable = false;
  // A handle is kept across the wait because the button may be gone by then.
  platform::Ref<platform::Button> buttonRef = button;
  if (Object* v = Vehicle.get()) {
    platform::Transform& t = v->transform();
    // Raised by one unit to clear the ground before it is turned upright. Only the heading about Y
    // is kept.
    t.setPosition(t.position() + Vec3(0, 1, 0));
    t.setEulerAngles(Vec3(0, t.eulerAngles().y, 0));
    if (auto* body = v->getComponent<platform::Rigidbody>()) {
      // Without this the vehicle would carry its old speed and spin into the new pose.
      body->setVelocity(Vec3(0));
      body->setAngularVelocity(Vec3(0));
    }
  }
  co_await platform::waitScaled(2.0);
  if (platform::Button* b = buttonRef.get()) b->interactable = true;
}

void GameManagerScript::startLevelComplete() { startSequence(LevelComplete(), "LevelComplete"); }

void GameManagerScript::startLevelCompleteDirect(float tm) {
  startSequence(LevelCompleteDirect(tm), "LevelCompleteDirect");
}

void GameManagerScript::startLevelFailed() { startSequence(LevelFailed(), "LevelFailed"); }

void GameManagerScript::FailLevel(std::string reason) {
  // The first end of a level counts; a failure while a kill completion waits for the vehicle turns
  // that completion into this failure.
  if ((!ended || completionNeedsVehicle) && failReason.empty()) failReason = std::move(reason);
  // Started even when the level has ended, because LevelFailed itself decides whether to return or
  // to mark a waiting completion as lost.
  startSequence(LevelFailed(), "LevelFailed");
}

void GameManagerScript::reflect(platform::TypeBuilder<GameManagerScript>& t) {
  using G = GameManagerScript;
  // The strings are the names under which the fields are looked up, so renaming a member must
  // leave its string alone. Progress such as `ended` and `failReason` is registered as read-only.
  t.field("UIController", &G::UIController)
      .field("Canvas", &G::Canvas)
      .field("ShowCam", &G::ShowCam)
      .readOnly("timeLowSoundStarted", &G::timeLowSoundStarted)
      .field("timerTickSound", &G::timerTickSound)
      .field("explode", &G::explode)
      .field("explosion", &G::explosion)
      .readOnly("exploded", &G::exploded)
      .field("timerText", &G::timerText)
      .field("Level_clockTime", &G::Level_clockTime)
      .field("allowTimer", &G::allowTimer)
      .field("ResetB", &G::ResetB)
      .field("Vehicle", &G::Vehicle)
      .field("CurrentBike", &G::CurrentBike)
      .field("Pickups", &G::Pickups)
      .field("Vehicles", &G::Vehicles)
      .field("missionVehicles", &G::missionVehicles)
      .field("motoCamera", &G::motoCamera)
      .field("TruckCamera", &G::TruckCamera)
      .field("carcamera", &G::carcamera)
      .field("currentPickup", &G::currentPickup)
      .field("BikeControls", &G::BikeControls)
      .field("CarControls", &G::CarControls)
      .field("radarCam", &G::radarCam)
      .field("Ltype", &G::Ltype)
      .field("Total_Enemies", &G::Total_Enemies)
      .field("EnemiesKilled", &G::EnemiesKilled)
      .field("drivingCamera", &G::drivingCamera)
      .field("CameraActive", &G::CameraActive)
      .field("CarVirtualCamera", &G::CarVirtualCamera)
      .field("CompleteVirtualCamera", &G::CompleteVirtualCamera)
      .field("cb_bike", &G::cb_bike)
      .field("cr", &G::cr)
      .field("failedcall", &G::failedcall)
      .field("SideposeCamera", &G::SideposeCamera)
      .field("StuntCompleted", &G::StuntCompleted)
      .field("TotalStunt", &G::TotalStunt)
      .field("StuntDetector", &G::StuntDetector)
      .readOnly("ended", &G::ended)
      .readOnly("clockTicks", &G::clockTicks)
      .readOnly("failReason", &G::failReason);

  // These belong to Statics and not to one controller, which lets a checkpoint outlast the level
  // it was made in.
  t.staticField("CurrentCar_active", &Statics::CurrentCar_active)
      .staticField("checkpointpostion", &Statics::checkpointpostion)
      .staticField("checkpointactive", &Statics::checkpointactive)
      .staticField("checkpointname", &Statics::checkpointname)
      .staticField("StuntForCheckPoint", &Statics::StuntForCheckPoint);

  t.op("LevelTimer", &G::LevelTimer)
      .op("UpdateTime", &G::UpdateTime)
      .op("StuntSuccessful", &G::StuntSuccessful)
      .op("IncreamentEnemies", &G::IncreamentEnemies)
      .op("CarParentNull", &G::CarParentNull)
      .op("RCar", &G::RCar)
      .op("Active2ndcamera", &G::Active2ndcamera)
      .op("bikeaccelForward", &G::bikeaccelForward)
      .op("bikeaccelRewarse", &G::bikeaccelRewarse)
      .op("BikeSteer", &G::BikeSteer)
      .op("BikeHandBrake", &G::BikeHandBrake)
      .op("BikeShift", &G::BikeShift)
      .op("SetVerticle_Bike", &G::SetVerticle_Bike)
      // Scene events can only call operations; these start the end sequences on the controller.
      .op("LevelComplete", &G::startLevelComplete)
      .op("LevelCompleteDirect", &G::startLevelCompleteDirect)
      .op("LevelFailed", &G::startLevelFailed)
      .op("FailLevel", &G::FailLevel);

  // The three end sequences appear under the same names as operations above. An operation starts
  // the sequence on this controller, while these entries give out the sequence itself for a caller
  // to host.
  t.sequence("LevelComplete", &G::LevelComplete)
      .sequence("LevelCompleteDirect", &G::LevelCompleteDirect)
      .sequence("LevelFailed", &G::LevelFailed)
      .sequence("StartDelayPelka", &G::StartDelayPelka)
      .sequence("EndDelayPelka", &G::EndDelayPelka)
      .sequence("ResetCar", &G::ResetCar);
}

}  // namespace play
