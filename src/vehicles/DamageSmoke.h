// Smoke, then fire, from a mission vehicle that is losing its hit points, and an explosion when it
// is wrecked: its VehicleCollision's hit points at `smokeAt` of what they started at or lower show
// the smoke, at `fireAt` or lower the fire; none left shows the explosion once. Climbing back above
// a mark hides what it showed.
#pragma once

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace vehicles {

class VehicleCollision;

/// On the vehicle's object, beside its VehicleCollision; the effect objects are its children,
/// inactive until shown.
class DamageSmoke : public platform::Component {
public:
  platform::Ref<platform::Object> smoke;
  platform::Ref<platform::Object> fire;
  platform::Ref<platform::Object> explosion;
  /// Parts of the starting hit points at or below which the smoke and the fire show.
  float smokeAt = 0.5f;
  float fireAt = 0.2f;

  /// Reads the starting hit points.
  void onStart() override;
  /// Each frame: the effects for the hit points now.
  void onFrame() override;

  static void reflect(platform::TypeBuilder<DamageSmoke>& t);

private:
  int start_ = 0;
  bool exploded_ = false;
};

}  // namespace vehicles
