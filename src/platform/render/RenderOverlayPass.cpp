// The overlay pass: whatever covers the canvas from outside the scene (the ad placeholders), the
// frame-time overlay and the caption band.
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Font.h"
#include "platform/render/FrameStats.h"
#include "platform/render/RendererGl.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/CanvasOverlay.h"

namespace platform {

// Panels are drawn in list order. Without a font they keep their rectangles and lose only their
// labels.
void Renderer::drawAds(const glm::ivec2& size) {
  Gl& gl = *gl_;
  const std::vector<OverlayPanel> panels = engine_.service<CanvasOverlay>().panels();
  if (panels.empty()) return;
  const CanvasLayout layout = CanvasLayout::fit(size.x, size.y);
  gl.begin(gl.uiProgram, glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y)));
  auto label = [&](const WindowRect& r, const std::string& text, float referencePx, const Color& c) {
    if (!font_) return;
    // Label sizes are given in canvas units and follow the canvas scale: 40 becomes 80 at a scale
    // of 2.
    const int px = std::clamp(static_cast<int>(std::lround(referencePx * layout.scale)), 4, 256);
    const TextLayout tl = font_->layout(text, px, r.x1 - r.x0, 1);
    const GLuint tex = gl.fontTexture(font_->atlas(px));
    const float top = r.y1 - ((r.y1 - r.y0) - tl.height) * 0.5f;
    for (const GlyphQuad& g : tl.glyphs) gl.rect(tex, r.x0 + g.x0, top - g.y1, r.x0 + g.x1, top - g.y0, c, {g.u0, g.v1}, {g.u1, g.v0});
  };
  for (const OverlayPanel& p : panels) {
    if (p.fullScreen) {
      // The cover spans the whole window and not just the fitted canvas, so nothing shows in the
      // margins around it. It is opaque and must come before the label and the close box.
      gl.rect(0, 0, 0, static_cast<float>(size.x), static_cast<float>(size.y), Color(0.12f, 0.14f, 0.2f, 1.0f));
      const WindowRect r = toWindow(layout, p.rect);
      label(r, "Advertisement\n" + p.label, 40.0f, Color(0.9f, 0.9f, 0.95f, 1.0f));
      const WindowRect c = toWindow(layout, p.closeRect);
      gl.rect(0, c.x0, c.y0, c.x1, c.y1, Color(0.85f, 0.85f, 0.85f, 1.0f));
      label(c, "X", 36.0f, Color(0.1f, 0.1f, 0.1f, 1.0f));
    } else {
      const WindowRect r = toWindow(layout, p.rect);
      gl.rect(0, r.x0, r.y0, r.x1, r.y1, Color(0.95f, 0.85f, 0.3f, 1.0f));
      gl.outline(r.x0, r.y0, r.x1, r.y1, 2.0f, Color(0.3f, 0.25f, 0.1f, 1.0f));
      label(r, p.label, 20.0f, Color(0.2f, 0.15f, 0.05f, 1.0f));
    }
  }
}

void Renderer::drawOverlay(const glm::ivec2& size) {
  if (!overlay_ || !font_) return;
  Gl& gl = *gl_;
  // Medians keep a single slow frame from making the figures jump.
  const FrameStats::Sample m = engine_.service<FrameStats>().median();
  const std::string text = fmt::format("frame {:.2f} ms\nlogic {:.2f} ms\nphysics {:.2f} ms\ndraw {:.2f} ms", m.frame, m.logic, m.physics, m.draw);
  // A fixed pixel size: unlike the ads and the caption, this overlay does not scale with the
  // canvas.
  const int px = 16;
  const TextLayout tl = font_->layout(text, px, 0, 0);
  const float H = static_cast<float>(size.y);
  gl.begin(gl.uiProgram, glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, H));
  // The box leaves 6 pixels beside the text and 4 above and below. A text 100 wide spans 10 to 110
  // in a box from 4 to 116, so these numbers and the text offsets below must change together.
  gl.rect(0, 4, H - tl.height - 12, tl.width + 16, H - 4, Color(0, 0, 0, 0.6f));
  const GLuint tex = gl.fontTexture(font_->atlas(px));
  const float top = H - 8;
  for (const GlyphQuad& g : tl.glyphs) gl.rect(tex, 10 + g.x0, top - g.y1, 10 + g.x1, top - g.y0, Color(0.8f, 1.0f, 0.8f, 1.0f), {g.u0, g.v1}, {g.u1, g.v0});
}

// The band sits at the bottom of the window and grows with the number of lines, so the text is
// laid out before the band is drawn.
void Renderer::drawCaption(const glm::ivec2& size) {
  if (caption_.empty() || !font_) return;
  Gl& gl = *gl_;
  const CanvasLayout layout = CanvasLayout::fit(size.x, size.y);
  const int px = std::clamp(static_cast<int>(std::lround(17.0f * layout.scale)), 8, 96);
  const float W = static_cast<float>(size.x);
  // Wrapping leaves a margin of one font size on each side, matching the left offset used for the
  // glyphs.
  const TextLayout tl = font_->layout(caption_, px, W - 2.0f * px, 1);
  // One font size of extra height is split evenly above and below: a text 40 high at 17 pixels
  // gives a band of 57 with the text from 8.5 to 48.5.
  const float band = tl.height + px;
  gl.begin(gl.uiProgram, glm::ortho(0.0f, W, 0.0f, static_cast<float>(size.y)));
  gl.rect(0, 0, 0, W, band, Color(0, 0, 0, 0.65f));
  const GLuint tex = gl.fontTexture(font_->atlas(px));
  const float left = static_cast<float>(px);
  const float top = band - px * 0.5f;
  for (const GlyphQuad& g : tl.glyphs)
    gl.rect(tex, left + g.x0, top - g.y1, left + g.x1, top - g.y0, Color(1.0f, 0.95f, 0.8f, 1.0f), {g.u0, g.v1}, {g.u1, g.v0});
}

}  // namespace platform
