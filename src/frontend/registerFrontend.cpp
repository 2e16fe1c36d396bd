/*
 * Ties the folder's component classes to the names the type registry knows them by. Each class
 * needs its header included above, since the template call needs the full type.
 */
#include "frontend/registerFrontend.h"

#include "frontend/CaptureScreen.h"
#include "frontend/MMController.h"
#include "frontend/MainMenuController.h"
#include "frontend/PlayUIAnim.h"
#include "frontend/ReplayPicker.h"
#include "frontend/RewardedUnlock.h"
#include "frontend/RotateLoading.h"
#include "frontend/SettingToggle.h"
#include "frontend/exit.h"
#include "frontend/hintLoading.h"
#include "frontend/loading.h"
#include "frontend/swipejhaz.h"

namespace frontend {

// Each name is a plain string that the compiler does not check against the class, so renaming a
// class leaves its registered name as it was.
void registerFrontend(platform::TypeRegistry& types) {
  types.add<MMController>("MMController");
  types.add<loading>("loading");
  types.add<PlayUIAnim>("PlayUIAnim");
  types.add<RotateLoading>("RotateLoading");
  types.add<hintLoading>("hintLoading");
  types.add<MainMenuController>("MainMenuController");
  types.add<exit>("exit");
  types.add<CaptureScreen>("CaptureScreen");
  types.add<swipejhaz>("swipejhaz");
  types.add<ReplayPicker>("ReplayPicker");
  types.add<SettingToggle>("SettingToggle");
  types.add<RewardedUnlock>("RewardedUnlock");
}

}  // namespace frontend
