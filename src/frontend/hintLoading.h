// The hint label of a loading overlay: each run of `ShowHints` picks a hint (the next one, or one at
// random) and shows it three seconds later.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

namespace frontend {

class hintLoading : public platform::Component {
public:
  /// The hint texts.
  std::vector<std::string> hints;
  /// The object whose Text shows the hint.
  platform::Ref<platform::Object> hint_text;
  /// Index of the hint last chosen; -1 after running past the end.
  int hintsIndex = 0;
  /// True: hints in order; false: a random hint each run.
  bool isLinear = false;

  /// One hint: choose the index, wait 3 seconds (real seconds while the game is paused, scaled
  /// otherwise), then show that hint, or set the index to -1 when it is past the end. Nothing in
  /// the game starts it; an overlay that wants a hint starts it by name when shown.
  platform::Sequence ShowHints();

  static void reflect(platform::TypeBuilder<hintLoading>& t);
};

}  // namespace frontend
