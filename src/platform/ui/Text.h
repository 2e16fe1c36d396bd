// A UI text label, drawn with the game's bundled font inside its element's rectangle.
#pragma once

#include <string>

#include "platform/base/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Text : public Component {
public:
  /// Where the lines sit across the rectangle; they are always centred top to bottom.
  enum class Align : int { Left = 0, Center = 1, Right = 2 };

  /// What the label shows ("\n" breaks lines; long lines wrap at the rectangle's width).
  std::string text;
  /// Height of a line in reference-canvas pixels.
  float fontSize = 28.0f;
  Color color{0.196f, 0.196f, 0.196f, 1.0f};
  Align alignment = Align::Center;
  /// Space kept clear inside the rectangle at its left and right ends, in reference pixels: a
  /// right-aligned number in a badge stays off the badge's edge.
  float padding = 0.0f;

  static void reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("padding", &Text::padding);
  }
};

}  // namespace platform
