#include "platform/render/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasElements.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/CanvasOverlay.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

using Rect = UiRect::Rect;

constexpr float W = UiRect::referenceWidth;
constexpr float H = UiRect::referenceHeight;
// Half a reference pixel: what rounding may leave between pieces that only touch.
constexpr float slack = 0.5f;
// An image fainter than this is not seen; one at least this solid carries a text over the world.
constexpr float faint = 0.02f;
constexpr float backdrop = 0.35f;
// A full-screen image at least this solid is a popup's backdrop: what lies under it is out of play.
constexpr float modal = 0.3f;

bool overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > slack && h > slack;
}

bool contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}

const Rect screen{0, 0, W, H};

bool isAncestor(const Object* ancestor, const Object* o) {
  for (const Object* p = o ? o->parent() : nullptr; p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

std::string pathOf(const Object& o) {
  std::string path = o.name();
  for (const Object* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

std::string quoted(const std::string& text) {
  std::string one = text;
  std::replace(one.begin(), one.end(), '\n', ' ');
  return "\"" + one + "\"";
}

// One piece as the checks see it: what it draws where, and how it sits among the others.
struct Piece {
  LayoutPiece shown;
  const Object* object = nullptr;  // null for banners, the GUI and cameras
  bool drawsBox = false;           // an image, a plain button backdrop or a model: the whole rect
  float alpha = 0.0f;              // of its image (1 for a plain button backdrop)
  std::string text;
  float needWidth = 0, needHeight = 0;  // the laid-out text's size
  float room = 0;                       // the width the text may take (its box less the padding)
  bool backdropOnly = false;            // an image and nothing else: a panel that others sit on
  bool aboveCanvas = false;             // the GUI: drawn after every element
  bool world = false;                   // a camera's corner: drawn before every element
};

// The box a piece covers: its rect when it draws one, else the extent of its text.
const Rect& area(const Piece& p) { return p.drawsBox ? p.shown.rect : p.shown.textRect; }

std::vector<Piece> collect(Engine& engine, Font& font, bool& adOpen) {
  std::vector<Piece> pieces;
  adOpen = false;
  const std::vector<OverlayPanel> panels = engine.service<CanvasOverlay>().panels();
  for (const OverlayPanel& p : panels) adOpen = adOpen || p.fullScreen;
  if (adOpen) return pieces;

  // Cameras that draw into a corner, under the canvas.
  for (const Camera* c : engine.findAllByType<Camera>()) {
    if (!c->enabled()) continue;
    const Color& v = c->viewportRect;
    const Rect r{std::clamp(v.x, 0.0f, 1.0f) * W, std::clamp(v.y, 0.0f, 1.0f) * H, std::clamp(v.z, 0.0f, 1.0f) * W,
                 std::clamp(v.w, 0.0f, 1.0f) * H};
    if (contains(r, screen)) continue;
    Piece p;
    p.shown.name = "camera: " + c->object().name();
    p.shown.rect = r;
    p.drawsBox = true;
    p.world = true;
    p.alpha = 1;
    pieces.push_back(std::move(p));
  }

  for (const CanvasElement& e : collectCanvas(engine)) {
    Piece p;
    p.object = e.object;
    p.shown.name = pathOf(*e.object);
    p.shown.rect = e.rect;
    if (e.image && e.image->color.w > faint && !(e.image->fillAmount <= 0.0f)) {
      p.drawsBox = true;
      p.alpha = e.image->color.w;
    } else if (e.button) {
      p.drawsBox = true;  // the renderer draws a plain backdrop for a button without an image
      p.alpha = 1;
    }
    if (e.model) p.drawsBox = true;
    p.backdropOnly = p.drawsBox && e.image && !e.button && !e.model && !(e.text && !e.text->text.empty());
    if (e.text && !e.text->text.empty()) {
      const Text& t = *e.text;
      const int px = std::clamp(static_cast<int>(std::lround(t.fontSize)), 4, 256);
      const float pad = std::clamp(t.padding, 0.0f, e.rect.width * 0.5f);
      const float room = e.rect.width - 2.0f * pad;
      const TextLayout laid = font.layout(t.text, px, room, static_cast<int>(t.alignment));
      p.text = t.text;
      p.needWidth = laid.width;
      p.needHeight = laid.height;
      p.room = room;
      const float left = e.rect.x + pad;
      const float x = t.alignment == Text::Align::Left    ? left
                      : t.alignment == Text::Align::Right ? left + room - laid.width
                                                          : left + (room - laid.width) * 0.5f;
      p.shown.hasText = true;
      p.shown.textRect = {x, e.rect.y + (e.rect.height - laid.height) * 0.5f, laid.width, laid.height};
    }
    if (p.drawsBox || p.shown.hasText) pieces.push_back(std::move(p));
  }

  // What the GUI pass drew, as one piece over everything.
  const Gui& gui = engine.service<Gui>();
  if (!gui.quads().empty()) {
    const CanvasLayout layout = CanvasLayout::fit(gui.screenWidth(), gui.screenHeight());
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const GuiQuad& q : gui.quads()) {
      // A turned sprite (the radar's sweep) keeps its picture inside its unturned square: take the
      // quad's own size about its centre, not the corners' reach.
      const Vec2 centre = (q.corners[0] + q.corners[2]) * 0.5f;
      const Vec2 half(glm::length(q.corners[1] - q.corners[0]) * 0.5f, glm::length(q.corners[3] - q.corners[0]) * 0.5f);
      for (const Vec2& corner : {centre - half, centre + half}) {
        // Quads are clipped to their group, so what lies outside it draws nothing.
        const Vec2 c(std::clamp(corner.x, q.clip.x, q.clip.x + q.clip.width), std::clamp(corner.y, q.clip.y, q.clip.y + q.clip.height));
        const Vec2 r = layout.toReference(c);
        x0 = std::min(x0, r.x);
        x1 = std::max(x1, r.x);
        y0 = std::min(y0, r.y);
        y1 = std::max(y1, r.y);
      }
    }
    Piece p;
    p.shown.name = "GUI";
    p.shown.rect = {x0, y0, x1 - x0, y1 - y0};
    p.drawsBox = true;
    p.aboveCanvas = true;
    p.alpha = 1;
    pieces.push_back(std::move(p));
  }

  // Banners, over everything.
  for (const OverlayPanel& b : panels) {
    Piece p;
    p.shown.name = "banner: " + b.label;
    p.shown.rect = b.rect;
    p.drawsBox = true;
    p.aboveCanvas = true;
    p.alpha = 1;
    pieces.push_back(std::move(p));
  }
  return pieces;
}

// Leaves out what the player cannot see or reach: pieces under the last full-screen backdrop (but
// its own children), pieces wholly under a solid one drawn later, and pieces off the screen.
std::vector<Piece> inPlay(std::vector<Piece> pieces) {
  std::size_t top = pieces.size();
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].object && pieces[i].drawsBox && pieces[i].alpha >= modal && contains(pieces[i].shown.rect, screen)) top = i;
  std::vector<Piece> out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    if (top < pieces.size() && i < top && !p.aboveCanvas && !isAncestor(pieces[top].object, p.object) && p.object != pieces[top].object)
      continue;
    bool hidden = false;
    for (std::size_t j = i + 1; j < pieces.size() && !hidden; ++j) {
      const Piece& q = pieces[j];
      hidden = q.object && q.drawsBox && q.alpha >= 0.99f && !p.aboveCanvas && !isAncestor(p.object, q.object) &&
               contains(q.shown.rect, area(p));
    }
    if (hidden || !overlap(area(p), screen)) continue;
    out.push_back(p);
  }
  return out;
}

}  // namespace

