// One of the four flip points: a trigger that the stunt detector passes through as the vehicle turns.
// A start point arms the scene's flip tracker; every point, once armed, counts itself in once.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}

namespace play {

class StuntManager;

/// On a trigger object of the level (in practice a child of the vehicle). Refers to the scene's
/// tracker, which it does not own.
class StuntBox : public platform::Component {
public:
  /// What the point does when the tracker is idle.
  enum class Type { BackFlip = 0, FrontFlip = 1, General = 2 };

  /// The scene's flip tracker, found by type when the scene starts the point.
  platform::Ref<StuntManager> sm;
  /// BackFlip and FrontFlip arm the tracker; General only counts within an armed sequence.
  Type pointType = Type::BackFlip;
  /// The point has been entered in the current sequence.
  bool isTaken = false;

  /// When the scene starts it: finds the tracker.
  void onStart() override;
  /// A collider entered the trigger: only the detector (an object carrying a StuntManager) counts;
  /// it arms `sm` from a start point and, while armed, takes this point once per sequence.
  void onTriggerEnter(platform::Object& other) override;

  static void reflect(platform::TypeBuilder<StuntBox>& t);
};

}  // namespace play
