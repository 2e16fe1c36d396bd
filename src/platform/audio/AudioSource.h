// A sound emitter: one clip, a volume and a playing state. Sounds reach the speakers through the
// scene's audio listener; a headless run has no sound device, so sources keep their state silently.
#pragma once

#include <deque>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class AudioSource : public Component {
public:
  /// Name of the sound in content/sounds.
  std::string clip;
  /// Starts playing each time the source is enabled on an active object, and stops when it is not.
  bool playOnEnable = true;
  /// Plays the clip over and over until stopped.
  bool loop = false;
  /// Length of the clip in seconds; a non-looping source stops after it. 0: until stopped.
  float clipLength = 0.0f;

  float volume() const { return volume_; }
  /// Sets the volume, clamped to 0..1.
  void setVolume(float volume);
  /// Playback rate of the clip: 2 plays it an octave higher in half the time.
  float pitch() const { return pitch_; }
  /// Sets the pitch, clamped to `minPitch`..`maxPitch`.
  void setPitch(float pitch);
  static constexpr float minPitch = 0.25f;
  static constexpr float maxPitch = 4.0f;

  /// Starts the clip from its beginning (restarts it when it already plays).
  void play();
  /// Stops the clip; the next `play` starts it from the beginning.
  void stop();
  bool isPlaying() const { return playing_; }
  /// Seconds of the clip played since the last `play` (real time times the pitch; sound runs on
  /// while paused).
  float playTime() const { return time_; }

  /// The most one-shots of one source that sound from one frame: a burst beyond it (a loop of
  /// calls gone wrong) keeps only its latest ones, so it cannot stack up voices without end.
  static constexpr std::size_t oneShotCap = 8;

  /// Plays `clipName` once over whatever the source plays, leaving `clip` and the playing state as
  /// they are; overlapping calls overlap, also several in one frame (up to `oneShotCap`). Silent
  /// when headless; counted for tools and tests.
  void playOneShot(const std::string& clipName);
  /// One-shots started on this source so far, and the clip of the last one ("" before the first).
  int oneShotCount() const { return oneShots_; }
  const std::string& lastOneShot() const { return lastOneShot_; }
  /// The clips of the latest one-shots, oldest first: at most `oneShotCap`, the mixer's source for
  /// those fired since it last looked.
  const std::deque<std::string>& recentOneShots() const { return recentOneShots_; }

  /// When enabled on an active object: `play()` if `playOnEnable`.
  void onEnable() override;
  /// When disabled or deactivated: `stop()`.
  void onDisable() override;
  /// Each frame: the clip runs on by the real frame time and a finished one-shot stops.
  void onFrame() override;

  static void reflect(TypeBuilder<AudioSource>& t);

private:
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool playing_ = false;
  float time_ = 0.0f;
  int oneShots_ = 0;
  std::string lastOneShot_;
  std::deque<std::string> recentOneShots_;
};

}  // namespace platform
