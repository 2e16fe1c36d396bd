// Replay files: what is written reads back the same, the text is a script the driver's parser takes,
// and a file cut short, edited since it was recorded, of a newer format, missing a header line or
// naming a scene the game lacks is refused with one sentence saying which.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ReplayFile.h"
#include "app/ScriptParser.h"
#include "platform/scene/BuildSettings.h"

namespace app {
namespace {

// Builds one good replay from header(), body and poses, then checks it from both sides: read back
// unchanged, and refused once its text is damaged. replaced makes an edit, and resigned renews the
// checksum so that the reader gets past it to the edited line. The edits search for exact text, so
// changing the sample data means changing the cases too. This catalogue lists the scenes a replay
// may name; "Nowhere" and "12" are absent from it on purpose.
platform::BuildSettings catalogue() {
  platform::BuildSettings b;
  for (const char* name : {"NewMainMenu", "1", "3"}) b.scenes.push_back({name, {}, std::nullopt});
  return b;
}

// Values are picked to show losses: the seed does not fit in 32 bits, one pref is negative, and
// the times have fractions. Both scenes named here, "NewMainMenu" and "3", must be in catalogue()
// or the good replay would be refused.
ReplayHeader header() {
  ReplayHeader h;
  h.version = "0.1.0";
  h.seed = 987654321012ull;
  h.scene = "NewMainMenu";
  h.fps = 60;
  h.prefs = {{"GetCoins", 250}, {"showConsent", 1}, {"LevelsUnlocked", -7}};
  common::RunRecords::Level three;
  three.bestSeconds = 44.1;
  three.lastResult = "failed";
  three.lastSeconds = 12.5;
  h.records["3"] = three;
  // Filled by position: scene, result, seconds, startFrame, endFrame, vehicle, revived.
  h.run = {"3", "completed", 41.22, 100, 900, 1, false};
  return h;
}

// Covers a path, a negative decimal and a quoted word with a space in it.
const std::vector<std::string> body = {"frames 3", "press Canvas/Consent/ConsentDialog/Window/No", "hold lean -0.73",
                                       "key \"left shift\"", "frames 797"};
// Numbers such as 0.7f and 0.1 have no exact binary form, so they come back equal only if enough
// digits are written.
const std::vector<common::GhostPose> poses = {{0.0, {0, 0.75f, -25}, {1, 0, 0, 0}},
                                             {0.1, {0, 0.7f, -24.5f}, {0.9999f, -0.0141f, 0, 0}}};

/// The text again with its checksum made to fit (an edit someone covered up, or a file of the future).
std::string resigned(std::string text) {
  // Cuts from the last checksum line to the end, so the new sum covers everything before it,
  // including the preceding newline. The text must contain such a line, since erase throws
  // std::out_of_range when rfind finds none.
  text.erase(text.rfind("# checksum"));
  return text + "# checksum fnv1a64 " + ReplayFile::checksum(text) + "\n";
}

// Changes the first occurrence only. If the text is not found, the test fails here instead of
// going on unnoticed with an unedited replay.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSameAndIsAScript) {
  const std::string text = ReplayFile::write(header(), body, poses);
  std::string why;
  const std::optional<Replay> replay = ReplayFile::read(text, catalogue(), why);
  ASSERT_TRUE(replay) << why;
  const ReplayHeader& h = replay->header;
  EXPECT_EQ(h.version, "0.1.0");
  EXPECT_EQ(h.seed, 987654321012ull);
  EXPECT_EQ(h.scene, "NewMainMenu");
  EXPECT_EQ(h.fps, 60);
  EXPECT_EQ(h.prefs, header().prefs);
  ASSERT_EQ(h.records.count("3"), 1u);
  // Compared exactly, unlike the run's seconds below, which may differ by a few units in the last
  // place.
  EXPECT_EQ(h.records.at("3").bestSeconds, 44.1);
  EXPECT_EQ(h.records.at("3").lastResult, "failed");
  EXPECT_EQ(h.records.at("3").lastSeconds, 12.5);
  EXPECT_EQ(h.run.scene, "3");
  EXPECT_EQ(h.run.result, "completed");
  EXPECT_DOUBLE_EQ(h.run.seconds, 41.22);
  EXPECT_EQ(h.run.startFrame, 100u);
  EXPECT_EQ(h.run.endFrame, 900u);
  EXPECT_EQ(h.run.vehicle, 1);
  EXPECT_FALSE(h.run.revived);
  ASSERT_EQ(replay->ghost.size(), poses.size());
  for (std::size_t i = 0; i < poses.size(); ++i) {
    EXPECT_EQ(replay->ghost[i].time, poses[i].time);
    EXPECT_EQ(replay->ghost[i].position, poses[i].position) << "poses come back exactly";
    EXPECT_EQ(replay->ghost[i].rotation, poses[i].rotation);
  }
  EXPECT_EQ(replay->text, text);

