/*
 * Enters the folder's components in the registry passed in, one call per type. The two groups only
 * order the source, since both go into the same registry. A component added to the folder needs
 * its include and its own call here.
 */
#include "props/registerProps.h"

#include "props/DisableMe.h"
#include "props/Enterance.h"
#include "props/Env.h"
#include "props/Fading.h"
#include "props/Give.h"
#include "props/LookAt.h"
#include "props/OffsetTexture.h"
#include "props/PlayAnimationScript.h"
#include "props/PlayTween.h"
#include "props/TweenController.h"
#include "props/activtween.h"
#include "props/flash.h"
#include "props/followplane.h"
#include "props/planetRotate.h"
#include "props/transmove.h"
#include "props/tweendis.h"

namespace props {

void registerProps(platform::TypeRegistry& types) {
  // Scene props and effects
  types.add<DisableMe>("DisableMe");
  // The names repeat the class spelling exactly, lower-case initials included. Nothing ties the
  // literal to the template argument, so a mismatch between the two would still compile.
  types.add<flash>("flash");
  types.add<Env>("Env");
  types.add<Enterance>("Enterance");
  types.add<Give>("Give");
  types.add<followplane>("followplane");
  types.add<LookAt>("LookAt");
  types.add<planetRotate>("planetRotate");
  types.add<transmove>("transmove");
  types.add<OffsetTexture>("OffsetTexture");
  // UI animation triggers
  types.add<PlayTween>("PlayTween");
  types.add<activtween>("activtween");
  types.add<PlayAnimationScript>("PlayAnimationScript");
  types.add<Fading>("Fading");
  types.add<TweenController>("TweenController");
  types.add<tweendis>("tweendis");
}

}  // namespace props
