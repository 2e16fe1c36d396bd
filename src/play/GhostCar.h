// The ghost of a level's best run: a see-through copy of the vehicle that drove it, moving along
// the poses that run recorded while the player races it. It takes part in nothing: no collider, no
// sound, no log line, no random number, so a run with a ghost plays exactly as one without.
#pragma once

#include "common/RunRecords.h"
#include "platform/base/Color.h"
#include "platform/base/Handle.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace play {

/// On an empty object of the level scene. When the level opens it takes the best run's track from
/// `common::RunRecords` (none: it stays empty), unless the player has switched the ghost off; when
/// the scene starts it builds the model from the level's vehicle of that run, under its own object.
class GhostCar : public platform::Component {
public:
  /// The ghost's colour: each part's own colour is mixed most of the way towards it, with its opacity.
  platform::Color tint{0.85f, 0.93f, 1.0f, 0.5f};
  /// A player's vehicle that starts further than this from the best run's start (after a revive at
  /// a checkpoint) races no ghost.
  float startTolerance = 5.0f;

  /// Takes the track of the active scene and the moment the level opened.
  void onEnable() override;
  /// Builds the see-through model, or gives up the track when the race does not start where it did.
  void onStart() override;
  /// Follows the track to the frame's moment; the ghost hides once the track is over.
  void onLateFrame() override;

  /// Whether a model is built and following a track.
  bool racing() const { return racing_; }

  static void reflect(platform::TypeBuilder<GhostCar>& t);

private:
  void buildModel(platform::Object& vehicle);
  void copyMeshes(const platform::Object& from, platform::Object& to);

  /// A copy: the records may take a new best while this one is raced.
  common::GhostTrack track_;
  double openedAt_ = 0.0;
  bool racing_ = false;
  platform::Ref<platform::Object> model_;
};

}  // namespace play
