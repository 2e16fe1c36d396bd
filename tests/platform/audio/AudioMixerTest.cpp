// The mixer without a sound device: sources' clips become voices at their pitch, the listener gates
// the output, stopped sources fall silent, one-shots play over the source (every one of a frame, up
// to a cap), the limiter keeps any crowd of sounds below full scale, and a missing clip is logged
// once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/RenderHarness.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace platform::tests {
namespace {

class AudioMixerTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(h.dir() / "content" / "sounds");
    for (const char* n : {"tick", "engine"})
      std::filesystem::copy_file(std::filesystem::path(TORVANE_CONTENT_DIR) / "sounds" / (std::string(n) + ".wav"),
                                 h.dir() / "content" / "sounds" / (std::string(n) + ".wav"));
    Object& cam = h.engine().createObject("MainCamera");
    listener = &cam.addComponent<AudioListener>();
  }

  AudioSource& source(const std::string& clip, bool loop = false) {
    Object& o = h.engine().createObject("Speaker");
    AudioSource& s = o.addComponent<AudioSource>();  // plays on enable
    s.clip = clip;
    s.loop = loop;
    s.play();
    return s;
  }

  float loudness(int frames = 512) {
    std::vector<float> buffer(static_cast<std::size_t>(frames) * 2);
    mixer().mix(buffer.data(), frames);
    float peak = 0;
    for (float v : buffer) peak = std::max(peak, std::abs(v));
    return peak;
  }

  AudioMixer& mixer() { return h.engine().service<AudioMixer>(); }

  RenderHarness h;
  AudioListener* listener = nullptr;
};

TEST_F(AudioMixerTest, PlayingSourceIsHeardThroughAnEnabledListener) {
  source("tick");
  h.frame0();
  mixer().update();
  EXPECT_FALSE(mixer().started());  // no device was opened
  EXPECT_EQ(mixer().voices(), 1u);
  EXPECT_GT(loudness(), 0.1f);
}

TEST_F(AudioMixerTest, DisabledListenerMutesEverything) {
  source("engine", true);
  listener->setEnabled(false);
  h.frame0();
  mixer().update();
  EXPECT_FALSE(mixer().audible());
  EXPECT_EQ(loudness(), 0.0f);
  listener->setEnabled(true);
  mixer().update();
  EXPECT_GT(loudness(), 0.1f);
}

TEST_F(AudioMixerTest, StoppedSourceFallsSilentAndAShortClipEnds) {
  AudioSource& hum = source("engine", true);
  h.frame0();
  mixer().update();
  hum.stop();
  mixer().update();
  EXPECT_EQ(mixer().voices(), 0u);
  EXPECT_EQ(loudness(), 0.0f);
  source("tick");  // 0.12 s, about 5800 frames at 48 kHz
  mixer().update();
  loudness(8000);
  EXPECT_EQ(mixer().voices(), 0u);
  EXPECT_EQ(loudness(), 0.0f);
}

TEST_F(AudioMixerTest, LoopingClipKeepsPlayingPastItsEnd) {
  source("tick", true);
  mixer().update();
  loudness(8000);
  EXPECT_EQ(mixer().voices(), 1u);
  EXPECT_GT(loudness(), 0.05f);
}

TEST_F(AudioMixerTest, OneShotPlaysOverTheSource) {
  AudioSource& hum = source("engine", true);
  mixer().update();
  hum.playOneShot("tick");
  mixer().update();
  EXPECT_EQ(mixer().voices(), 2u);
  loudness(8000);
  EXPECT_EQ(mixer().voices(), 1u);  // the one-shot ended, the hum goes on
}

TEST_F(AudioMixerTest, EveryOneShotOfAFrameSoundsUpToTheCap) {
  struct Case {
    std::size_t shots;
    std::size_t voices;
  };
  const Case cases[] = {{1, 1}, {2, 2}, {5, 5}, {AudioSource::oneShotCap, AudioSource::oneShotCap},
                        {AudioSource::oneShotCap + 12, AudioSource::oneShotCap}};
  for (const Case& c : cases) {
    Object& o = h.engine().createObject("Horn");
    AudioSource& s = o.addComponent<AudioSource>();  // no clip of its own: only the one-shots sound
    mixer().update();
    for (std::size_t i = 0; i < c.shots; ++i) s.playOneShot("tick");
    mixer().update();
    EXPECT_EQ(mixer().voices(), c.voices) << c.shots << " in one frame";
    loudness(8000);  // they play to their end
    EXPECT_EQ(mixer().voices(), 0u) << c.shots;
    h.engine().destroy(o);
    h.frame0();
  }
}

