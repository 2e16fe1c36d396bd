/*
 * Turns the state of the scene's audio sources into sound in two halves that run on different
 * threads. `update` compares each enabled source with what it saw the frame before, loads clips as
 * needed and turns the differences into voices; `mix`, called by the audio device, advances those
 * voices, sums them and limits the result. The two meet in the voice lists and the master level,
 * which `mutex_` guards. The records of earlier frames and the clip cache belong to the thread
 * that calls `update` and are used without the lock.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <fmt/format.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace platform {

namespace {
void callback(void* user, Uint8* stream, int bytes) {
  // A stereo float frame takes 8 bytes, so 8192 bytes ask for 1024 frames.
  static_cast<AudioMixer*>(user)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

AudioMixer::AudioMixer(Engine& engine) : engine_(engine) {}

AudioMixer::~AudioMixer() {
  if (device_) {
    // Closing waits for a running callback to end, so no `mix` can touch the members once they are
    // destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool AudioMixer::start() {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine_.log().write(fmt::format("Sound is off: {}", SDL_GetError()));
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No format changes are allowed here, so SDL converts for the hardware and the callback still
  // gets stereo floats at `sampleRate`.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    engine_.log().write(fmt::format("Sound is off: no audio device ({})", SDL_GetError()));
    // The subsystem stays up until SDL quits: quitting it now would wait for its device watcher's
    // next wake-up (a tenth of a second), in the middle of the game's start.
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

const AudioClip* AudioMixer::clip(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  // A name that failed once is not tried again, which spares a file access and a log line per
  // request.
  if (missing_.count(name)) return nullptr;
  const auto path = engine_.build().asset("sounds", name, ".wav");
  if (!path) {
    engine_.log().write(fmt::format("Sound \"{}\" refused: a sound name must stay inside content/sounds", name));
    missing_.insert(name);
    return nullptr;
  }
  const std::string file = path->string();
  SDL_AudioSpec wav{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &wav, &data, &length)) {
    engine_.log().write(fmt::format("Sound \"{}\" not found: no readable {}", name, file));
    missing_.insert(name);
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 2, sampleRate) < 0) {
    SDL_FreeWAV(data);
    engine_.log().write(fmt::format("Sound \"{}\" cannot be converted: {}", name, SDL_GetError()));
    missing_.insert(name);
    return nullptr;
  }
  // Conversion works in place and can enlarge the data: 16-bit mono at 24000 Hz grows eightfold,
  // so the buffer is sized for the largest step.
  std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(buffer.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    engine_.log().write(fmt::format("Sound \"{}\" cannot be converted: {}", name, SDL_GetError()));
    missing_.insert(name);
    return nullptr;
  }
  const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
  auto c = std::make_unique<AudioClip>();
  c->samples.resize(static_cast<std::size_t>(bytes) / sizeof(float));
  std::memcpy(c->samples.data(), buffer.data(), c->samples.size() * sizeof(float));
  // Voices hold this raw pointer; the `unique_ptr` keeps the clip at its address as the map grows.
  return clips_.emplace(name, std::move(c)).first->second.get();
}

void AudioMixer::update() {
  audible_ = false;
  for (AudioListener* l : engine_.findAllByType<AudioListener>())
    if (l->hearing()) audible_ = true;
  // The changes are gathered in locals first, so loading a file in `clip` does not keep the audio
  // thread waiting for the lock.
  std::map<const AudioSource*, Seen> now;
  std::vector<std::pair<const AudioSource*, Voice>> starts;
  std::map<const AudioSource*, std::pair<float, float>> levels;  // volume, pitch
  std::vector<Voice> oneShots;
  std::map<const AudioSource*, int> oneShotsSeen;
  for (AudioSource* s : engine_.findAllByType<AudioSource>()) {
    if (!s->isActiveAndEnabled()) continue;
    auto seenCount = oneShotsSeen_.find(s);
    const int fired = s->oneShotCount() - (seenCount == oneShotsSeen_.end() ? 0 : seenCount->second);
    if (fired > 0) {
      // Each one-shot since the last update gets its own voice; the source keeps only the latest few.
      const std::deque<std::string>& recent = s->recentOneShots();
      // With 12 one-shots counted and 2 seen before, 10 fired; `recent` holds 8, so those 8 play.
      const std::size_t n = std::min(static_cast<std::size_t>(fired), recent.size());
      for (auto it = recent.end() - static_cast<std::ptrdiff_t>(n); it != recent.end(); ++it)
        if (const AudioClip* c = clip(*it)) oneShots.push_back(Voice{c, 0, s->volume(), 1.0f, false});
    }
    oneShotsSeen[s] = s->oneShotCount();
    if (!s->isPlaying()) continue;
    Seen seen{s->playTime(), s->clip};
    auto it = seen_.find(s);
    // A source is (re)started when it was not playing last frame, its clip changed, or its play time went back.
    const bool restarted = it == seen_.end() || it->second.clip != s->clip || seen.playTime < it->second.playTime;
    now[s] = seen;
    // The clamp lets NaN through, so NaN is replaced first; a rate of at least `minPitch` keeps a
    // voice moving towards its end.
    const float rate = std::clamp(std::isnan(s->pitch()) ? 1.0f : s->pitch(), AudioSource::minPitch, AudioSource::maxPitch);
    levels[s] = {s->volume(), rate};
    if (restarted)
      if (const AudioClip* c = clip(s->clip)) starts.push_back({s, Voice{c, 0, s->volume(), rate, s->loop}});
  }
  seen_ = std::move(now);
  oneShotsSeen_ = std::move(oneShotsSeen);
  std::lock_guard lock(mutex_);
  oneShots_.insert(oneShots_.end(), oneShots.begin(), oneShots.end());
  master_ = audible_ ? 1.0f : 0.0f;
  // Replacing the entry puts a restarted source back at position 0 with one voice. Sources started
  // here are in `levels` too, so the sweep below keeps them.
  for (auto& [s, v] : starts) voices_[s] = v;
  for (auto it = voices_.begin(); it != voices_.end();) {
    auto level = levels.find(it->first);
    if (level == levels.end()) {
      it = voices_.erase(it);  // the source stopped, or is gone
      continue;
    }
    it->second.volume = level->second.first;
    it->second.rate = level->second.second;
    ++it;
  }
}

std::size_t AudioMixer::voices() const {
  std::lock_guard lock(mutex_);
  return voices_.size() + oneShots_.size();
}

// Silence still moves the voices on: with `master_` at 0 their positions advance, so sound resumes
// further along the clip.
void AudioMixer::mix(float* out, int frames) {
  std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.0f);
  std::lock_guard lock(mutex_);
  // Adds one voice into the buffer; true when it has played to its end.
  auto play = [&](Voice& v) {
    const std::size_t length = v.clip->frames();
    const double end = static_cast<double>(length);
    const float gain = v.volume * master_;
    const std::vector<float>& in = v.clip->samples;
    for (int f = 0; f < frames && length > 0; ++f) {
      if (v.position >= end) {
        if (!v.loop) break;
        // Keeps the part past the end, so a loop stays in time: position 101.5 in a clip of 100
        // frames becomes 1.5.
        v.position = std::fmod(v.position, end);
      }
      // Between two frames of the clip; a looping clip reads its first frame after its last.
      const std::size_t a = static_cast<std::size_t>(v.position);
      // Position 2.25 reads frames 2 and 3 and takes a quarter of the way between them.
      const std::size_t b = a + 1 < length ? a + 1 : (v.loop ? 0 : a);
      const float t = static_cast<float>(v.position - static_cast<double>(a));
      out[2 * f] += (in[2 * a] + (in[2 * b] - in[2 * a]) * t) * gain;
      out[2 * f + 1] += (in[2 * a + 1] + (in[2 * b + 1] - in[2 * a + 1]) * t) * gain;
      v.position += v.rate;
    }
    return !v.loop && v.position >= end;
  };
  for (auto it = voices_.begin(); it != voices_.end();) it = play(it->second) ? voices_.erase(it) : std::next(it);
  std::erase_if(oneShots_, play);
  // The limiter: down at once to what keeps this frame under the ceiling, back up slowly.
  const float recover = 1.0f / (limiterRelease * static_cast<float>(sampleRate));
  for (int f = 0; f < frames; ++f) {
    const float peak = std::max(std::abs(out[2 * f]), std::abs(out[2 * f + 1]));
    float gain = std::min(1.0f, limiter_ + recover);
    // A peak of 1.8 sets the gain to 0.5; recovering 1/12000 per frame, it is back at 1 after 6000
    // quiet frames, an eighth of a second.
    if (peak * gain > ceiling) gain = ceiling / peak;
    limiter_ = gain;
    out[2 * f] = std::clamp(out[2 * f] * limiter_, -ceiling, ceiling);
    out[2 * f + 1] = std::clamp(out[2 * f + 1] * limiter_, -ceiling, ceiling);
  }
}

float AudioMixer::limiterGain() const {
  std::lock_guard lock(mutex_);
  return limiter_;
}

}  // namespace platform
