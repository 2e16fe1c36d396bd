// A UI text label.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace platform {

class Text : public Component {
public:
  /// What the label shows.
  std::string text;

  static void reflect(TypeBuilder<Text>& t) { t.field("text", &Text::text); }
};

}  // namespace platform
