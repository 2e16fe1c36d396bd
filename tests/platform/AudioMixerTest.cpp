// The mixer without a sound device: sources' clips become voices, the listener gates the output,
// stopped sources fall silent, one-shots play over the source, and a missing clip is logged once.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/AudioListener.h"
#include "platform/AudioMixer.h"
#include "platform/AudioSource.h"
#include "platform/RenderHarness.h"

namespace platform::tests {
namespace {

class AudioMixerTest : public ::testing::Test {
protected:
  // Fills the temporary content folder with two real clips, so any other name counts as missing.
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
    // The clip is set after the component was added, so playing has to be started again by hand.
    s.play();
    return s;
  }

  // Returns the peak of the mixed samples, two per frame: 512 frames fill 1024 floats. Mixing also
  // moves the voices on, so a call with many frames serves to let time pass.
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
  // Changes to sources and listener reach the mixer in update(), so each change in these tests is
  // followed by one before the result is read.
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
  // 8000 frames are more than the 0.12 x 48000 = 5760 of the clip. The voice is gone right after
  // mixing, without another update.
  loudness(8000);
  EXPECT_EQ(mixer().voices(), 0u);
  EXPECT_EQ(loudness(), 0.0f);
}

TEST_F(AudioMixerTest, LoopingClipKeepsPlayingPastItsEnd) {
  source("tick", true);
  mixer().update();
  // The same 8000 frames that end a plain tick; here the voice has to survive them.
  loudness(8000);
  EXPECT_EQ(mixer().voices(), 1u);
  EXPECT_GT(loudness(), 0.05f);
}

TEST_F(AudioMixerTest, OneShotPlaysOverTheSource) {
  AudioSource& hum = source("engine", true);
  mixer().update();
  hum.playOneShot("tick");
  mixer().update();
  // One voice for the looping hum and one for the tick laid over it.
  EXPECT_EQ(mixer().voices(), 2u);
  loudness(8000);
  EXPECT_EQ(mixer().voices(), 1u);  // the one-shot ended, the hum goes on
}

TEST_F(AudioMixerTest, MissingClipIsLoggedOnceAndPlaysNothing) {
  source("no-such-sound");
  mixer().update();
  // A second source with the same missing name must add no second log line, so the count below
  // stays at 1.
  source("no-such-sound");
  mixer().update();
  EXPECT_EQ(mixer().voices(), 0u);
  int lines = 0;
  for (const auto& l : h.log())
    if (l.find("no-such-sound") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace platform::tests