std::vector<LayoutPiece> layoutPieces(Engine& engine, Font& font) {
  bool adOpen = false;
  std::vector<LayoutPiece> out;
  for (const Piece& p : inPlay(collect(engine, font, adOpen))) out.push_back(p.shown);
  return out;
}

std::vector<std::string> checkLayout(Engine& engine, Font& font) {
  bool adOpen = false;
  const std::vector<Piece> pieces = inPlay(collect(engine, font, adOpen));
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    const std::string& name = p.shown.name;
    if (!contains(screen, area(p))) problems.push_back(fmt::format("{} is cut off by the screen's edge", name));
    if (p.shown.hasText) {
      const Rect& r = p.shown.rect;
      if (p.needWidth > p.room + slack || p.needHeight > r.height + slack)
        problems.push_back(fmt::format("the text {} of {} needs {:.0f} x {:.0f} but its box is {:.0f} x {:.0f}", quoted(p.text), name,
                                       p.needWidth, p.needHeight, r.width, r.height));
      // A text needs something solid under it: over the bare world a bright sky can swallow it.
      bool carried = p.drawsBox && p.alpha >= backdrop;
      for (std::size_t j = 0; j < i && !carried; ++j) {
        const Piece& under = pieces[j];
        carried = under.object && under.drawsBox && under.alpha >= backdrop && contains(under.shown.rect, p.shown.textRect);
      }
      if (!carried) problems.push_back(fmt::format("the text {} of {} stands on the world with nothing under it", quoted(p.text), name));
    }
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      const Piece& q = pieces[j];
      if (p.object && q.object && isAncestor(p.object, q.object)) {
        // A child sits on its parent's box, but not on its parent's text.
        if (p.shown.hasText && overlap(p.shown.textRect, area(q)))
          problems.push_back(fmt::format("the text {} of {} runs under {}", quoted(p.text), name, q.shown.name));
        continue;
      }
      if (!overlap(area(p), area(q))) continue;
      // A popup's full-screen backdrop is there to be drawn over; what matters is what it carries.
      if (p.backdropOnly && q.aboveCanvas && contains(p.shown.rect, screen)) continue;
      // A piece laid wholly onto a bare panel beside it (a popup's window, a card's frame) sits on
      // it, as on a parent: the panel is there to carry it.
      if (p.backdropOnly && q.object && contains(p.shown.rect, area(q)) && p.object->parent() &&
          (q.object->parent() == p.object->parent() || isAncestor(p.object->parent(), q.object)))
        continue;
      problems.push_back(fmt::format("{} and {} overlap", name, q.shown.name));
    }
  }
  return problems;
}

}  // namespace platform
