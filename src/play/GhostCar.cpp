/*
 * Replays a recorded run as a tinted copy of a vehicle. Enabling copies the active scene's track
 * and notes the opening time, starting checks the driven vehicle's position and builds the model,
 * and each late frame turns elapsed time into a pose. An empty `track_` means there is nothing to
 * race, and `racing_` lets the frame step run only once a model exists. The pose goes to this
 * component's own object, and the model follows as its child.
 */
#include "play/GhostCar.h"

#include <algorithm>

#include "common/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"
#include "play/GameManagerScript.h"

namespace play {

void GhostCar::onEnable() {
  platform::Engine& e = engine();
  // Cleared first, so each early return below leaves no ghost.
  racing_ = false;
  track_ = {};
  if (e.prefs().getInt(ProgressKeys::ghost, ProgressKeys::ghostDefault) == 0) return;
  const auto& ghosts = e.service<common::RunRecords>().ghosts;
  auto it = ghosts.find(e.scenes().activeName());
  if (it == ghosts.end() || it->second.poses.empty()) return;
  track_ = it->second;
  // The run's poses count from the moment its level opened, which is now for this one.
  openedAt_ = e.time().time();
}

void GhostCar::onStart() {
  if (track_.poses.empty() || model_) return;
  GameManagerScript* level = engine().findByType<GameManagerScript>();
  if (!level) return;
  platform::Object* driven = level->Vehicle.get();
  // The distance is taken from the first recorded pose; at the default tolerance of 5, a vehicle
  // starting 6 away drops the track.
  if (!driven || glm::distance(driven->transform().position(), track_.poses.front().position) > startTolerance) {
    track_ = {};
    return;
  }
  // The ghost looks like the vehicle of its own run, which need not be the one driven now.
  platform::Object* vehicle = driven;
  // A negative or out-of-range index, or an empty entry, falls back to the driven vehicle.
  if (track_.vehicle >= 0 && static_cast<std::size_t>(track_.vehicle) < level->Vehicles.size())
    if (platform::Object* v = level->Vehicles[static_cast<std::size_t>(track_.vehicle)].get()) vehicle = v;
  buildModel(*vehicle);
  racing_ = model_ != nullptr;
  // Poses the ghost at once instead of leaving it unplaced until the next late frame.
  onLateFrame();
}

// Copies scale and layer but no pose for the root, since `onLateFrame` moves the parent object.
void GhostCar::buildModel(platform::Object& vehicle) {
  platform::Object& model = engine().createObject("GhostModel", &object());
  model.transform().setLocalScale(vehicle.transform().localScale());
  model.setLayer(vehicle.layer());
  copyMeshes(vehicle, model);
  model_ = &model;
}

// Mirrors the vehicle's hierarchy with the same local poses, keeping only what draws.
void GhostCar::copyMeshes(const platform::Object& from, platform::Object& to) {
  for (const auto* mesh : from.getComponents<platform::MeshRenderer>()) {
    auto& copy = to.addComponent<platform::MeshRenderer>();
    copy.shape = mesh->shape;
    copy.mesh = mesh->mesh;
    copy.heights = mesh->heights;
    copy.step = mesh->step;
    copy.width = mesh->width;
    copy.thickness = mesh->thickness;
    copy.texture = mesh->texture;
    copy.textureOffset = mesh->textureOffset;
    copy.textureScale = mesh->textureScale;
    copy.castShadows = false;
    // Mixes 70% tint into the part's colour: red 0.2 with tint 0.85 gives 0.06 + 0.595 = 0.655.
    // Opacity stops at 0.99, so even a tint of 1 is not fully opaque.
    copy.color = platform::Color(glm::mix(glm::vec3(mesh->color), glm::vec3(tint), 0.7f), std::clamp(tint.w, 0.0f, 0.99f));
  }
  for (const platform::Object* child : from.children()) {
    // Skips branches with nothing to draw, so they add no empty objects.
    if (!child->getComponentInChildren<platform::MeshRenderer>()) continue;
    platform::Object& part = engine().createObject(child->name(), &to);
    part.setLayer(child->layer());
    part.transform().setLocalPosition(child->transform().localPosition());
    part.transform().setLocalRotation(child->transform().localRotation());
    part.transform().setLocalScale(child->transform().localScale());
    copyMeshes(*child, part);
  }
}

void GhostCar::onLateFrame() {
  if (!racing_) return;
  platform::Object* model = model_.get();
  if (!model) return;
  const std::vector<common::GhostPose>& poses = track_.poses;
  const double t = engine().time().time() - openedAt_;
  // Past its finish the ghost has nothing more to show.
  if (t > poses.back().time + 0.5) {
    model->setActive(false);
    return;
  }
  // Finds the first pose strictly later than `t`, which needs the poses sorted by time.
  auto next = std::upper_bound(poses.begin(), poses.end(), t,
                               [](double time, const common::GhostPose& p) { return time < p.time; });
  platform::Vec3 position;
  platform::Quat rotation;
  if (next == poses.begin()) {
    position = next->position;
    rotation = next->rotation;
  } else if (next == poses.end()) {
    position = poses.back().position;
    rotation = poses.back().rotation;
  } else {
    const common::GhostPose& a = *(next - 1);
    const common::GhostPose& b = *next;
    const double span = b.time - a.time;
    // With poses at 2.0 s and 2.5 s, `t` = 2.2 gives 0.4 of the way from `a` to `b`.
    const float f = span > 0 ? static_cast<float>((t - a.time) / span) : 1.0f;
    position = glm::mix(a.position, b.position, f);
    rotation = glm::slerp(a.rotation, b.rotation, f);
  }
  transform().setPosition(position);
  transform().setRotation(rotation);
}

void GhostCar::reflect(platform::TypeBuilder<GhostCar>& t) {
  t.field("tint", &GhostCar::tint).field("startTolerance", &GhostCar::startTolerance).readOnly("racing", &GhostCar::racing_);
}

}  // namespace play
