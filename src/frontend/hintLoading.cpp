/*
 * Chooses a hint index, waits, then writes that hint into the target's Text; the index is a
 * member, so a linear run continues from the one before.
 */
#include "frontend/hintLoading.h"

#include <limits>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace frontend {

platform::Sequence hintLoading::ShowHints() {
  const int count = static_cast<int>(hints.size());
  if (isLinear) {
    // Held below the largest int: an index set that high from outside only reads as past the end.
    if (hintsIndex < std::numeric_limits<int>::max()) ++hintsIndex;
  } else {
    hintsIndex = engine().random().range(0, count);
  }
  // A scaled wait would not end while the time scale is 0, so a paused game waits in real time.
  if (engine().time().timeScale() == 0) co_await platform::waitReal(3);
  else co_await platform::waitScaled(3);
  if (hintsIndex >= 0 && hintsIndex < count) {
    if (platform::Object* target = hint_text.get())
      if (auto* label = target->getComponent<platform::Text>()) label->text = hints[static_cast<std::size_t>(hintsIndex)];
  } else {
    // The linear step adds one before use, so -1 leads back to hint 0: with three hints, the run
    // that reaches 3 shows nothing and the next shows the first.
    hintsIndex = -1;
  }
}

void hintLoading::reflect(platform::TypeBuilder<hintLoading>& t) {
  t.field("hints", &hintLoading::hints)
      .field("hint_text", &hintLoading::hint_text)
      .field("hintsIndex", &hintLoading::hintsIndex)
      .field("isLinear", &hintLoading::isLinear)
      .sequence("ShowHints", &hintLoading::ShowHints);
}

}  // namespace frontend
