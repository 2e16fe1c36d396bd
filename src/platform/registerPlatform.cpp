/*
 * Fills a type registry with the platform's component types, each tied to a string name. The one
 * function takes the registry by reference and does nothing but add entries, so the caller owns
 * the result and decides when it is filled. The types describe their own fields in a static
 * `reflect`, as the colliders and the wheel do. An added type needs its header among the includes,
 * since `add` is a template over the full class.
 */
#include "platform/registerPlatform.h"

#include "platform/Animator.h"
#include "platform/AudioListener.h"
#include "platform/AudioSource.h"
#include "platform/BicycleController.h"
#include "platform/BicycleInputHub.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/CameraDirector.h"
#include "platform/CapsuleCollider.h"
#include "platform/CarAI.h"
#include "platform/CarController.h"
#include "platform/ControlBinding.h"
#include "platform/DrivingCamera.h"
#include "platform/FollowCamera.h"
#include "platform/FollowPose.h"
#include "platform/Helicopter.h"
#include "platform/HoldButton.h"
#include "platform/Image.h"
#include "platform/Light.h"
#include "platform/MeshRenderer.h"
#include "platform/MotorbikeCamera.h"
#include "platform/MotorbikeController.h"
#include "platform/PanelAnimation.h"
#include "platform/ParticleEmitter.h"
#include "platform/PlaneController.h"
#include "platform/Rigidbody.h"
#include "platform/SphereCollider.h"
#include "platform/TerrainCollider.h"
#include "platform/Text.h"
#include "platform/TweenOnEnable.h"
#include "platform/TweenPosition.h"
#include "platform/TweenRotation.h"
#include "platform/TweenScale.h"
#include "platform/UiRect.h"
#include "platform/VirtualCamera.h"
#include "platform/WheelCollider.h"
#include "platform/WheelVisual.h"

namespace platform {

// Each name is a separate literal that matches its class, so renaming a class leaves the
// registered name as it was until the string is edited too. `PhysicsWorld` and `FrameStats` have
// no entry because they are reached with `engine.service` instead.
void registerPlatform(TypeRegistry& types) {
  types.add<Button>("Button");
  types.add<Text>("Text");
  types.add<Image>("Image");
  types.add<UiRect>("UiRect");
  types.add<HoldButton>("HoldButton");
  types.add<ControlBinding>("ControlBinding");
  types.add<Rigidbody>("Rigidbody");
  types.add<BoxCollider>("BoxCollider");
  // The base `Collider` is not added itself; the sphere and terrain types bring in its fields by
  // calling `reflectBase` in their own `reflect`.
  types.add<SphereCollider>("SphereCollider");
  types.add<CapsuleCollider>("CapsuleCollider");
  types.add<TerrainCollider>("TerrainCollider");
  // Derives from `Component`, not `Collider`, so it has no `reflectBase` fields; grounded,
  // compression and rpm are read-only there because `simulate` computes them.
  types.add<WheelCollider>("WheelCollider");
  types.add<WheelVisual>("WheelVisual");
  types.add<CarController>("CarController");
  types.add<CarAI>("CarAI");
  types.add<BicycleController>("BicycleController");
  types.add<PlaneController>("PlaneController");
  types.add<Helicopter>("Helicopter");
  types.add<Animator>("Animator");
  types.add<VirtualCamera>("VirtualCamera");
  types.add<CameraDirector>("CameraDirector");
  types.add<DrivingCamera>("DrivingCamera");
  types.add<FollowCamera>("FollowCamera");
  types.add<FollowPose>("FollowPose");
  types.add<MotorbikeController>("MotorbikeController");
  types.add<MotorbikeCamera>("MotorbikeCamera");
  types.add<BicycleInputHub>("BicycleInputHub");
  types.add<AudioSource>("AudioSource");
  types.add<AudioListener>("AudioListener");
  types.add<Camera>("Camera");
  types.add<MeshRenderer>("MeshRenderer");
  types.add<Light>("Light");
  types.add<ParticleEmitter>("ParticleEmitter");
  types.add<PanelAnimation>("PanelAnimation");
  types.add<TweenPosition>("TweenPosition");
  types.add<TweenScale>("TweenScale");
  types.add<TweenRotation>("TweenRotation");
  types.add<TweenOnEnable>("TweenOnEnable");
}

}  // namespace platform
