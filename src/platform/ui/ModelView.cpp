/*
 * Builds the model for a turntable view by wrapping the prefab in a one-object scene document and
 * instantiating it under this element, and computes the model's heading from elapsed time.
 */
#include "platform/ui/ModelView.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/scene/SceneLoader.h"

namespace platform {

float ModelView::headingAt(double realSeconds) const {
  // The heading is derived from total time, not accumulated, and in double so that long sessions
  // stay smooth. fmod keeps the sign: heading 30 at -30 degrees per second gives -30 after 2
  // seconds, returned as 330.
  const double degrees = std::fmod(static_cast<double>(heading) + static_cast<double>(turnSpeed) * realSeconds, 360.0);
  return static_cast<float>(degrees < 0 ? degrees + 360.0 : degrees);
}

void ModelView::onStart() {
  // An existing model is kept, so a second start does not add another copy.
  if (model_ || prefab.empty()) return;
  Engine& e = engine();
  try {
    nlohmann::json instance{{"id", "model"}, {"prefab", prefab}};
    if (!overrides.is_null()) instance["overrides"] = overrides;
    const nlohmann::json doc{{"objects", nlohmann::json::array({instance})}};
    SceneDefinition definition = SceneLoader::read(doc, fmt::format("model of \"{}\"", object().name()), e.scenes());
    if (definition.objects.empty()) return;
    // The root stays inactive, so the copy is only something to draw.
    definition.objects.front().active = false;
    model_ = e.instantiate(definition, Placement{&object(), std::nullopt, std::nullopt, std::nullopt});
  } catch (const std::exception& error) {
    // The failure stops here: model_ stays null and the element simply has no model.
    e.log().write(fmt::format("ModelView \"{}\" shows nothing: {}", object().name(), error.what()));
  }
}

void ModelView::reflect(TypeBuilder<ModelView>& t) {
  t.field("prefab", &ModelView::prefab)
      .field("overrides", &ModelView::overrides)
      .field("turnSpeed", &ModelView::turnSpeed)
      .field("heading", &ModelView::heading)
      .field("elevation", &ModelView::elevation)
      .field("fill", &ModelView::fill)
      .readOnly("model", &ModelView::model_);
}

}  // namespace platform
