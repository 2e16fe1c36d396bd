// The mission rules of a drivable vehicle in transport and parking levels: hit points lost on hard
// contacts, the wreck, water and run-over customers that fail the level, the way points the guide
// arrow steers through, the park-and-hold progress in target and goal zones, and the hand-over to the
// next vehicle of the mission when a target is done.
#pragma once

#include "platform/base/Handle.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Image;
class Object;
class Rigidbody;
class Text;
struct Collision;
}  // namespace platform

namespace play {
class GameManagerScript;
}

namespace props {
class LookAt;
}

namespace vehicles {

/// One per mission vehicle (bike, car or heavy truck), on the object that carries its Rigidbody;
/// owned by that object. Every reference points at scene objects it does not own. Switched off when
/// it hands over to the next vehicle; like every component it still hears contacts and zones then.
class VehicleCollision : public platform::Component {
public:
  /// The kind of vehicle, which decides the cameras and controls a hand-over switches to.
  enum class VehicleType { Bike = 0, Car = 1, HeavyTruck = 2 };
  /// An editor-bound list of callbacks without arguments, called in list order.
  using tg = platform::Event;

  // Fields in the order the level designer sees them.

  /// The level controller.
  platform::Ref<play::GameManagerScript> gameManager;
  /// Hit points; the HUD bar treats 200 as full.
  int HP = 200;
  /// Marker of the next goal: shown when a target is completed, hidden when the goal is reached.
  platform::Ref<platform::Object> target2;
  /// Fired when this vehicle completes its target zone.
  tg OnTrg;
  /// The guide arrow; the way points move it on through its targets.
  platform::Ref<props::LookAt> arrow;
  /// Park-and-hold progress; its fill runs from 0 to 1.
  platform::Ref<platform::Image> parkingSplash;
  /// Panel telling the player the vehicle is wrecked.
  platform::Ref<platform::Object> totalledSplash;
  /// Shows "HP: " and the hit points.
  platform::Ref<platform::Text> HPText;
  /// The HUD hit-point bar: fill HP x 0.5 / 100, held within 0..1.
  platform::Ref<platform::Image> fuelbar;
  /// Hidden when the vehicle enters a zone tagged "endtrigger".
  platform::Ref<platform::Object> Endtrigger;
  /// Way-point markers 1 to 3.
  platform::Ref<platform::Object> FollowP1;
  platform::Ref<platform::Object> FollowP2;
  platform::Ref<platform::Object> FollowP3;
  /// Marker shown after way point 3.
  platform::Ref<platform::Object> target;
  /// Kind of this vehicle.
  VehicleType mycar = VehicleType::Car;
  /// Panel telling the player a customer was run over.
  platform::Ref<platform::Object> killedpanel;
  /// Whether hard contacts cost hit points.
  bool applydamage = true;
  /// This vehicle has completed its target zone; its target never fills again.
  bool trigcompleted = false;

  /// Contacts above this speed cost hit points.
  static constexpr float damageSpeed = 2.0f;
  /// Contacts above this speed knock a character down.
  static constexpr float knockDownSpeed = 0.5f;
  /// Zones fill only below this speed.
  static constexpr float holdSpeed = 2.0f;
  /// Hit points one hard contact costs.
  static constexpr int contactDamage = 5;
  /// Progress per second of holding still: four seconds fill a zone.
  static constexpr float fillRate = 0.25f;

  /// Each physics step: remembers how fast the vehicle goes into the step, so a contact that the
  /// step's impact has already slowed still counts at the speed the vehicle hit with.
  void onPhysicsStep() override;
  void onDisable() override;
  /// Damage, the wreck, and knocking down soldiers and customers.
  void onContact(const platform::Collision& collision) override;
  /// Water, the clock in target and goal zones, the end trigger and the way points.
  void onTriggerEnter(platform::Object& other) override;
  /// The park-and-hold progress in target and goal zones, and the hand-over.
  void onTriggerStay(platform::Object& other) override;
  /// Leaving a zone resets the progress; leaving a target or the goal restarts the clock.
  void onTriggerExit(platform::Object& other) override;

  /// The vehicle's speed now, world units per second (0 without a body).
  float speed() const;

  static void reflect(platform::TypeBuilder<VehicleCollision>& t);

private:
  platform::Rigidbody* body() const;
  /// Adds one step's progress and says whether the zone is now full.
  bool fill();
  void setProgress(float amount);
  void showHitPoints();
  /// Animator "Dead", agent speed 0, capsule collider off.
  void knockDown(platform::Object& character);
  /// Control goes to the next vehicle of the mission; `zone` is the completed target.
  void handOver(platform::Object& zone);

  float speedIntoStep_ = 0.0f;
};

}  // namespace vehicles
