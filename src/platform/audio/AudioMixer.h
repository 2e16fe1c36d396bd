// The sound of the game: a small SDL mixer that plays the clips of the scene's playing audio
// sources (WAV files in content/sounds) through the audio device, silent while no audio listener
// is enabled. Headless runs never start it, so they open no device and stay silent.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Handle.h"

namespace platform {

class Engine;
class AudioSource;

/// One decoded clip: interleaved stereo float samples at the mixer's rate.
struct AudioClip {
  std::vector<float> samples;
  std::size_t frames() const { return samples.size() / 2; }
};

/// The mixer service (`engine.service<platform::AudioMixer>()`). `start` and `update` run on the
/// main thread; mixing runs on SDL's audio thread under the mixer's lock.
///
/// Voices play at their source's pitch (resampled with linear interpolation). The sum passes a
/// limiter on its way out: a louder moment is turned down at once to `ceiling` and comes back up
/// over `limiterRelease` seconds, so however many sounds meet, the output never clips.
class AudioMixer {
public:
  static constexpr int sampleRate = 48000;
  /// The loudest sample the mixer puts out.
  static constexpr float ceiling = 0.9f;
  /// Seconds the limiter takes to come back to full gain after a loud moment.
  static constexpr float limiterRelease = 0.25f;

  explicit AudioMixer(Engine& engine);
  /// Closes the device.
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  /// Opens the audio device; false (and a log line) when there is none. The game plays on silently.
  bool start();
  bool started() const { return device_ != 0; }

  /// Once per frame, after the engine's frame: starts voices for sources that began playing (or
  /// restarted) and for every one-shot fired since the last update (the latest
  /// `AudioSource::oneShotCap` of a source), stops those of sources that stopped, and follows
  /// volumes and the listener.
  void update();

  /// The clip `name` (content/sounds/NAME.wav) converted to the mixer's format; null when missing
  /// (logged once). Works without a device.
  const AudioClip* clip(const std::string& name);
  /// Number of voices playing now.
  std::size_t voices() const;
  /// Whether the listener lets sound through (an AudioListener is enabled on an active object).
  bool audible() const { return audible_; }

  /// Mixes `frames` stereo frames into `out` (what the device callback does); public for tests.
  void mix(float* out, int frames);
  /// The limiter's gain now (1 when nothing was too loud lately).
  float limiterGain() const;

private:
  struct Voice {
    const AudioClip* clip = nullptr;
    double position = 0;  // in frames of the clip, between samples when the pitch is not 1
    float volume = 1.0f;
    float rate = 1.0f;  // clip frames per output frame: the source's pitch
    bool loop = false;
  };
  struct Seen {
    float playTime = 0;
    std::string clip;
  };

  Engine& engine_;
  std::uint32_t device_ = 0;
  mutable std::mutex mutex_;
  std::map<const AudioSource*, Voice> voices_;  // guarded by mutex_
  std::vector<Voice> oneShots_;                  // guarded by mutex_; they play to their end
  std::map<const AudioSource*, int> oneShotsSeen_;
  float master_ = 1.0f;                          // guarded by mutex_
  float limiter_ = 1.0f;                         // guarded by mutex_
  std::map<const AudioSource*, Seen> seen_;
  std::map<std::string, std::unique_ptr<AudioClip>> clips_;
  std::set<std::string> missing_;
  bool audible_ = false;
};

}  // namespace platform
