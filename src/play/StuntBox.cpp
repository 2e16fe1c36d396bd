#include "play/StuntBox.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "play/StuntManager.h"

namespace play {

void StuntBox::onStart() { sm = engine().findByType<StuntManager>(); }

void StuntBox::onTriggerEnter(platform::Object& other) {
  // The vehicle's own colliders and the scenery pass through the points too; only the detector counts.
  if (!other.getComponent<StuntManager>()) return;
  // The tracker that counts is the scene's one, found at start, whichever detector came in.
  StuntManager* tracker = sm.get();
  if (!tracker) return;
  if (!tracker->isStarted) {
    if (pointType == Type::BackFlip) tracker->InitializeBackFlip();
    else if (pointType == Type::FrontFlip) tracker->InitializeFrontFlip();
  }
  if (tracker->isStarted && !isTaken) {
    // The start point is the first one taken. Completing the flip clears every taken flag first;
    // this point's is set afterwards, and the next arming clears it again.
    tracker->StuntBoxTaken(&object());
    isTaken = true;
  }
}

void StuntBox::reflect(platform::TypeBuilder<StuntBox>& t) {
  t.field("sm", &StuntBox::sm).field("pointType", &StuntBox::pointType).field("isTaken", &StuntBox::isTaken);
}

}  // namespace play
