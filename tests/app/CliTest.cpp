// The real torvane binary in scripted runs: the menu scene of the game's content, standard input
// as the script, the exit statuses of a bad script or first scene, and byte-stable output.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/FileHelpers.h"
#include "platform/TempDir.h"

namespace app::tests {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Starts the built program through the shell in a temporary folder and judges it from outside: its
// exit status, its two output streams and the preference file it leaves. runTorvane redirects the
// streams to files and returns them as an Outcome, whose lines() parses standard output as one
// JSON value per line. The tests expect status 0 for a good run, 1 when a script line fails and 2
// when the script or first scene cannot be used.
const fs::path smokeScript = fs::path(TORVANE_TEST_DIR) / "app" / "menu_smoke.script";

struct Outcome {
  // Stays -1 when the command did not end by a normal exit, so it cannot be mistaken for a real
  // status.
  int status = -1;
  std::string out;
  std::string err;

  std::vector<Json> lines() const {
    std::vector<Json> parsed;
    std::istringstream in(out);
    // Json::parse throws on text that is not JSON, so a stray line of plain output, even an empty
    // one, fails the test that calls this.
    for (std::string line; std::getline(in, line);) parsed.push_back(Json::parse(line));
    return parsed;
  }
};

/// Runs torvane with `arguments` (already shell-quoted) in `dir`, its output kept in files there.
Outcome runTorvane(const platform::tests::TempDir& dir, const std::string& arguments) {
  // The binary and output paths are wrapped in single quotes for the shell; `arguments` is passed
  // through as it is, so it may also carry a redirection.
  const std::string command = "'" TORVANE_BINARY "' " + arguments + " > '" + (dir / "out.txt").string() + "' 2> '" +
                              (dir / "err.txt").string() + "'";
  const int raw = std::system(command.c_str());
  Outcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.out = platform::tests::readFile(dir / "out.txt");
  o.err = platform::tests::readFile(dir / "err.txt");
  return o;
}

// Works for paths that contain no single quote themselves.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Takes a copy and drops the three clock fields, so a reply can be compared whole without fixing
// the frame on which it was printed. A missing field is ignored.
Json withoutClock(Json j) {
  for (const char* k : {"frame", "time", "real"}) j.erase(k);
  return j;
}

TEST(Cli, RunsAScriptOnTheGamesMenu) {
  platform::tests::TempDir dir;
  // None of these nested folders exist, so the preference file read at the end shows that the run
  // created them.
  const fs::path data = dir / "not" / "yet" / "there";
  const Outcome o = runTorvane(dir, "--headless --script " + quoted(smokeScript) + " --data-dir " + quoted(data));
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  const auto lines = o.lines();
  ASSERT_GE(lines.size(), 7u) << o.out;
  EXPECT_EQ(lines.front(), Json::parse(R"({"scene": "NewMainMenu", "index": 0, "frame": 0, "time": 0.0, "real": 0.0})"));
  EXPECT_EQ(lines.back(), Json::parse(R"({"quit": true, "frame": 60, "time": 1.0, "real": 1.0})"));

  std::map<int, Json> replies;
  // Replies are keyed by their script line number, so the checks do not depend on what is printed
  // between them.
  for (const Json& j : lines)
    if (j.contains("reply")) replies[j["line"].get<int>()] = j;
  // Checked first because indexing the map with a missing line would quietly insert a null value.
  ASSERT_TRUE(replies.count(3) && replies.count(4) && replies.count(5) && replies.count(9) && replies.count(10)) << o.out;
  EXPECT_EQ(withoutClock(replies[3]),
            Json::parse(R"({"reply": "scene", "line": 3, "value": {"name": "NewMainMenu", "index": 0, "timescale": 1}})"));
  EXPECT_EQ(replies[4]["value"]["name"], "Canvas");
  EXPECT_EQ(replies[4]["value"]["activeInHierarchy"], true);
  EXPECT_TRUE(replies[5]["value"].is_string()) << "the menu's title carries a text";
  EXPECT_EQ(withoutClock(replies[9]), Json::parse(R"({"reply": "prefs", "line": 9, "value": 7})"));
  EXPECT_EQ(replies[9]["frame"], 60);  // 30 frames, then half a second at 60 fps
  EXPECT_EQ(replies[10]["value"]["name"], "NewMainMenu");

  // Read after the process has ended, so this checks what reached the disk and not just what the
  // reply claimed.
  const Json stored = Json::parse(platform::tests::readFile(data / "preferences.json"));
  EXPECT_EQ(stored["smoke"], 7);
}

TEST(Cli, ReadsTheScriptFromStandardInputAndRepeatsItselfByteForByte) {
  platform::tests::TempDir dir;
  fs::create_directories(dir / "original");
  platform::tests::writeFile(dir / "original" / "preferences.json", R"({"GetCoins": 120})");
  // Each run gets its own copy of the same starting preferences, as a shared folder would let the
  // first run's changes reach the second.
  for (const char* copy : {"a", "b"}) fs::copy(dir / "original", dir / copy);
  const Outcome fromFile = runTorvane(dir, "--headless --seed 5 --script " + quoted(smokeScript) + " --data-dir " + quoted(dir / "a"));
  // The redirection is part of the argument string and is carried out by the shell; the `-` tells
  // the program to read the script from there.
  const Outcome fromStdin =
      runTorvane(dir, "--headless --seed 5 --script - --data-dir " + quoted(dir / "b") + " < " + quoted(smokeScript));
  ASSERT_EQ(fromFile.status, 0) << fromFile.out << fromFile.err;
  EXPECT_EQ(fromStdin.status, 0);
  EXPECT_EQ(fromFile.out, fromStdin.out);
  EXPECT_EQ(platform::tests::readFile(dir / "a" / "preferences.json"), platform::tests::readFile(dir / "b" / "preferences.json"));
}

TEST(Cli, FpsSetsTheVirtualFrameLength) {
  platform::tests::TempDir dir;
  platform::tests::writeFile(dir / "s.script", "frames 3\nscene\n");
  const Outcome o = runTorvane(dir, "--headless --fps 30 --script " + quoted(dir / "s.script") + " --data-dir " + quoted(dir / "d"));
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  for (const Json& j : o.lines())
    if (j.contains("reply")) {
      EXPECT_EQ(j["frame"], 3);
      // Three frames at 30 per second make 0.1 s; at 60 per second they would make 0.05 s.
      EXPECT_EQ(j["real"], 0.1);
    }
}

TEST(Cli, AnErrorLineMakesTheExitStatusOne) {
  platform::tests::TempDir dir;
  platform::tests::writeFile(dir / "s.script", "get Canvas/NoSuchThing\nscene\n");
  const Outcome o = runTorvane(dir, "--headless --script " + quoted(dir / "s.script") + " --data-dir " + quoted(dir / "d"));
  EXPECT_EQ(o.status, 1) << o.out << o.err;
  // Without this flag the test would pass if no error line were printed, since the loop would
  // check nothing.
  bool sawError = false;
  for (const Json& j : o.lines())
    if (j.contains("error")) {
      sawError = true;
      EXPECT_EQ(j["error"], "no object at path \"Canvas/NoSuchThing\"");
      // Script lines are counted from 1.
      EXPECT_EQ(j["line"], 1);
    }
  EXPECT_TRUE(sawError) << o.out;
}

TEST(Cli, AnUnreadableScriptExitsTwoBeforeAnythingRuns) {
  platform::tests::TempDir dir;
  fs::create_directories(dir / "folder");
  // One path does not exist and the other is a folder. Both must fail before the first scene is
  // reported, hence the empty standard output.
  for (const fs::path& script : {dir / "missing.script", dir / "folder"}) {
    const Outcome o = runTorvane(dir, "--headless --script " + quoted(script) + " --data-dir " + quoted(dir / "d"));
    EXPECT_EQ(o.status, 2) << script;
    EXPECT_EQ(o.out, "") << script;
    EXPECT_NE(o.err.find("cannot read script"), std::string::npos) << o.err;
  }
}

TEST(Cli, AFirstSceneOutsideTheCatalogueExitsTwo) {
  platform::tests::TempDir dir;
  const Outcome o = runTorvane(dir, "--headless --scene Nowhere --script " + quoted(smokeScript) + " --data-dir " + quoted(dir / "d"));
  EXPECT_EQ(o.status, 2);
  const auto lines = o.lines();
  ASSERT_EQ(lines.size(), 1u) << o.out;
  EXPECT_EQ(withoutClock(lines[0]), Json::parse(R"({"error": "scene \"Nowhere\" is not in the catalogue", "line": 0})"));
}

// Lines the engine logs while it is being made, before the driver listens, are printed too: a
// preference file that cannot be read is set aside, and the run says so at frame 0.
TEST(Cli, StartUpLogLinesReachTheOutput) {
  platform::tests::TempDir dir;
  fs::create_directories(dir / "d");
  // The closing brace is missing. The text is 15 bytes long, so the parser fails at byte 16, the
  // position quoted in the expected message.
  platform::tests::writeFile(dir / "d" / "preferences.json", "{\"GetCoins\": 12");
  platform::tests::writeFile(dir / "s.script", "quit\n");
  const Outcome o = runTorvane(dir, "--headless --script " + quoted(dir / "s.script") + " --data-dir " + quoted(dir / "d"));
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  const auto lines = o.lines();
  ASSERT_FALSE(lines.empty());
  const std::string expected = "Preferences: " + (dir / "d" / "preferences.json").string() +
                               " could not be used (it is not valid JSON: error at byte 16); moved it to " +
                               (dir / "d" / "preferences.json.bad").string() + " and started from defaults";
  // Must be the very first line, ahead of the report of the opened scene, with every clock field
  // still at zero.
  EXPECT_EQ(lines.front(), Json({{"log", expected}, {"frame", 0}, {"time", 0.0}, {"real", 0.0}})) << o.out;
  EXPECT_EQ(o.err, "") << "nothing is lost to stderr either";
  EXPECT_TRUE(fs::exists(dir / "d" / "preferences.json.bad"));
}

// A script line has a length limit, so an endless line ends the run instead of exhausting memory.
TEST(Cli, AnEndlessScriptLineEndsTheRunWithStatusTwo) {
  platform::tests::TempDir dir;
  // 70 * 1024 is 71680 bytes, above the limit of 65536. The short lines on either side show where
  // reading stops.
  platform::tests::writeFile(dir / "long.script", "scene\n" + std::string(70 * 1024, 'x') + "\nscene\n");
  for (const fs::path& script : {fs::path("/dev/zero"), dir / "long.script"}) {
    const Outcome o = runTorvane(dir, "--headless --script " + quoted(script) + " --data-dir " + quoted(dir / "d"));
    EXPECT_EQ(o.status, 2) << script;
    const auto lines = o.lines();
    ASSERT_GE(lines.size(), 2u) << o.out;
    // /dev/zero never yields a line break, so its first line is already too long; in the file it
    // is the second.
    const int line = script == "/dev/zero" ? 1 : 2;
    // The error is the last line but one, because the run still closes with its quit line.
    EXPECT_EQ(withoutClock(lines[lines.size() - 2]),
              Json({{"error", "the line is longer than 65536 bytes; the script is not read further"}, {"line", line}}))
        << o.out;
    EXPECT_EQ(withoutClock(lines.back()), Json({{"quit", true}}));
    int replies = 0;
    for (const Json& j : lines) replies += j.contains("reply");
    // For the file, line is 2, so one reply is expected, from the first `scene`; the one after the
    // long line must not answer. For /dev/zero it is 1 - 1 = 0.
    EXPECT_EQ(replies, line - 1) << "nothing after the long line runs";
  }
}

}  // namespace
}  // namespace app::tests
