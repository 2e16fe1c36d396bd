// A helicopter that carries vehicles: while a vehicle is its child and listed as cargo, the
// vehicle's body is carried (it follows the helicopter like a kinematic body). Taking the vehicle
// out from under the helicopter (a new parent, or none) or `Release` sets it free, flying on at the
// speed it was carried at. The helicopter itself is moved by its transform (a way-point mover).
#pragma once

#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Helicopter : public Component {
public:
  /// The vehicles carried. Empty at start: every child object with a Rigidbody is taken.
  std::vector<Ref<Object>> cargo;

  /// Hangs `vehicle` under the helicopter where it is now (world pose kept) and carries it.
  void Carry(Object* vehicle);
  /// Sets every carried vehicle free (they stay where they are in the hierarchy).
  void Release();
  /// True while `vehicle` is carried.
  bool carries(const Object* vehicle) const;

  void onStart() override;
  /// Each physics step: vehicles no longer under the helicopter are set free.
  void onPhysicsStep() override;
  /// A disabled helicopter lets go of its cargo.
  void onDisable() override;

  static void reflect(TypeBuilder<Helicopter>& t);

private:
  void setFree(Object& vehicle);
  std::vector<Ref<Object>> held_;
};

}  // namespace platform
