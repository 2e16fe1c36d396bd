/*
 * Binds each platform component class to the text name by which the registry finds it. The work is
 * one flat list of add calls on the caller's registry, with no state of its own. registerAll runs
 * it ahead of the game's layers, and script targets such as "@Button" later look the names up. A
 * class left out here stays unknown to those lookups unless something else registers it.
 */
#include "app/registerPlatform.h"

#include "platform/anim/Animator.h"
#include "platform/anim/TweenOnEnable.h"
#include "platform/anim/TweenPosition.h"
#include "platform/anim/TweenRotation.h"
#include "platform/anim/TweenScale.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraDirector.h"
#include "platform/camera/FollowCamera.h"
#include "platform/camera/FollowPose.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/effects/ContactSparks.h"
#include "platform/effects/WaterSplash.h"
#include "platform/effects/WheelDust.h"
#include "platform/input/ControlBinding.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/NavAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/terrain/HeightField.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Sky.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/ModelView.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicles/BicycleController.h"
#include "platform/vehicles/BicycleInputHub.h"
#include "platform/vehicles/CarAI.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/EngineSound.h"
#include "platform/vehicles/Helicopter.h"
#include "platform/vehicles/MotorbikeCamera.h"
#include "platform/vehicles/MotorbikeController.h"
#include "platform/vehicles/PlaneController.h"
#include "platform/vehicles/RiderPose.h"
#include "platform/vehicles/WheelVisual.h"

namespace platform {

// Nothing here guards against a second run on the same registry; gameTypes gets its single run
// from a static flag. The template argument needs the full class, so a new entry also needs its
// header included above.
void registerPlatform(TypeRegistry& types) {
  // The string, not the C++ class name, is what a script writes after "@". Renaming the class
  // alone leaves scripts working, while changing the string breaks the targets that use it.
  types.add<Button>("Button");
  types.add<Text>("Text");
  types.add<Image>("Image");
  types.add<UiRect>("UiRect");
  types.add<ModelView>("ModelView");
  types.add<HoldButton>("HoldButton");
  types.add<ControlBinding>("ControlBinding");
  types.add<Rigidbody>("Rigidbody");
  types.add<BoxCollider>("BoxCollider");
  types.add<SphereCollider>("SphereCollider");
  types.add<CapsuleCollider>("CapsuleCollider");
  types.add<TerrainCollider>("TerrainCollider");
  types.add<HeightField>("HeightField");
  // Several of these can be live at once, and script indexes count from 0: "@WheelCollider[3]"
  // asks for the fourth on the active objects.
  types.add<WheelCollider>("WheelCollider");
  types.add<HingeJoint>("HingeJoint");
  types.add<NavAgent>("NavAgent");
  types.add<WheelVisual>("WheelVisual");
  types.add<RiderPose>("RiderPose");
  types.add<WheelDust>("WheelDust");
  types.add<ContactSparks>("ContactSparks");
  types.add<WaterSplash>("WaterSplash");
  types.add<CarController>("CarController");
  // For "@CarAI[1]" the resolver strips the "@" and the index, finds this entry by "CarAI" and
  // asks the engine for the second such component.
  types.add<CarAI>("CarAI");
  types.add<EngineSound>("EngineSound");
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
  types.add<Sky>("Sky");
  types.add<ParticleEmitter>("ParticleEmitter");
  types.add<PanelAnimation>("PanelAnimation");
  // Each tween has its own name; no plain "Tween" is added here for a script to use as a shared
  // one.
  types.add<TweenPosition>("TweenPosition");
  types.add<TweenScale>("TweenScale");
  types.add<TweenRotation>("TweenRotation");
  types.add<TweenOnEnable>("TweenOnEnable");
}

}  // namespace platform
