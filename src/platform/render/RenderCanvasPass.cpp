// The canvas pass: images, texts, buttons and model views of the 960 x 640 canvas, then the
// immediate-mode GUI.
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Font.h"
#include "platform/render/RendererGl.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/CanvasElements.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {
// The point where a ray from the centre at `angle` (radians, counter-clockwise from +x) leaves the
// rectangle, as a fraction of the half sizes.
Vec2 edgePoint(float angle) {
  // Dividing by the larger of the two puts that coordinate on the edge at 1 or -1: 45 degrees
  // gives (1, 1), 30 degrees about (1, 0.58). Sine and cosine are never both zero, so the division
  // holds.
  const float c = std::cos(angle), s = std::sin(angle);
  const float t = 1.0f / std::max(std::abs(c), std::abs(s));
  return {c * t, s * t};
}
}  // namespace

// Elements are drawn in the order collectCanvas gives them, later ones over earlier ones. Within
// an element the image or plain button face comes first, then the model view, the text and the
// focus outline. Coordinates are window pixels with y upwards.
void Renderer::drawCanvas(const glm::ivec2& size) {
  Gl& gl = *gl_;
  const CanvasLayout layout = CanvasLayout::fit(size.x, size.y);
  gl.begin(gl.uiProgram, glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y)));
  // The flag is set before loading, so a font that fails is logged once and not tried again each
  // frame. The other passes share font_ and leave out their texts while it is null.
  if (!fontTried_) {
    fontTried_ = true;
    std::string error;
    font_ = Font::load(engine_.build().contentDir / "fonts" / "DejaVuSans.ttf", error);
    if (!font_) engine_.log().write(fmt::format("Texts are not drawn: {}", error));
  }
  const ButtonFocus& focus = engine_.service<ButtonFocus>();
  const Button* pressed = focus.pressed.get();
  const Button* focused = focus.focused.get();
  for (const CanvasElement& e : collectCanvas(engine_)) {
    const WindowRect r = toWindow(layout, e.rect);
    Color tint(1.0f);
    if (e.button) {
      // Not being clickable wins over being pressed. White, the default, leaves the colours as
      // they are.
      if (!e.button->clickable()) tint = e.button->disabledTint;
      else if (e.button == pressed) tint = e.button->pressedTint;
    }
    if (e.image) {
      const Image& img = *e.image;
      const Texture* t = gl.texture(engine_, img.sprite);
      const GLuint tex = t ? t->id : 0;
      const Color c = img.color * tint;
      // std::clamp lets NaN through, as its comparisons are all false, so NaN is turned into an
      // empty fill first. An empty image still lets the element's text and model be drawn.
      const float fill = std::clamp(std::isnan(img.fillAmount) ? 0.0f : img.fillAmount, 0.0f, 1.0f);
      if (fill >= 1.0f) {
        gl.rect(tex, r.x0, r.y0, r.x1, r.y1, c);
      } else if (fill > 0.0f) {
        switch (img.fillMethod) {
          case Image::FillMethod::Horizontal:
            // The texture range shrinks with the rectangle, so the picture is uncovered rather
            // than squeezed. A fill of 0.25 from the right covers the right quarter with u from
            // 0.75 to 1. The first pair belongs to the lower left corner, where v is 1.
            if (img.fillOrigin == 1) gl.rect(tex, r.x1 - (r.x1 - r.x0) * fill, r.y0, r.x1, r.y1, c, {1 - fill, 1}, {1, 0});
            else gl.rect(tex, r.x0, r.y0, r.x0 + (r.x1 - r.x0) * fill, r.y1, c, {0, 1}, {fill, 0});
            break;
          case Image::FillMethod::Vertical:
            if (img.fillOrigin == 1) gl.rect(tex, r.x0, r.y1 - (r.y1 - r.y0) * fill, r.x1, r.y1, c, {0, fill}, {1, 0});
            else gl.rect(tex, r.x0, r.y0, r.x1, r.y0 + (r.y1 - r.y0) * fill, c, {0, 1}, {1, 1 - fill});
            break;
          case Image::FillMethod::Radial: {
            // A fan from the centre, from the top edge, clockwise (counter-clockwise for origin 1).
            const Vec2 centre((r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f);
            const Vec2 half((r.x1 - r.x0) * 0.5f, (r.y1 - r.y0) * 0.5f);
            // Points between two neighbouring corners lie on one edge, so the fan needs only the
            // start, the corners passed and the end.
            const float dir = img.fillOrigin == 1 ? 1.0f : -1.0f;
            // The fan starts at 90 degrees, the middle of the top edge; a fill of 0.25 sweeps a
            // quarter turn.
            const float start = 1.5707963f, sweep = fill * 6.2831853f;
            std::vector<float> angles{start};
            for (int k = 0; k < 4; ++k) {
              const float corner = 0.7853982f + 1.5707963f * static_cast<float>(k);  // 45, 135, ... degrees
              const float along = dir > 0 ? corner - start : start - corner;
              // The distance from the start to this corner in the direction of the sweep. Two full
              // turns are added because fmod keeps the sign: clockwise, the corner at 135 degrees
              // lies at -45, which becomes 315.
              const float a = std::fmod(along + 12.566371f, 6.2831853f);
              // Corners that fall on the start or the end are left out, as they would only add
              // triangles without area.
              if (a > 1e-4f && a < sweep - 1e-4f) angles.push_back(a);
            }
            // The first entry is already an absolute angle while the others are still distances
            // from it, so it is kept out of both the sort and the conversion. A clockwise fill of
            // 0.25 ends up as 90, 45 and 0 degrees, two triangles.
            std::sort(angles.begin() + 1, angles.end());
            for (std::size_t k = 1; k < angles.size(); ++k) angles[k] = start + dir * angles[k];
            angles.push_back(start + dir * sweep);
            auto vertex = [&](Vec2 unit) {
              const Vec2 p = centre + unit * half;
              return FlatVertex{Vec3(p, 0.0f), Vec2(0.5f + unit.x * 0.5f, 0.5f - unit.y * 0.5f), c};
            };
            gl.useTexture(tex);
            const FlatVertex middle = vertex({0, 0});
            for (std::size_t k = 1; k < angles.size(); ++k)
              gl.triangle(middle, vertex(edgePoint(angles[k - 1])), vertex(edgePoint(angles[k])));
            break;
          }
        }
      }
    } else if (e.button) {
      gl.rect(0, r.x0, r.y0, r.x1, r.y1, Color(0.92f, 0.92f, 0.92f, 1.0f) * tint);
    }
    // drawModelView submits what is gathered so far and begins the canvas program again before it
    // returns, so the text below lands over the model.
    if (e.model) drawModelView(*e.model, r.x0, r.y0, r.x1, r.y1, size);
    if (e.text && font_ && !e.text->text.empty()) {
      const Text& t = *e.text;
      const int px = std::clamp(static_cast<int>(std::lround(t.fontSize * layout.scale)), 4, 256);
      // Padding stops at half the width, so the width left for the text cannot go below zero.
      const float pad = std::clamp(t.padding * layout.scale, 0.0f, (r.x1 - r.x0) * 0.5f);
      const TextLayout tl = font_->layout(t.text, px, r.x1 - r.x0 - 2.0f * pad, static_cast<int>(t.alignment));
      const FontAtlas& atlas = font_->atlas(px);
      const GLuint tex = gl.fontTexture(atlas);
      const float top = r.y1 - ((r.y1 - r.y0) - tl.height) * 0.5f;
      const float left = r.x0 + pad;
      const Color c = t.color * (e.button ? tint : Color(1.0f));
      // Glyph boxes count y downwards from the top of the text, the window upwards, so y1 gives
      // the lower edge and takes v1 with it.
      for (const GlyphQuad& g : tl.glyphs)
        gl.rect(tex, left + g.x0, top - g.y1, left + g.x1, top - g.y0, c, {g.u0, g.v1}, {g.u1, g.v0});
    }
    if (e.button && e.button == focused && focus.showFocus) gl.outline(r.x0, r.y0, r.x1, r.y1, std::max(2.0f, 3.0f * layout.scale), Color(1.0f, 0.85f, 0.2f, 1.0f));
  }
}

