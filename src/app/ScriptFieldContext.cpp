/*
 * Translates object and component references between script JSON and engine pointers. Reading
 * resolves a TARGET string, while writing gives a descriptive snapshot, an object or null, which
 * reading would reject because it is not a string.
 */
#include "app/ScriptFieldContext.h"

#include "app/TargetResolver.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace app {

using platform::Json;

bool ScriptFieldContext::readRef(const Json& value, platform::Object*& out, std::string& error) {
  // Cleared first, so a failed read leaves null; JSON null succeeds with the same result and no
  // error text.
  out = nullptr;
  if (value.is_null()) return true;
  // The comma operator sets the message, then returns false.
  if (!value.is_string()) return error = "a reference is a TARGET string or null", false;
  auto target = targets_.resolve(value.get<std::string>(), error);
  if (!target) return false;
  out = target->object;
  return true;
}

Json ScriptFieldContext::writeRef(const platform::Object* o) {
  if (!o || o->destroyRequested()) return nullptr;
  const platform::Vec3 p = o->transform().position();
  // Adding 0 turns a -0 from the angle decomposition into 0, so an unturned object reads [0, 0, 0].
  const platform::Vec3 r = o->transform().eulerAngles() + platform::Vec3(0.0f);
  Json j{{"name", o->name()},
         {"tag", o->tag()},
         {"active", o->activeSelf()},
         {"activeInHierarchy", o->activeInHierarchy()},
         {"position", Json::array({platform::jsonFloat(p.x), platform::jsonFloat(p.y), platform::jsonFloat(p.z)})},
         {"rotation", Json::array({platform::jsonFloat(r.x), platform::jsonFloat(r.y), platform::jsonFloat(r.z)})}};
  // These keys appear only when the object has the matching component.
  if (const auto* b = o->getComponent<platform::Button>()) j["interactable"] = b->interactable;
  if (const auto* t = o->getComponent<platform::Text>()) j["text"] = t->text;
  if (const auto* i = o->getComponent<platform::Image>()) j["fill"] = platform::jsonFloat(i->fillAmount);
  return j;
}

Json ScriptFieldContext::writeRef(const platform::Component* c) {
  if (!c || c->destroyRequested()) return nullptr;
  Json j = writeRef(&c->object());
  // The owner may be marked for destruction when the component is not; its null must stay null,
  // since indexing it by key would turn it into an object.
  if (j.is_object()) j["enabled"] = c->enabled();
  return j;
}

const platform::TypeRegistry* ScriptFieldContext::types() const { return &engine_.types(); }

}  // namespace app
