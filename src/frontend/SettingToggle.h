// A settings switch kept in the preference store: a button whose label says the setting's state and
// whose click turns it over (the ghost of a level's best run, on or off).
#pragma once

#include <string>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Text;
}

namespace frontend {

/// On the switch's button; its click calls `Toggle`.
class SettingToggle : public platform::Component {
public:
  /// The stored key; 1 on, 0 off (any other value reads as on).
  std::string key;
  /// The value read when the key is missing.
  int defaultValue = 1;
  /// The label and its two texts.
  platform::Ref<platform::Text> label;
  std::string onText = "On";
  std::string offText = "Off";

  /// Shows the stored state.
  void onEnable() override;
  /// Stores the other state and shows it.
  void Toggle();

  static void reflect(platform::TypeBuilder<SettingToggle>& t);

private:
  bool on() const;
  void show();
};

}  // namespace frontend
