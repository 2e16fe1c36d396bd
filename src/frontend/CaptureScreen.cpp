/*
 * Takes numbered PNG screenshots on the k key; the number is read from the preferences at start
 * and written back after each shot, so a later start carries on the numbering.
 */
#include "frontend/CaptureScreen.h"

#include <limits>
#include <string>

#include "common/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/render/ScreenCapture.h"

namespace frontend {

using play::ProgressKeys;

void CaptureScreen::onStart() { counter = engine().prefs().getInt(ProgressKeys::screenshot, ProgressKeys::screenshotDefault); }

void CaptureScreen::onFrame() {
  platform::Engine& e = engine();
  if (!e.input().keyDown("k")) return;
  // The file takes the number before it is raised: with 1 stored, this asks for Screenshot1.png
  // and 2 is stored.
  e.service<platform::ScreenCapture>().captureScreenshot("Screenshot" + std::to_string(counter) + ".png", 1);
  // Held at the largest int: the number never wraps round to negative file names.
  if (counter < std::numeric_limits<int>::max()) ++counter;
  e.prefs().setInt(ProgressKeys::screenshot, counter);
}

void CaptureScreen::reflect(platform::TypeBuilder<CaptureScreen>& t) { t.readOnly("counter", &CaptureScreen::counter); }

}  // namespace frontend