  // Every line is one the driver's parser takes: commands, the expect line, comments.
  std::vector<std::string> commands;
  std::size_t start = 0;
  // Steps through the text line by line and counts on the last line ending in a newline too: start
  // then lands on text.size() and the loop ends.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const ScriptLine line = ScriptParser::parse(std::string_view(text).substr(start, end - start));
    EXPECT_FALSE(line.error) << text.substr(start, end - start);
    // Header, ghost and checksum lines begin with # and yield no words, so only real commands are
    // collected.
    if (!line.words.empty()) commands.push_back(line.words[0]);
    start = end + 1;
  }
  // The first five come from body; the writer adds the final expect from the header's run.
  const std::vector<std::string> expected = {"frames", "press", "hold", "key", "frames", "expect"};
  EXPECT_EQ(commands, expected);
  // The newlines on both sides make this match a whole line, not part of a longer one.
  EXPECT_NE(text.find("\nexpect 3 completed 41.22\n"), std::string::npos);
}

TEST(ReplayFile, ARefusedReplaySaysWhyInOneSentence) {
  const std::string good = ReplayFile::write(header(), body, poses);
  struct Case {
    const char* what;
    std::string text;
    const char* why;
  };
  // The first five cases keep or lose the original checksum. Frame count 798 and seed 987654321013
  // are valid in themselves, so only the sum gives them away. Cutting five characters takes the
  // final newline and four of the sixteen digits, which counts as cut short, not as changed. The
  // resigned cases carry a fitting sum, so each must be refused for its own fault.
  const Case cases[] = {
      {"the last line lost", good.substr(0, good.rfind("# checksum")), "cut short"},
      {"cut in the middle", good.substr(0, good.size() / 2), "cut short"},
      {"cut inside the checksum", good.substr(0, good.size() - 5), "cut short"},
      {"a frame count edited", replaced(good, "frames 797", "frames 798"), "changed since it was recorded"},
      {"the seed edited", replaced(good, "# seed 987654321012", "# seed 987654321013"), "changed since it was recorded"},
      {"not a replay", "frames 1\nquit\n", "does not start with \"#! torvane replay\""},
      {"empty", "", "does not start with"},
      {"a newer format", resigned(replaced(good, "#! torvane replay 1", "#! torvane replay 2")), "replay format 2"},
      {"an unknown first scene", resigned(replaced(good, "# scene NewMainMenu", "# scene Nowhere")),
       "starts in scene \"Nowhere\", which this game does not have"},
      {"a run of an unknown scene", resigned(replaced(good, "# run 3 ", "# run 12 ")),
       "records a run of scene \"12\", which this game does not have"},
      {"no seed line", resigned(replaced(good, "# seed 987654321012\n", "")), "has no \"seed\" line"},
      {"two fps lines", resigned(replaced(good, "# fps 60\n", "# fps 60\n# fps 30\n")), "two \"fps\" lines"},
      {"a malformed run line", resigned(replaced(good, "revived 0", "revived maybe")), "\"run\" line is malformed"},
      {"prefs that are not integers", resigned(replaced(good, "\"GetCoins\":250", "\"GetCoins\":2.5")),
       "\"prefs\" line is malformed"},
      {"a malformed ghost pose", resigned(replaced(good, "# ghost 0.1 ", "# ghost 0.1 x ")), "malformed ghost pose"},
  };
  for (const Case& c : cases) {
    // Declared afresh for each case, so a sentence left from the previous one cannot satisfy the
    // check.
    std::string why;
    EXPECT_FALSE(ReplayFile::read(c.text, catalogue(), why)) << c.what;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << c.what << ": one line";
  }
  std::string why;
  // The control for the resigned cases: with no edit the file is accepted, so their refusals come
  // from the edits and not from the renewed checksum line.
  EXPECT_TRUE(ReplayFile::read(resigned(good), catalogue(), why)) << "resigning alone changes nothing: " << why;
  EXPECT_FALSE(ReplayFile::load("/nonexistent/run.replay", catalogue(), why));
  EXPECT_EQ(why, "it cannot be read");
}

TEST(ReplayFile, WordsAreQuotedOnlyWhenTheScriptLanguageNeedsItAndTheChecksumIsFnv1a) {
  struct Case {
    const char* text;
    const char* word;
  };
  // A space would split the word, an empty word would vanish and a leading # would start a
  // comment. Quotes and backslashes are escaped inside the quotes, so a\b is quoted although it
  // has no space.
  for (const Case& c : {Case{"Canvas/Pause/Resume", "Canvas/Pause/Resume"}, Case{"left shift", "\"left shift\""},
                        Case{"", "\"\""}, Case{"#Name", "\"#Name\""}, Case{"say \"hi\"", "\"say \\\"hi\\\"\""},
                        Case{"a\\b", "\"a\\\\b\""}}) {
    EXPECT_EQ(ReplayFile::word(c.text), c.word) << c.text;
    const ScriptLine back = ScriptParser::parse("key " + ReplayFile::word(c.text));
    // Exactly two words, key and the text, shows that the quoting kept it in one piece.
    ASSERT_EQ(back.words.size(), 2u) << c.text;
    EXPECT_EQ(back.words[1], c.text) << "the parser reads it back";
  }
  // Empty input gives FNV-1a's 64-bit starting value. The one-letter input also fixes the order of
  // steps, xor before multiply, which sets FNV-1a apart from FNV-1.
  EXPECT_EQ(ReplayFile::checksum(""), "cbf29ce484222325");
  EXPECT_EQ(ReplayFile::checksum("a"), "af63dc4c8601ec8c");
}

}  // namespace
}  // namespace app
