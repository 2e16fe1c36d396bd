/*
 * Flips one stored preference and mirrors it in a label, asking the store each time instead of
 * keeping a copy of the state.
 */
#include "frontend/SettingToggle.h"

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace frontend {

bool SettingToggle::on() const { return engine().prefs().getInt(key, defaultValue) != 0; }

void SettingToggle::onEnable() { show(); }

void SettingToggle::Toggle() {
  if (key.empty()) return;
  // Any nonzero value counts as on, so a stored 5 becomes 0 and the next click stores 1.
  engine().prefs().setInt(key, on() ? 0 : 1);
  show();
}

void SettingToggle::show() {
  if (platform::Text* t = label.get()) t->text = on() ? onText : offText;
}

void SettingToggle::reflect(platform::TypeBuilder<SettingToggle>& t) {
  t.field("key", &SettingToggle::key)
      .field("defaultValue", &SettingToggle::defaultValue)
      .field("label", &SettingToggle::label)
      .field("onText", &SettingToggle::onText)
      .field("offText", &SettingToggle::offText)
      .op("Toggle", &SettingToggle::Toggle);
}

}  // namespace frontend
