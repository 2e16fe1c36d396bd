// A UI element that shows a 3D model turning on a turntable: the meshes of a prefab (with overrides,
// written as a scene's prefab instance writes them), which the renderer draws inside the element's
// rectangle, over what is drawn before the element and under what comes after it. The carousel's
// cards show their vehicles this way.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

/// Makes, when the scene starts it, an inactive copy of `prefab` as a child of its own object: an
/// inactive copy runs none of its components (no body falls, no engine sounds), and the world's
/// cameras never see it; only the renderer's pass for this element draws its meshes.
class ModelView : public Component {
public:
  /// The prefab in content/prefabs (without ".json").
  std::string prefab;
  /// Overrides of the prefab's objects by local id, as in a scene's prefab instance
  /// ({"Body": {"MeshRenderer": {"color": [1, 0, 0, 1]}}}).
  nlohmann::json overrides = nlohmann::json::object();
  /// Degrees per real second about the model's up axis; it turns on while the game is paused.
  float turnSpeed = 30.0f;
  /// The heading at start-up, in degrees: 0 shows the model's right side, 90 its front.
  float heading = 30.0f;
  /// How far above the model the eye looks down, in degrees.
  float elevation = 14.0f;
  /// The share of the rectangle that the model fills across its widest turn (0.1 to 1).
  float fill = 0.9f;

  /// The copy's root, or null before the scene starts the component and when the prefab cannot
  /// be read (which is logged once).
  Object* model() const { return model_.get(); }
  /// The heading in degrees (0 to 360) after `realSeconds` of real time.
  float headingAt(double realSeconds) const;

  void onStart() override;

  static void reflect(TypeBuilder<ModelView>& t);

private:
  Ref<Object> model_;
};

}  // namespace platform
