// The flip tracker on the stunt detector: a start point arms a back-flip or front-flip sequence, and
// once the detector has entered each of the four points the flip is reported to the level controller.
#pragma once

#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Object;
}

namespace play {

class GameManagerScript;
class UIController;

/// One per stunt level, on the detector object the level controller keeps at the vehicle. The
/// points and the controller are scene objects it refers to but does not own.
class StuntManager : public platform::Component {
public:
  /// The four trigger points, each carrying a StuntBox; elements 0 to 3 are used.
  std::vector<platform::Ref<platform::Object>> allPoints;
  /// Points still to be entered in a back-flip sequence.
  std::vector<platform::Ref<platform::Object>> BF;
  /// Points still to be entered in a front-flip sequence.
  std::vector<platform::Ref<platform::Object>> FF;
  /// A back-flip sequence is armed.
  bool isBF = false;
  /// A front-flip sequence is armed.
  bool isFF = false;
  /// A sequence of either kind is armed.
  bool isStarted = false;
  /// The level controller, found by type when the scene starts the tracker.
  platform::Ref<GameManagerScript> gc;
  /// The in-level screens, found by type when the scene starts the tracker; kept for the scene.
  platform::Ref<UIController> uicon;

  /// When the scene starts it: finds the level controller and the screens.
  void onStart() override;

  /// Called by a BackFlip point on an idle tracker: arms a back flip pending points 0, 1, 2, 3 and
  /// clears every point's taken flag.
  void InitializeBackFlip();
  /// Called by a FrontFlip point on an idle tracker: arms a front flip pending points 2, 1, 0, 3 and
  /// clears every point's taken flag.
  void InitializeFrontFlip();
  /// Called by a point the detector entered: removes `go` (by identity) from the armed sequence's
  /// pending points; when none are left the flip is complete. Does nothing while idle.
  void StuntBoxTaken(platform::Object* go);
  /// Ends the armed sequence, clears every point's taken flag and reports one flip to `gc`.
  void StuntComplete();

  static void reflect(platform::TypeBuilder<StuntManager>& t);

private:
  /// Appends the points at `order` to `pending` and clears every point's taken flag.
  void arm(std::vector<platform::Ref<platform::Object>>& pending, const int (&order)[4]);
  void clearTaken();
};

}  // namespace play
