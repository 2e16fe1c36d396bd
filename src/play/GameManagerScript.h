// The level controller: one per level scene. It activates the vehicle picked in the menu, points the
// cameras at it, runs the level clock, counts flips and kills, watches the crash flag, places the
// vehicle at a checkpoint after a revive and owns the three sequences that end a level.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
class Text;
class DrivingCamera;
class VirtualCamera;
class MotorbikeController;
class MotorbikeCamera;
class FollowCamera;
class BicycleInputHub;
}  // namespace platform

namespace common {
class CrashFlag;
}

namespace play {

class UIController;

/// The level controller of one level scene. Owned by its scene object; every reference it holds
/// points at scene objects it does not own. Mission components report flips, kills and ends to it.
class GameManagerScript : public platform::Component {
public:
  /// The level's kind; carried for the designer, no behaviour reads it.
  enum class LevelType { Transport = 0, Stunt = 1 };

  /// Process statics: they keep their values across scene loads for the life of the engine, and
  /// nothing resets them when a level starts.
  struct Statics {
    /// Index into `Vehicles` of the vehicle chosen in the menu.
    int CurrentCar_active = 0;
    /// Position of the last checkpoint reached.
    platform::Vec3 checkpointpostion{0, 0, 0};
    /// A revive is pending for the next load of a level scene; set by the failure screen, cleared
    /// by activation.
    bool checkpointactive = false;
    /// Name of the last checkpoint object reached; empty until a checkpoint has been reached.
    std::string checkpointname;
    /// The flip count at the last successful flip; restored on a revive.
    int StuntForCheckPoint = 0;
  };
  /// The statics of `engine`'s process.
  static Statics& statics(platform::Engine& engine) { return engine.statics<Statics>(); }

  // Fields in the order the level designer sees them.

  /// The in-level screens, found by type in the scene when the controller is enabled.
  platform::Ref<::play::UIController> UIController;
  /// Kept for the scene; nothing uses it.
  platform::Ref<platform::Object> Canvas;
  /// The show camera, active for four seconds in the show-camera sequence.
  platform::Ref<platform::Object> ShowCam;

private:
  /// The low-time warning has started; false when the scene starts the controller.
  bool timeLowSoundStarted = false;

public:
  /// The low-time tick sound; it plays while active.
  platform::Ref<platform::Object> timerTickSound;
  /// A time-out also shows `explosion`.
  bool explode = false;
  /// Explosion effect shown on a time-out when `explode` is set.
  platform::Ref<platform::Object> explosion;

private:
  /// `explosion` has been shown.
  bool exploded = false;

public:
  /// The clock display.
  platform::Ref<platform::Text> timerText;
  /// Seconds left on the level clock.
  float Level_clockTime = 0.0f;
  /// The clock runs; parking zones pause it, the end sequences clear it.
  bool allowTimer = false;
  /// The manual reset button (an object with a Button).
  platform::Ref<platform::Object> ResetB;
  /// The vehicle the player drives now; set on activation and by a hand-over.
  platform::Ref<platform::Object> Vehicle;
  /// Target of the motorbike control operations; a hand-over replaces it.
  platform::Ref<platform::MotorbikeController> CurrentBike;
  /// Index of the last vehicle of a multi-vehicle mission.
  int Pickups = 1;
  /// The level's vehicles, indexed like the menu's vehicle carousel; each carries a Rigidbody.
  std::vector<platform::Ref<platform::Object>> Vehicles;
  /// The level brings its own vehicles for a mission that hands over from one to the next: the
  /// drive starts with entry `currentPickup` of `Vehicles`, whatever was chosen in the menu.
  bool missionVehicles = false;
  /// The motorbike package's camera (used by hand-overs).
  platform::Ref<platform::MotorbikeCamera> motoCamera;
  /// Used by hand-overs.
  platform::Ref<platform::Object> TruckCamera;
  /// Follow camera (used by hand-overs).
  platform::Ref<platform::FollowCamera> carcamera;
  /// Index of the vehicle driven now in a multi-vehicle mission; a hand-over moves it on.
  int currentPickup = 0;
  /// The on-screen control panel for bikes.
  platform::Ref<platform::Object> BikeControls;
  /// The on-screen control panel for cars.
  platform::Ref<platform::Object> CarControls;
  /// The radar camera, retargeted by hand-overs.
  platform::Ref<platform::Object> radarCam;
  /// The level's kind; drives nothing (stunt levels are told by `TotalStunt` > 0).
  LevelType Ltype = LevelType::Transport;
  /// Enemies whose destruction completes the level; 0 without combat.
  int Total_Enemies = 0;
  /// Enemies destroyed so far.
  int EnemiesKilled = 0;
  /// The driving camera for cars.
  platform::Ref<platform::DrivingCamera> drivingCamera;
  /// The last kill switches `drivingCamera` to its cinematic mode while this is true; a hit by an
  /// explosive clears it.
  bool CameraActive = true;
  /// The main follow camera.
  platform::Ref<platform::VirtualCamera> CarVirtualCamera;
  /// The completion camera; it looks at the vehicle.
  platform::Ref<platform::VirtualCamera> CompleteVirtualCamera;
  /// Target of `SetVerticle_Bike`.
  platform::Ref<platform::BicycleInputHub> cb_bike;
  /// The control glue of the active vehicle, holding its crash flag; none if it has none.
  platform::Ref<common::CrashFlag> cr;
  /// Failure has been started because of the crash flag.
  bool failedcall = false;
  /// Optional side-view camera that follows the vehicle.
  platform::Ref<platform::VirtualCamera> SideposeCamera;
  /// Flips completed in this level.
  int StuntCompleted = 0;
  /// Flips the level requires; 0 without stunts.
  int TotalStunt = 0;
  /// Optional stunt detector, kept at the vehicle's position.
  platform::Ref<platform::Object> StuntDetector;

private:
  /// The level has ended; the first end sequence sets it and it stays set for the scene's life.
  bool ended = false;
  /// A kill completion is waiting out its delay; the player's vehicle must last until it is over.
  bool completionNeedsVehicle = false;
  /// The player's vehicle was wrecked or crashed while a kill completion was waiting.
  bool vehicleLostBeforeCompletion = false;
  /// Clock ticks that took time off the clock: whole physics steps, so a run's time is exact.
  int clockTicks = 0;
  /// Why the level failed, for the failure panel; set by the first failure.
  std::string failReason;

public:
  /// When enabled with the scene: activates the chosen vehicle (vehicle 0, with a log line, when the
  /// chosen index is not one of this level's; the mission's current one with `missionVehicles`), points the cameras at it, finds the screens and
  /// consumes a pending revive.
  void onEnable() override;
  /// When the scene starts it: the low-time warning is not yet started.
  void onStart() override;
  /// Each physics step: stunt detector to the vehicle, crash check, clock.
  void onPhysicsStep() override;

