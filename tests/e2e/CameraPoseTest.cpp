// Camera poses in a real level run, through the game binary: level 1's car on held throttle drives
// through the zone before its kicker, the side-on camera pulls out wide over the jump, and the
// zone past the landing brings it back.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "platform/TempDir.h"

namespace {

using nlohmann::json;

/// The camera's offset at one sample, where the car was, and how many "collided" lines came before.
struct Sample {
  float z;
  json offset;
  int zonesEntered;
};

TEST(CameraPoseTest, LevelOnesZonesPullTheCameraWideOverTheJumpAndBackAfterTheLanding) {
  platform::tests::TempDir dir;
  std::string script = R"(call @ConsentScript ConsentScript.No
load 1
waitscene 1
frames 2
press Canvas/briefPanel/OK
wait 10
hold throttle 1
)";
  for (int i = 0; i < 220; ++i)
    script += "frames 3\nget @GameManagerScript GameManagerScript.Vehicle\nget CarVirtualCamera VirtualCamera.followOffset\n";
  script += "wait 3\n";  // the completion screen comes 2 s after the flag
  const std::vector<json> out = e2e::play(dir / "data", script);
  ASSERT_FALSE(out.empty()) << "the game binary printed nothing";

  std::vector<Sample> samples;
  std::vector<float> zoneZ;  // where the car was (last sample) when each "collided" line came
  bool completed = false;
  for (const json& l : out) {
    ASSERT_TRUE(l.is_object() && !l.contains("error")) << l.dump();
    if (l.contains("log")) {
      if (l["log"] == "collided") zoneZ.push_back(samples.empty() ? 0.0f : samples.back().z);
      if (l["log"] == "UiComplete") completed = true;
      EXPECT_EQ(l["log"].get<std::string>().find("Animator"), std::string::npos) << l["log"];
    }
    if (l.value("reply", "") != "get") continue;
    const json& v = l["value"];
    if (v.is_object() && v.contains("position")) samples.push_back({v["position"][2].get<float>(), nullptr, static_cast<int>(zoneZ.size())});
    else if (!samples.empty()) samples.back().offset = v;
  }
  ASSERT_EQ(samples.size(), 220u);
  ASSERT_EQ(zoneZ.size(), 2u) << "the car enters both zones once";
  EXPECT_TRUE(completed);
  // The zones stand at z = 72 and 126; the car's nose reaches each a little before its centre does.
  EXPECT_GT(zoneZ[0], 62.0f);
  EXPECT_LT(zoneZ[0], 73.0f);
  EXPECT_GT(zoneZ[1], 116.0f);
  EXPECT_LT(zoneZ[1], 127.0f);

  const json side = {16, 3.6, 0}, wide = {26, 7, 0};
  float lastX = 16;
  for (const Sample& s : samples) {
    SCOPED_TRACE(fmt::format("car at z = {}, after {} zones: offset {}", s.z, s.zonesEntered, s.offset.dump()));
    ASSERT_TRUE(s.offset.is_array() && s.offset.size() == 3u);
    const float x = s.offset[0].get<float>();
    if (s.zonesEntered == 0) EXPECT_EQ(s.offset, side);  // the default pose, held
    else if (s.zonesEntered == 1) EXPECT_GE(x, lastX);   // pulling out
    else EXPECT_LE(x, lastX);                            // coming back
    lastX = x;
  }
  // Wide is reached over the jump and held until the landing zone; the side view is back at the end.
  const Sample* beforeLandingZone = nullptr;
  for (const Sample& s : samples)
    if (s.zonesEntered == 1) beforeLandingZone = &s;
  ASSERT_NE(beforeLandingZone, nullptr);
  EXPECT_EQ(beforeLandingZone->offset, wide);
  EXPECT_EQ(samples.back().offset, side);
}

}  // namespace
