/*
 * Keeps a playback clock for a sound without producing any itself. `play` and `stop` set the
 * state, `onFrame` advances it, and readers of `playTime` see a restart as the time going back.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace platform {

// `std::clamp` passes NaN on, so NaN is turned into silence first.
void AudioSource::setVolume(float volume) { volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::setPitch(float pitch) { pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, minPitch, maxPitch); }

void AudioSource::play() {
  playing_ = true;
  time_ = 0;
}

void AudioSource::stop() {
  playing_ = false;
  time_ = 0;
}

void AudioSource::playOneShot(const std::string& clipName) {
  ++oneShots_;
  lastOneShot_ = clipName;
  recentOneShots_.push_back(clipName);
  if (recentOneShots_.size() > oneShotCap) recentOneShots_.pop_front();
}

void AudioSource::onEnable() {
  if (playOnEnable) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onFrame() {
  if (!playing_) return;
  time_ += static_cast<float>(engine().time().unscaledDeltaTime()) * pitch_;
  // Without a length there is no end to reach, and `fmod` must not divide by 0.
  if (clipLength <= 0) return;
  // Carries the overshoot into the next round: 2.1 with a length of 2 becomes 0.1.
  if (loop) time_ = std::fmod(time_, clipLength);
  else if (time_ >= clipLength) stop();
}

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("playOnEnable", &AudioSource::playOnEnable)
      .field("loop", &AudioSource::loop)
      .field("clipLength", &AudioSource::clipLength)
      .field("volume", &AudioSource::volume_)
      .field("pitch", &AudioSource::pitch_)
      .readOnly("isPlaying", &AudioSource::playing_)
      .readOnly("oneShotCount", &AudioSource::oneShots_)
      .readOnly("lastOneShot", &AudioSource::lastOneShot_);
}

}  // namespace platform
