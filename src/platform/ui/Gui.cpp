/*
 * Turns immediate-mode draw calls into a per-frame list of quads already transformed to screen
 * pixels, each carrying its own tint and clip. The calls that draw or change state go through
 * touch(), which drops the previous frame's quads and resets the state on the first use in a new
 * frame. Tint, matrix and the group stack are shared by all callers within a frame, so a caller
 * that needs a fresh state calls beginPass first.
 */
#include "platform/ui/Gui.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>

#include "platform/core/Engine.h"

namespace platform {

namespace {
const std::vector<GuiQuad> noQuads;

GuiRect intersect(const GuiRect& a, const GuiRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that do not overlap give a zero size rather than a negative one: spans 0 to 100 and
  // 150 to 200 give x 150, width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vec2 apply(const glm::mat3& m, Vec2 p) {
  const glm::vec3 r = m * glm::vec3(p, 1.0f);
  return {r.x, r.y};
}
}  // namespace

Gui::Gui(Engine& engine) : engine_(engine) {}

void Gui::setScreenSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

void Gui::touch() {
  const std::uint64_t frame = engine_.time().frameCount();
  if (frame == frame_) return;
  // Recorded before beginPass runs, so that beginPass sees the current frame and does not clear
  // the list a second time.
  frame_ = frame;
  quads_.clear();
  beginPass();
}

void Gui::beginPass() {
  // Quads go only when the frame has changed; within one frame a further pass resets the state but
  // keeps what earlier passes drew.
  if (frame_ != engine_.time().frameCount()) {
    frame_ = engine_.time().frameCount();
    quads_.clear();
  }
  color_ = Color(1, 1, 1, 1);
  matrix_ = glm::mat3(1.0f);
  groups_.clear();
}

void Gui::setColor(const Color& color) {
  touch();
  color_ = color;
}

void Gui::rotateAroundPivot(float degrees, Vec2 pivot) {
  touch();
  // In y-down screen space the ordinary rotation matrix turns clockwise for positive angles.
  const float a = glm::radians(degrees);
  const float c = std::cos(a), s = std::sin(a);
  glm::mat3 r(1.0f);
  r[0][0] = c;
  r[0][1] = s;
  r[1][0] = -s;
  r[1][1] = c;
  glm::mat3 to(1.0f), back(1.0f);
  to[2] = glm::vec3(pivot, 1.0f);
  back[2] = glm::vec3(-pivot, 1.0f);
  // The new turn is multiplied on the left, so it acts after the earlier ones and its pivot is a
  // fixed screen point. Turning 90 degrees about (100, 100) moves (110, 100) to (100, 110).
  matrix_ = to * r * back * matrix_;
}

void Gui::setMatrix(const glm::mat3& matrix) {
  touch();
  matrix_ = matrix;
}

void Gui::beginGroup(const GuiRect& rect) {
  touch();
  Group g;
  const Vec2 parentOrigin = groups_.empty() ? Vec2(0, 0) : groups_.back().origin;
  const GuiRect parentClip = groups_.empty() ? GuiRect{0, 0, static_cast<float>(width_), static_cast<float>(height_)} : groups_.back().clip;
  g.origin = parentOrigin + Vec2(rect.x, rect.y);
  // Clipping against the parent means a nested group can only narrow the visible area; with no
  // parent the limit is the whole screen.
  g.clip = intersect(parentClip, {g.origin.x, g.origin.y, rect.width, rect.height});
  groups_.push_back(g);
}

void Gui::endGroup() {
  touch();
  if (groups_.empty()) {
    engine_.log().write("GUI: EndGroup without a matching BeginGroup");
    return;
  }
  groups_.pop_back();
}

void Gui::add(const GuiRect& rect, std::string texture) {
  touch();
  const Vec2 o = groups_.empty() ? Vec2(0, 0) : groups_.back().origin;
  GuiQuad q;
  q.texture = std::move(texture);
  // The group origin is added before the matrix is applied, so a rotation also swings the group's
  // offset about the pivot.
  q.corners = {apply(matrix_, o + Vec2(rect.x, rect.y)), apply(matrix_, o + Vec2(rect.x + rect.width, rect.y)),
               apply(matrix_, o + Vec2(rect.x + rect.width, rect.y + rect.height)), apply(matrix_, o + Vec2(rect.x, rect.y + rect.height))};
  q.color = color_;
  // The clip is where the group sits on screen; the matrix turns what is drawn, not the clip.
  q.clip = groups_.empty() ? GuiRect{0, 0, static_cast<float>(width_), static_cast<float>(height_)} : groups_.back().clip;
  quads_.push_back(std::move(q));
}

void Gui::drawTexture(const GuiRect& rect, const std::string& texture) {
  if (texture.empty()) return;
  add(rect, texture);
}

void Gui::drawRect(const GuiRect& rect) { add(rect, {}); }

glm::ivec2 Gui::textureSize(const std::string& texture) {
  if (auto it = sizes_.find(texture); it != sizes_.end()) return it->second;
  glm::ivec2 size{0, 0};
  if (const auto file = engine_.build().asset("textures", texture, ".png")) {
    int w = 0, h = 0, n = 0;
    if (stbi_info(file->string().c_str(), &w, &h, &n)) size = {w, h};
  }
  // A failed lookup is remembered as (0, 0) too, so a missing texture does not cost a file search
  // on each call.
  sizes_[texture] = size;
  return size;
}

// A list left from an earlier frame is hidden here, because nothing clears it until the next GUI
// call.
const std::vector<GuiQuad>& Gui::quads() const { return frame_ == engine_.time().frameCount() ? quads_ : noQuads; }

}  // namespace platform