void Renderer::drawGui(const glm::ivec2& size) {
  Gl& gl = *gl_;
  const auto& quads = engine_.service<Gui>().quads();
  if (quads.empty()) return;
  const float H = static_cast<float>(size.y);
  gl.begin(gl.uiProgram, glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, H));
  for (const GuiQuad& q : quads) {
    const GuiRect& clip = q.clip;
    // The clip's y is its top edge counted from the top, while GL wants the bottom edge from
    // below: in a window 640 high, y 10 and height 50 give 580. GL rejects negative sizes, hence
    // the floor at zero.
    gl.setClip({Gl::Clip::Rect, static_cast<GLint>(clip.x), static_cast<GLint>(H - clip.y - clip.height),
                static_cast<GLsizei>(std::max(0.0f, clip.width)), static_cast<GLsizei>(std::max(0.0f, clip.height))});
    GLuint tex = 0;
    if (!q.texture.empty()) {
      const Texture* t = gl.texture(engine_, q.texture);
      if (!t) continue;
      tex = t->id;
    }
    // GUI corners are top left, top right, bottom right, bottom left in y-down pixels.
    const auto flip = [H](Vec2 p) { return Vec2(p.x, H - p.y); };
    // The corners are taken in reverse to start at the bottom left, and the texture coordinates
    // follow that order.
    gl.quad(tex, {flip(q.corners[3]), flip(q.corners[2]), flip(q.corners[1]), flip(q.corners[0])},
            {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)}, q.color);
  }
}

}  // namespace platform
