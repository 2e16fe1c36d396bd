// The open/close toggle of the UI tween package: a panel that opens (its object shown, then faded or
// scaled in) and closes (faded or scaled out, then its object hidden) with each trigger.
#pragma once

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeBuilder.h"

namespace platform {

/// On the panel's own object. The animations run on real time unless told otherwise, so a popup
/// opens while the game is paused.
class PanelAnimation : public Component {
public:
  /// Fade: the renderer draws the panel with `openness()` as its opacity. Scale: the object's local
  /// scale runs from 0 to the scale it had when first shown.
  enum class Style : int { Fade = 0, Scale = 1 };

  /// How the panel looks while it opens and closes.
  Style style = Style::Fade;
  /// Seconds of the opening and of the closing animation; 0 or less is immediate.
  float openDuration = 0.3f;
  float closeDuration = 0.3f;
  /// The state the panel takes whenever its object is shown by anything but `open` (the scene
  /// starting with it active, a SetActive, a parent shown): open and fully visible, or closed
  /// (invisible until opened).
  bool startOpen = true;
  /// Animates on real time (true) or on scaled game time.
  bool ignoreTimeScale = true;
  /// Called when an opening animation has finished, and when a closing one has hidden the panel.
  Event onOpened;
  Event onClosed;

  /// Opens a closed panel, closes an open one (reversing an animation under way).
  void toggle();
  /// Shows the object and plays the opening animation from where the panel stands.
  void open();
  /// Plays the closing animation; at its end the object is hidden.
  void close();
  /// The state the panel is in or animating towards.
  bool isOpen() const { return open_; }
  /// How far open the panel is drawn: 0 closed, 1 open.
  float openness() const { return openness_; }
  /// True while an opening or closing animation runs.
  bool animating() const { return animating_; }

  /// Shown by anything but `open`: takes the `startOpen` state at once.
  void onEnable() override;
  /// Hidden from outside: a running animation ends there.
  void onDisable() override;
  /// Advances a running animation.
  void onFrame() override;

  /// Fields, the read-only state and the operations Toggle, Open and Close.
  static void reflect(TypeBuilder<PanelAnimation>& t);

private:
  void applyLook();
  void hideSelf();

  bool open_ = false;
  float openness_ = 0.0f;
  bool animating_ = false;
  bool selfChange_ = false;  // the panel itself is showing or hiding its object
  bool haveBaseScale_ = false;
  Vec3 baseScale_{1, 1, 1};
};

}  // namespace platform
