// What covers the canvas from outside the scene (the simulated ads today): panels that the renderer
// draws over everything and pointer input hit-tests before the scene's buttons. Whoever shows such
// panels adds a source; the ui layer knows nothing of who they are.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/UiRect.h"

namespace platform {

class Engine;

/// One panel, in reference-canvas pixels.
struct OverlayPanel {
  UiRect::Rect rect;
  /// What it is ("Admob interstitial", "Kestrel video", "Admob banner", ...).
  std::string label;
  /// A full-screen panel blocks every press but those on its close button.
  bool fullScreen = false;
  /// The close button of a full-screen panel, and what closing it does (empty for banners).
  UiRect::Rect closeRect{0, 0, 0, 0};
  std::function<void()> close;
};

/// A platform service (`engine.service<CanvasOverlay>()`).
class CanvasOverlay {
public:
  /// Appends the panels a source shows now, bottom first.
  using Source = std::function<void(std::vector<OverlayPanel>&)>;

  explicit CanvasOverlay(Engine&) {}

  /// Adds a source; the returned id removes it. A source must be removed before what it reads goes.
  int addSource(Source source) {
    sources_.emplace_back(++lastId_, std::move(source));
    return lastId_;
  }
  void removeSource(int id) {
    std::erase_if(sources_, [id](const auto& s) { return s.first == id; });
  }

  /// Every source's panels, in the order the sources were added; full-screen panels on top.
  std::vector<OverlayPanel> panels() const {
    std::vector<OverlayPanel> out;
    for (const auto& s : sources_) s.second(out);
    std::stable_partition(out.begin(), out.end(), [](const OverlayPanel& p) { return !p.fullScreen; });
    return out;
  }

  /// Closes the topmost full-screen panel as its close button would; false when none is open.
  bool closeTopFullScreen() const {
    const std::vector<OverlayPanel> open = panels();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
      if (it->fullScreen) {
        if (it->close) it->close();
        return true;
      }
    return false;
  }

private:
  std::vector<std::pair<int, Source>> sources_;
  int lastId_ = 0;
};

}  // namespace platform
