// A gateway prop: opens its gates (rotation tweens) while the player's vehicle is inside its
// trigger and closes them again when the vehicle leaves.
#pragma once

#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}  // namespace platform

namespace props {

/// On an object with a trigger collider. The gates are scene objects it does not own.
class Enterance : public platform::Component {
public:
  /// The gates; each carries a rotation tween whose from and to are its closed and open turns.
  /// Editor-set.
  std::vector<platform::Ref<platform::Object>> enterancegate;

  /// A collider tagged "Player" enters: logs "player" and the collider's object name as one word,
  /// then plays each gate's rotation tween forwards, in list order. Other tags: nothing.
  void onTriggerEnter(platform::Object& other) override;
  /// A collider tagged "Player" leaves: plays each gate's rotation tween in reverse. Other tags:
  /// nothing.
  void onTriggerExit(platform::Object& other) override;

  static void reflect(platform::TypeBuilder<Enterance>& t);

private:
  /// Plays every gate's tween forwards (`open`) or back; a gone gate or one without a rotation
  /// tween is passed over.
  void swing(bool open);
};

}  // namespace props
