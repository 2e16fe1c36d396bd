// The immediate-mode GUI that components draw with during onGui (the screen radar): a tint, a
// transform matrix that rotations about a pivot build up, clipping groups, and textured rectangles.
// Coordinates are screen pixels, origin top left, y downwards; a positive angle turns clockwise.
// What is drawn in one frame's GUI pass is kept as a list of quads that the renderer draws over
// the canvas after the pass.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Math.h"

namespace platform {

class Engine;

/// A rectangle in GUI coordinates (top-left corner, size; y down).
struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
};

/// One drawn texture: its four corners (top left, top right, bottom right, bottom left) in screen
/// pixels, the tint and the clip rectangle of the group it was drawn in.
struct GuiQuad {
  std::string texture;  // empty: a solid rectangle of the tint
  std::array<Vec2, 4> corners;
  Color color{1, 1, 1, 1};
  GuiRect clip;
};

/// The GUI service (`engine.service<platform::Gui>()`). Main thread only. The state (tint, matrix,
/// groups) starts fresh with each frame's GUI pass and with each `beginPass`.
class Gui {
public:
  explicit Gui(Engine& engine);

  /// The screen's size in pixels (the window's drawable size; 960 x 640 without a window).
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  /// Set by the window loop when the window's size changes.
  void setScreenSize(int width, int height);

  /// Resets tint, matrix and groups: a component calls this at the top of its onGui so that what an
  /// earlier component left behind does not carry over.
  void beginPass();

  Color color() const { return color_; }
  /// The tint multiplied into everything drawn from now on in this pass.
  void setColor(const Color& color);
  /// Turns all later drawing of this pass by `degrees` (clockwise) about `pivot` (screen pixels).
  void rotateAroundPivot(float degrees, Vec2 pivot);
  /// The current transform (screen pixels to screen pixels), identity at the start of a pass.
  const glm::mat3& matrix() const { return matrix_; }
  void setMatrix(const glm::mat3& matrix);

  /// Opens a group: later positions are relative to its top-left corner and drawing is clipped to it.
  void beginGroup(const GuiRect& rect);
  /// Closes the innermost group; an unmatched call is ignored with a log line.
  void endGroup();

  /// Draws the texture (a PNG in content/textures, without ".png") stretched into `rect`. A texture
  /// that does not exist draws nothing (the renderer logs it once).
  void drawTexture(const GuiRect& rect, const std::string& texture);
  /// Draws a solid rectangle of the tint.
  void drawRect(const GuiRect& rect);

  /// The width and height in pixels of a texture, or (0, 0) when there is no such PNG. Read from the
  /// file's header once and remembered; works without a window.
  glm::ivec2 textureSize(const std::string& texture);

  /// The quads of the current frame's pass, in drawing order (empty when nothing drew this frame).
  const std::vector<GuiQuad>& quads() const;

private:
  void touch();
  void add(const GuiRect& rect, std::string texture);

  Engine& engine_;
  int width_ = 960;
  int height_ = 640;
  std::uint64_t frame_ = ~0ull;
  Color color_{1, 1, 1, 1};
  glm::mat3 matrix_{1.0f};
  struct Group {
    Vec2 origin;
    GuiRect clip;
  };
  std::vector<Group> groups_;
  std::vector<GuiQuad> quads_;
  std::map<std::string, glm::ivec2, std::less<>> sizes_;
};

}  // namespace platform