  /// One clock tick: subtract the step, warn at 00:22, show the clock as mm:ss.
  void LevelTimer();
  /// Adds `tm` seconds to the clock, shows it, re-arms the warning and hides tick and offer.
  void UpdateTime(float tm);
  /// A flip was counted: below `TotalStunt`, count it, remember it for a revive, show the banner.
  void StuntSuccessful();
  /// An enemy was destroyed; the kill that reaches `Total_Enemies` exactly completes the level
  /// after 6 s.
  void IncreamentEnemies();
  /// Places the current vehicle at `pos` with zero rotation after releasing the vehicles, plays
  /// "stop" and restores the flip count of the checkpoint, held within 0..`TotalStunt`.
  void RevivePlayer(platform::Vec3 pos);
  /// Detaches every vehicle from its parent (world pose kept) and confines it to the Y-Z plane with
  /// rotation about X only (constraints 98).
  void CarParentNull();
  /// The reset button: starts `ResetCar`.
  void RCar();
  /// A scene event: starts `StartDelayPelka`.
  void Active2ndcamera();

  /// Motorbike controls: forward acceleration input of `CurrentBike`.
  void bikeaccelForward(float ac);
  /// Motorbike controls: reverse acceleration input of `CurrentBike`.
  void bikeaccelRewarse(float ac);
  /// Motorbike controls: steering input of `CurrentBike`.
  void BikeSteer(float amount);
  /// Motorbike controls: brake flag of `CurrentBike`.
  void BikeHandBrake(bool HBrakeing);
  /// Motorbike controls: gear-shift flag of `CurrentBike`.
  void BikeShift(bool Shifting);
  /// Bicycle throttle: forward input of `cb_bike`.
  void SetVerticle_Bike(float horiz);

  /// End sequence after a goal: 2 s, then the completion screen (failure screen when flips are
  /// missing). Only the first end sequence of a level acts.
  platform::Sequence LevelComplete();
  /// As `LevelComplete`, waiting `tm` seconds; a failure (crash, wreck, water) during the wait
  /// turns it into the failure screen, since the last kill does not save a player who died with it.
  platform::Sequence LevelCompleteDirect(float tm);
  /// End sequence after a crash, time-out, water or wreck: cameras stop following, 2 s, then the
  /// failure screen. While a kill completion waits, it only marks the vehicle as lost.
  platform::Sequence LevelFailed();
  /// 1 s, then `ShowCam` replaces the driving camera and the HUD; then `EndDelayPelka`.
  platform::Sequence StartDelayPelka();
  /// 4 s, then the HUD and driving camera return and `ShowCam` goes.
  platform::Sequence EndDelayPelka();
  /// Lifts the vehicle by 1 upright, stops it, and keeps the reset button off for 2 s.
  platform::Sequence ResetCar();

  /// Whether the level has ended (an end sequence has started).
  bool hasEnded() const { return ended; }
  /// Seconds the level clock has run in this scene: the run's time, which stops when the level ends.
  double clockRunSeconds() const { return clockTicks * platform::Time::fixedStep; }

  /// Why the level failed, in the failure panel's words ("Time's up", "Crashed", ...); empty until
  /// a failure starts, and when what ended the level gave no reason.
  const std::string& failureReason() const { return failReason; }
  /// Ends the level in failure with `reason` for the failure panel (mission triggers: water, wrecks,
  /// a wrong runway). Like the other ends, only the first end of a level counts.
  void FailLevel(std::string reason);

  static void reflect(platform::TypeBuilder<GameManagerScript>& t);

private:
  // Operations that start the end sequences on this controller, for scene events and the driver.
  void startLevelComplete();
  void startLevelCompleteDirect(float tm);
  void startLevelFailed();
  void showClock();
  platform::Sequence completeAfter(double seconds, bool needsVehicle = false);
};

}  // namespace play