TEST_F(AudioMixerTest, OneShotsOfOneFrameMixAndLaterOnesAddToThem) {
  Object& o = h.engine().createObject("Horn");
  AudioSource& s = o.addComponent<AudioSource>();
  s.setVolume(0.1f);  // quiet enough that three together stay below the clipping
  mixer().update();
  s.playOneShot("tick");
  mixer().update();
  const float one = loudness(256);
  ASSERT_GT(one, 0.02f);
  ASSERT_LT(one, 0.3f) << "room for three on top of each other";
  loudness(8000);
  // Three in one frame start together: the same samples, three times over.
  for (int i = 0; i < 3; ++i) s.playOneShot("tick");
  mixer().update();
  EXPECT_NEAR(loudness(256), 3 * one, 1e-4f);
  loudness(8000);
  // Different clips in one frame each sound, and a later frame's one-shot joins those still playing.
  s.playOneShot("tick");
  s.playOneShot("engine");
  mixer().update();
  EXPECT_EQ(mixer().voices(), 2u);
  EXPECT_EQ(s.recentOneShots(), (std::deque<std::string>{"tick", "tick", "tick", "tick", "tick", "engine"}));
  s.playOneShot("tick");
  mixer().update();
  EXPECT_EQ(mixer().voices(), 3u);
}

TEST_F(AudioMixerTest, ThePitchPlaysTheClipFasterOrSlower) {
  // The tick lasts 0.12 s: about 5800 frames at 48 kHz at pitch 1.
  struct Case {
    float pitch;
    int endsBy;      // output frames by which it has played out
    int stillAfter;  // output frames after which it still plays
  };
  for (const Case& c : {Case{1.0f, 6000, 5500}, Case{2.0f, 3000, 2700}, Case{0.5f, 12000, 11000}}) {
    SCOPED_TRACE(c.pitch);
    AudioSource& tick = source("tick");
    tick.setPitch(c.pitch);
    mixer().update();
    loudness(c.stillAfter);
    EXPECT_EQ(mixer().voices(), 1u);
    loudness(c.endsBy - c.stillAfter);
    EXPECT_EQ(mixer().voices(), 0u);
    h.engine().destroy(tick.object());
    h.frame0();
    mixer().update();
  }
  // A pitch outside what the mixer plays is held to its range.
  AudioSource& s = source("engine", true);
  s.setPitch(100.0f);
  EXPECT_EQ(s.pitch(), AudioSource::maxPitch);
  s.setPitch(0.0f);
  EXPECT_EQ(s.pitch(), AudioSource::minPitch);
}

TEST_F(AudioMixerTest, ManyLoudSoundsAtOnceNeverClipAndAQuietOneIsLeftAlone) {
  // One quiet sound passes as it is: the limiter does not touch it.
  AudioSource& quiet = source("engine", true);
  quiet.setVolume(0.2f);
  mixer().update();
  EXPECT_GT(loudness(4800), 0.05f);
  EXPECT_EQ(mixer().limiterGain(), 1.0f);
  // Twelve loud loops and a burst of one-shots together would sum far past full scale.
  std::vector<AudioSource*> loud;
  for (int i = 0; i < 12; ++i) loud.push_back(&source("engine", true));
  for (int i = 0; i < 8; ++i) quiet.playOneShot("tick");
  mixer().update();
  float peak = 0;
  for (int block = 0; block < 20; ++block) peak = std::max(peak, loudness(480));
  EXPECT_LE(peak, AudioMixer::ceiling);
  EXPECT_GT(peak, AudioMixer::ceiling * 0.9f) << "turned down to the ceiling, not to silence";
  EXPECT_LT(mixer().limiterGain(), 0.5f);
  // When they stop, the gain comes back up within its release time.
  for (AudioSource* s : loud) s->stop();
  mixer().update();
  loudness(static_cast<int>(AudioMixer::limiterRelease * AudioMixer::sampleRate) + 480);
  EXPECT_EQ(mixer().limiterGain(), 1.0f);
}

TEST_F(AudioMixerTest, MissingClipIsLoggedOnceAndPlaysNothing) {
  source("no-such-sound");
  mixer().update();
  source("no-such-sound");
  mixer().update();
  EXPECT_EQ(mixer().voices(), 0u);
  int lines = 0;
  for (const auto& l : h.log())
    if (l.find("no-such-sound") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

// A sound name is a name inside content/sounds: an absolute one or one that climbs out is refused
// even when a readable sound lies at the place it names.
TEST_F(AudioMixerTest, SoundNamesOutsideTheContentFolderAreRefused) {
  std::filesystem::copy_file(h.dir() / "content" / "sounds" / "tick.wav", h.dir() / "outside.wav");
  for (const std::string& name : {(h.dir() / "outside").string(), std::string("../outside"), std::string("sub/../../outside")}) {
    source(name);
    mixer().update();
    EXPECT_EQ(mixer().voices(), 0u) << name;
    EXPECT_NE(std::find(h.log().begin(), h.log().end(),
                        "Sound \"" + name + "\" refused: a sound name must stay inside content/sounds"),
              h.log().end())
        << name;
  }
  source("tick");
  mixer().update();
  EXPECT_EQ(mixer().voices(), 1u) << "a plain name still plays";
}

}  // namespace
}  // namespace platform::tests
