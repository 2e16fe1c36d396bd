// The sound of a vehicle's engine: the looping hum of an audio source whose pitch climbs with the
// vehicle's speed through a few gears and with the throttle, and whose volume grows with the
// throttle, so a player hears the engine work, rev, shift and settle back to idle. It reads the car,
// motorbike or plane controller on its own object, so enemies' engines follow their own drivers.
#pragma once

#include <cstdint>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class AudioSource;
class CarController;
class MotorbikeController;
class PlaneController;

class EngineSound : public Component {
public:
  /// The engine's looping source; none: the audio source on this object.
  Ref<AudioSource> source;
  /// Pitch at a standstill with the throttle shut, and at the top of the highest gear.
  float idlePitch = 0.7f;
  float topPitch = 1.8f;
  /// Volume with the throttle shut and at full throttle.
  float idleVolume = 0.25f;
  float fullVolume = 0.6f;
  /// Gears the speed range is split into (1: a plain rise with speed).
  int gears = 4;
  /// Speed at the top of the highest gear, km/h; 0 takes the controller's top speed (a plane's
  /// counts as 200).
  float topSpeed = 0.0f;
  /// How quickly pitch and volume follow (per second): the engine does not jump.
  float response = 8.0f;

  /// What the engine is doing this frame, 0 to 1: throttle and speed share of `topSpeed`.
  struct Load {
    float throttle = 0.0f;
    float speed = 0.0f;
  };
  /// The pitch and volume the engine settles at for `load`.
  float targetPitch(Load load) const;
  float targetVolume(Load load) const;
  /// The load read from the controller on this object (none: idle).
  Load load() const;

  /// Each frame (real time, so a paused game's engine still settles): pitch and volume move towards
  /// their targets.
  void onFrame() override;

  static void reflect(TypeBuilder<EngineSound>& t);

private:
  // The parts on this object that the sound reads, looked up again only when the scene's structure
  // changes (a component added, destroyed, enabled or disabled), not every frame.
  struct Parts {
    AudioSource* source = nullptr;
    const CarController* car = nullptr;
    const MotorbikeController* bike = nullptr;
    const PlaneController* plane = nullptr;
  };
  const Parts& parts() const;
  mutable Parts parts_;
  mutable std::uint64_t partsAt_ = 0;
};

}  // namespace platform
