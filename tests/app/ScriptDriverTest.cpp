// The automation driver in-process: reply shapes, effects of each command, error lines and exit
// status, presses on buttons in every state, time in the output, and repeatable runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <streambuf>

#include "DriverHarness.h"
#include "platform/FileHelpers.h"
#include "platform/ads/AdSimulation.h"
#include "platform/ads/AdmobAds.h"
#include "platform/ads/KestrelAds.h"

namespace app::tests {
namespace {

// Feeds short command scripts to the driver inside the test process and checks what comes back:
// the JSON lines it prints, the exit status and the state left in the engine. The usual path is a
// new DriverHarness, a call to run() with the whole script, then lookups in the captured output by
// script line (replyTo), by key (linesWith) or by log text (logs). Tests that must look at engine
// state between two commands open the first scene themselves and call runLine instead. The
// expected numbers rest on the starting scene: Machine begins with count 2 and speed 1.5, and at
// 60 frames a second one frame adds 1/60 s, printed as 0.016667.
struct ReplyCase {
  const char* command;
  const char* value;  // JSON
};

TEST(ScriptDriver, RepliesWithJsonValues) {
  const ReplyCase cases[] = {
      {"scene", R"({"name": "Menu", "index": 0, "timescale": 1})"},
      {"get Canvas/Label",
       R"({"name": "Label", "tag": "Untagged", "active": true, "activeInHierarchy": true, "position": [0, 0, 0], "rotation": [0, 0, 0], "text": "Hello"})"},
      {"get Machine",
       R"({"name": "Machine", "tag": "Player", "active": true, "activeInHierarchy": true, "position": [1, 2, 3], "rotation": [0, 0, 0]})"},
      {"get Canvas/Bar",
       R"({"name": "Bar", "tag": "Untagged", "active": true, "activeInHierarchy": true, "position": [0, 0, 0], "rotation": [0, 0, 0], "fill": 0.25})"},
      {"get Canvas/Hidden/Inner",
       R"({"name": "Inner", "tag": "Untagged", "active": true, "activeInHierarchy": false, "position": [0, 0, 0], "rotation": [0, 0, 0], "interactable": true})"},
      {"get Canvas/Off Button",
       R"({"name": "Off", "tag": "Untagged", "active": true, "activeInHierarchy": true, "position": [0, 0, 0], "rotation": [0, 0, 0], "interactable": true, "enabled": false})"},
      {"get Machine Gadget.count", "2"},
      {"get Machine Gadget.speed", "1.5"},
      {"get Machine Gadget.label", R"("")"},
      {"get Machine Gadget.flag", "false"},
      {"get Machine Gadget.list", "[10, 20, 30]"},
      {"get Machine Gadget.list.1", "20"},
      {"get Machine Gadget.spot.2", "3"},
      {"get Machine Gadget.hits", "0"},
      {"get Machine Gadget.buddy.name", R"("Resume")"},
      {"get Machine Gadget.buddy",
       R"({"name": "Resume", "tag": "Untagged", "active": true, "activeInHierarchy": true, "position": [0, 0, 0], "rotation": [0, 0, 0], "interactable": true})"},
      {"get Spare Gadget.buddy", "null"},
      {"get @Gadget[2] Gadget.count", "20"},
      {"get #Ghost Gadget.count", "99"},
      {"static Gadget.note", R"("none")"},
      {"static Gadget.calls", "0"},
      {"prefs", "{}"},
      {"prefs get missing", "null"},
  };
  for (const auto& c : cases) {
    // A new harness for every case keeps one command from changing the scene that the next one
    // reads.
    DriverHarness run;
    EXPECT_EQ(run.run(c.command), 0) << c.command << "\n" << run.text();
    // The script is a single line, so its reply carries line number 1.
    auto reply = run.replyTo(1);
    ASSERT_TRUE(reply) << c.command << "\n" << run.text();
    const std::string command = c.command;
    // The reply is named after the first word alone: "get Machine Gadget.count" gives "get". For
    // "prefs", find returns npos and substr then keeps the whole word.
    EXPECT_EQ((*reply)["reply"], command.substr(0, command.find(' '))) << c.command;
    // Both sides are compared as parsed JSON, so spacing plays no part here; the exact text is
    // pinned by the next test.
    EXPECT_EQ((*reply)["value"], Json::parse(c.value)) << c.command;
  }
}

TEST(ScriptDriver, PrintsEachLineInItsExactShape) {
  DriverHarness run;
  EXPECT_EQ(run.run("get Machine Gadget.speed\nframes 1\nget Machine Gadget.label\n"), 0);
  // Compared as raw text, so key order, the form 0.0 and the rounding to six places are all part
  // of the contract: 1/60 must print as 0.016667. The script has no quit command; reaching its end
  // still runs the quit hooks and prints the quit line. Spare's hook line comes twice because it
  // carries two Gadgets.
  EXPECT_EQ(run.text(),
            "{\"scene\":\"Menu\",\"index\":0,\"frame\":0,\"time\":0.0,\"real\":0.0}\n"
            "{\"reply\":\"get\",\"line\":1,\"value\":1.5,\"frame\":0,\"time\":0.0,\"real\":0.0}\n"
            "{\"reply\":\"get\",\"line\":3,\"value\":\"\",\"frame\":1,\"time\":0.016667,\"real\":0.016667}\n"
            "{\"log\":\"Machine quit hook\",\"frame\":1,\"time\":0.016667,\"real\":0.016667}\n"
            "{\"log\":\"Spare quit hook\",\"frame\":1,\"time\":0.016667,\"real\":0.016667}\n"
            "{\"log\":\"Spare quit hook\",\"frame\":1,\"time\":0.016667,\"real\":0.016667}\n"
            "{\"quit\":true,\"frame\":1,\"time\":0.016667,\"real\":0.016667}\n");
}

TEST(ScriptDriver, SetsFieldsFromJsonTextOrTargets) {
  DriverHarness run;
  // The text is unwrapped twice before the driver reads a value: first the C++ literal, then the
  // quotes of the script. Each set is followed by a get, because the get replies are what the
  // checks below look at.
  const int status = run.run(
      "set Machine Gadget.count 7\n"                 // 1
      "get Machine Gadget.count\n"                   // 2
      "set Machine Gadget.label \"two words\"\n"     // 3: not JSON, so a string
      "get Machine Gadget.label\n"                   // 4
      "set Machine Gadget.label \"\\\"12\\\"\"\n"    // 5: the JSON string "12"
      "get Machine Gadget.label\n"                   // 6
      "set Machine Gadget.buddy Canvas/Label\n"      // 7
      "get Machine Gadget.buddy.text\n"              // 8
      "set Machine Gadget.buddy null\n"              // 9
      "get Machine Gadget.buddy\n"                   // 10
      "set Machine Gadget.list [1,2]\n"              // 11
      "get Machine Gadget.list\n"                    // 12
      "set Canvas/Locked Button.interactable true\n" // 13
      "get Canvas/Locked\n"                          // 14
      "set @Gadget[2] Gadget.speed 0.1\n"            // 15
      "get Spare Gadget.speed\n"                     // 16
      "get @Gadget[2] Gadget.speed\n");              // 17
  EXPECT_EQ(status, 0) << run.text();
  EXPECT_EQ(run.replyTo(2)->at("value"), 7);
  EXPECT_EQ(run.replyTo(4)->at("value"), "two words");
  // The script word here is "12" with its own quotes kept by the escapes, which is valid JSON for
  // a string. Without the inner quotes the word would be the JSON number 12.
  EXPECT_EQ(run.replyTo(6)->at("value"), "12");
  // The path goes through the reference: buddy now points at Canvas/Label, and .text reads that
  // object's text.
  EXPECT_EQ(run.replyTo(8)->at("value"), "Hello");
  EXPECT_EQ(run.replyTo(10)->at("value"), nullptr);
  EXPECT_EQ(run.replyTo(12)->at("value"), Json::parse("[1,2]"));
  EXPECT_EQ(run.replyTo(14)->at("value").at("interactable"), true);
  EXPECT_EQ(run.replyTo(16)->at("value"), 1.5);  // the first Gadget of Spare is untouched
  // This must equal the double 0.1. A float widened as it stands would come back as about
  // 0.100000001 and fail, so the reply has to use the short decimal form.
  EXPECT_EQ(run.replyTo(17)->at("value"), 0.1);
}

TEST(ScriptDriver, CallsOperationsWithTheirArgumentKinds) {
  DriverHarness run;
  const int status = run.run(
      "call Machine Gadget.Add 5\n"                 // 1
      "call Machine Gadget.Scale 2\n"               // 2: an int for a float
      "call Machine Gadget.Scale 0.5\n"             // 3
      "call Machine Gadget.Toggle true\n"           // 4
      "call Machine Gadget.Link #Ghost\n"           // 5
      "call Machine Gadget.Say \"hello there\"\n"   // 6
      "call Machine Gadget.Note \"a note\"\n"       // 7
      "call Machine Gadget.Bump\n"                  // 8
      "get Machine Gadget.count\n"                  // 9
      "get Machine Gadget.speed\n"                  // 10
      "get Machine Gadget.flag\n"                   // 11
      "get Machine Gadget.buddy.name\n"             // 12
      "static Gadget.note\n"                        // 13
      "static Gadget.calls\n"                       // 14
      "call Machine Gadget.Link null\n"             // 15
      "get Machine Gadget.buddy\n"                  // 16
      "call #Ghost Gadget.Add 1\n"                  // 17: an event reaches inactive objects too
      "get #Ghost Gadget.count\n");                 // 18
  EXPECT_EQ(status, 0) << run.text();
  // 2 at the start, plus 5 from Add, plus 1 from Bump.
  EXPECT_EQ(run.replyTo(9)->at("value"), 8);
  // Scale multiplies: 1.5 * 2 = 3, then 3 * 0.5 = 1.5.
  EXPECT_EQ(run.replyTo(10)->at("value"), 1.5);
  EXPECT_EQ(run.replyTo(11)->at("value"), true);
  EXPECT_EQ(run.replyTo(12)->at("value"), "Ghost");
  EXPECT_EQ(run.replyTo(13)->at("value"), "a note");
  EXPECT_EQ(run.replyTo(14)->at("value"), 1);
  EXPECT_EQ(run.replyTo(16)->at("value"), nullptr);
  // Ghost starts at 99, so the call with 1 did run on the inactive object.
  EXPECT_EQ(run.replyTo(18)->at("value"), 100);
  const auto logs = run.logs();
  // Searched for rather than matched by position, since the quit hooks add log lines of their own.
  EXPECT_NE(std::find(logs.begin(), logs.end(), "hello there"), logs.end());
}

TEST(ScriptDriver, PrintsEngineEventsAsTheyHappen) {
  DriverHarness run;
  EXPECT_EQ(run.run("call Machine Gadget.Report\n"
                    "call Machine Gadget.Open https://example.org/game\n"
                    "call Machine Gadget.Ad\n"
                    "call Machine Gadget.SetTimeScale 0.3\n"
                    "call Machine Gadget.SetTimeScale 0.3\n"  // no change, no line
                    "scene\n"
                    "load Level\n"
                    "frames 1\n"),
            0);
  const auto lines = run.lines();
  // Drops the three clock keys, so that events can be compared by content and order alone. The
  // parameter is a copy, which leaves the captured lines whole for the frame check further down.
  auto without = [](Json j) {
    for (const char* k : {"frame", "time", "real"}) j.erase(k);
    return j;
  };
  // Everything that is neither a reply nor a log counts as an event, so an unexpected kind of
  // line, an error for instance, lands in this list and fails the comparison.
  std::vector<Json> events;
  for (const Json& j : lines)
    if (!j.contains("reply") && !j.contains("log")) events.push_back(without(j));
  const std::vector<Json> expected{
      Json::parse(R"({"scene": "Menu", "index": 0})"),
      Json::parse(R"({"analytics": "level_start"})"),
      Json::parse(R"({"analytics": "level_end", "param": "level", "value": "3"})"),
      Json::parse(R"({"url": "https://example.org/game"})"),
      Json::parse(R"({"ad": "banner.load", "network": "Admob", "unit": "unit-1", "extras": {"npa": "1"}})"),
      Json::parse(R"({"ad": "banner.show", "network": "Kestrel", "unit": "Menu"})"),
      Json::parse(R"({"timescale": 0.3})"),
      Json::parse(R"({"scene": "Level", "index": 1})"),
      Json::parse(R"({"quit": true})"),
  };
  // The whole list is compared, so a missing, extra or reordered event fails. The two SetTimeScale
  // calls must leave a single timescale line.
  EXPECT_EQ(events, expected) << run.text();
  // Asked before the load command, so the scene is still Menu, while the time scale has already
  // changed.
  EXPECT_EQ(run.replyTo(6)->at("value"), Json::parse(R"({"name": "Menu", "index": 0, "timescale": 0.3})"));
  // The load takes effect at the end of the frame; the new scene's objects log as they are made.
  for (const Json& j : lines)
    if (j.contains("scene") && j["scene"] == "Level") {
      // No frame runs before the load, so the one requested by "frames 1" is the frame that
      // completes it.
      EXPECT_EQ(j["frame"], 1);
    }
  const auto logs = run.logs();
  EXPECT_NE(std::find(logs.begin(), logs.end(), "Level created"), logs.end());
}

TEST(ScriptDriver, LinesOfTheFirstLoadPrintWithFrameZero) {
  DriverHarness run;
  // The second argument picks the first scene. Opening it happens before any frame, so both its
  // scene line and the logs of its objects belong to frame 0, with the scene line first.
  EXPECT_EQ(run.run("frames 1\n", "Level"), 0);
  const auto lines = run.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], Json::parse(R"({"scene": "Level", "index": 1, "frame": 0, "time": 0.0, "real": 0.0})"));
  EXPECT_EQ(lines[1], Json::parse(R"({"log": "Level created", "frame": 0, "time": 0.0, "real": 0.0})"));
}

TEST(ScriptDriver, RefusesAFirstSceneOutsideTheCatalogue) {
  DriverHarness run;
  // Called directly, without run(), so that the output holds nothing but this failure: one error
  // line and no scene line.
  EXPECT_FALSE(run.driver().openFirstScene("Nowhere"));
  const auto lines = run.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["error"], "scene \"Nowhere\" is not in the catalogue");
  EXPECT_EQ(lines[0]["line"], 0);
}

struct ErrorCase {
  const char* command;
  const char* error;
};

TEST(ScriptDriver, ErrorLinesSayWhyAndTheRunGoesOn) {
  const ErrorCase cases[] = {
      {"nonsense", "unknown command \"nonsense\""},
      {"say \"open", "malformed line: unterminated quote"},
      {"frames", "usage: frames N"},
      {"frames 1 2", "usage: frames N"},
      {"frames x", "\"x\" is not a whole number"},
      {"frames 1.5", "\"1.5\" is not a whole number"},
      {"frames -1", "\"-1\" is negative; a count is 0 or more"},
      {"frames 99999999999", "\"99999999999\" is out of range for a whole number"},
      {"wait soon", "\"soon\" is not a number"},
      {"wait -1", "\"-1\" is negative; seconds are 0 or more"},
      {"wait inf", "\"inf\" is not a number"},
      {"waitscene Nowhere", "scene \"Nowhere\" is not in the catalogue"},
      {"load Nowhere", "scene \"Nowhere\" is not in the catalogue"},
      {"press Canvas/Label", "\"Canvas/Label\" has no Button"},
      {"press Canvas/Nope", "no object at path \"Canvas/Nope\""},
      {"hold pedal 1", "unknown control \"pedal\": expected throttle, brake, lean, steer, handbrake or shift"},
      {"hold throttle full", "\"full\" is not a number"},
      {"hold throttle 1e300", "\"1e300\" is out of range for a float"},
      {"release pedal", "unknown control \"pedal\": expected throttle, brake, lean, steer, handbrake or shift"},
      {"swipe sideways", "unknown swipe direction \"sideways\": expected left, right, up or down"},
      {"call Machine Gadget", "malformed \"Gadget\": expected Type.Operation"},
      {"call Machine Nope.Bump", "unknown component type \"Nope\""},
      {"call Machine Gadget.Nope", "Gadget has no operation \"Nope\""},
      {"call Canvas/Label Gadget.Bump", "\"Canvas/Label\" has no Gadget"},
      {"call Machine Gadget.Bump 3", "Gadget.Bump takes no argument"},
      {"call Machine Gadget.Add", "Gadget.Add takes int argument"},
      {"call Machine Gadget.Add 1.5", "\"1.5\" is not a whole number"},
      {"call Machine Gadget.Scale fast", "\"fast\" is not a number"},
      {"call Machine Gadget.Toggle yes", "\"yes\" is not true or false"},
      {"call Machine Gadget.Link #Nope", "no object named \"Nope\""},
      {"get Machine Gadget.nope", "Gadget has no field \"nope\""},
      {"get Machine Gadget..count", "malformed \"Gadget..count\": expected Type or Type.field[.sub...]"},
      {"get Machine Gadget.list.9", "Gadget.list.9: index 9 is past the end of a list of 3"},
      {"get Machine Gadget.list.x", "Gadget.list.x: \"x\" is not a list index"},
      {"get Machine Gadget.count.x", "Gadget.count.x: \"x\" is not an object or a list"},
      {"get Machine Gadget.buddy.nope", "Gadget.buddy.nope: no key \"nope\""},
      {"set Machine Gadget.hits 3", "Gadget.hits is run-time state and cannot be set"},
      {"set Machine Gadget.count \"\\\"a\\\"\"", "Gadget.count: expected a whole number"},
      {"set Machine Gadget.count 1e3000", "Gadget.count: expected a whole number"},
      {"set Machine Gadget.buddy #Nope", "Gadget.buddy: no object named \"Nope\""},
      {"set Machine Gadget.buddy 5", "Gadget.buddy: a reference is a TARGET string or null"},
      {"set Machine Gadget.nope 1", "Gadget has no field \"nope\""},
      {"static Gadget.nope", "Gadget has no static field \"nope\""},
      {"static Gadget", "malformed \"Gadget\": expected Type.field[.sub...]"},
      {"prefs get", "usage: prefs | prefs get KEY | prefs set KEY VALUE | prefs save"},
      {"prefs set k x", "\"x\" is not a whole number"},
      {"prefs drop k", "usage: prefs | prefs get KEY | prefs set KEY VALUE | prefs save"},
      {"trigger bounce Machine Spare", "unknown trigger phase \"bounce\": expected enter, stay or exit"},
      {"trigger enter Machine #Nope", "no object named \"Nope\""},
      {"contact Machine Machine", "\"Machine\" and \"Machine\" are the same object"},
      {"contact Machine Spare -1", "\"-1\" is negative; a speed is 0 or more"},
      {"fill Nope banner on", "unknown ad network \"Nope\": expected Admob or Kestrel"},
      {"fill Admob popup on", "unknown ad kind \"popup\": expected interstitial, banner, bigbanner or rewarded"},
      {"fill Admob banner maybe", "\"maybe\" is not on or off"},
      {"closead", "no full-screen ad is open"},
      {"closead now", "usage: closead"},
  };
  for (const auto& c : cases) {
    DriverHarness run;
    EXPECT_EQ(run.run(std::string("frames 1\n") + c.command + "\nscene\n"), 1) << c.command;
    const auto errors = run.linesWith("error");
    ASSERT_EQ(errors.size(), 1u) << c.command << "\n" << run.text();
    EXPECT_EQ(errors[0]["error"], c.error) << c.command;
    EXPECT_EQ(errors[0]["line"], 2) << c.command;
    EXPECT_EQ(errors[0]["frame"], 1) << c.command;
    EXPECT_TRUE(run.replyTo(3)) << c.command << ": the run must go on after an error";
  }
}

TEST(ScriptDriver, ACleanRunExitsZero) {
  DriverHarness run;
  // Comment lines and blank lines are accepted without an error, so the status stays 0.
  EXPECT_EQ(run.run("# nothing but a comment\n\nframes 2\n"), 0);
  EXPECT_FALSE(run.driver().hadError());
}

/// A stream that yields its text, then fails as a broken pipe or disk would.
class FailingBuffer : public std::streambuf {
public:
  // The get area points into text_, not into the parameter, which has been moved from by then. The
  // characters must stay in place for as long as the buffer is read, so the object has to own
  // them.
  explicit FailingBuffer(std::string text) : text_(std::move(text)) { setg(text_.data(), text_.data(), text_.data() + text_.size()); }

protected:
  // Called once the stored text is used up. An istream catches the exception and sets badbit,
  // unlike an ordinary end of input, which sets eofbit; that difference is what lets a reader tell
  // a broken script from a finished one.
  int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
  std::string text_;
};

TEST(ScriptDriver, AScriptThatCannotBeReadToItsEndExitsTwo) {
  DriverHarness run;
  ASSERT_TRUE(run.driver().openFirstScene("Menu"));
  FailingBuffer buffer("frames 2\nscene\n");
  std::istream in(&buffer);
  // Status 2 is kept apart from the 1 that a failed command gives: here both commands succeed and
  // the reading itself fails.
  EXPECT_EQ(run.driver().run(in), 2);
  EXPECT_TRUE(run.replyTo(2)) << "the lines before the failure run";
  const auto errors = run.linesWith("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["error"], "the script could not be read to its end");
  // A read failure still ends in an orderly quit, so the quit line comes last, after the error.
  EXPECT_EQ(run.lines().back()["quit"], true);
}

struct PressCase {
  const char* target;
  const char* outcome;
  int count;  // Machine's count after the press (2 before)
};

TEST(ScriptDriver, PressClicksOnlyAUsableButton) {
  const PressCase cases[] = {
      {"Canvas/Resume", "clicked", 3},
      {"Canvas/Locked", "not interactable", 2},
      {"Canvas/Hidden/Inner", "inactive", 2},
      {"#Inner", "inactive", 2},
      {"Canvas/Off", "disabled", 2},
      {"@Button", "clicked", 3},
  };
  for (const auto& c : cases) {
    DriverHarness run;
    // A button that cannot be used is an answer and not an error: the status stays 0 and the reply
    // names the reason. Off is reported as disabled although its interactable flag is true.
    EXPECT_EQ(run.run(std::string("press ") + c.target + "\nget Machine Gadget.count\n"), 0) << c.target;
    EXPECT_EQ(run.replyTo(1)->at("value"), c.outcome) << c.target;
    // The count proves the effect behind the word: a real click raises Machine's count from 2 to
    // 3, and a refused press leaves it at 2.
    EXPECT_EQ(run.replyTo(2)->at("value"), c.count) << c.target;
  }
}

TEST(ScriptDriver, InputCommandsReachTheNextFrameOnly) {
  DriverHarness run;
  // One-shot input and held input are told apart by the frames. Key and swipes are queued before
  // frame 1 and must not show again in frame 2, while the throttle stays at 0.5 until the release,
  // which frame 3 sees.
  EXPECT_EQ(run.run("key escape\nswipe left\nswipe up\nhold throttle 0.5\nframes 2\nrelease throttle\nframes 1\n"), 0);
  std::vector<std::pair<std::string, int>> machine;
  // Keeps Machine's input lines and drops its quit hook, which starts with the same name.
  for (const Json& j : run.linesWith("log"))
    if (j["log"].get<std::string>().starts_with("Machine ") && !j["log"].get<std::string>().ends_with("quit hook"))
      machine.emplace_back(j["log"], j["frame"]);
  const std::vector<std::pair<std::string, int>> expected{
      {"Machine key escape", 1}, {"Machine swipe Left", 1}, {"Machine swipe Up", 1},
      {"Machine throttle 0.5", 1}, {"Machine throttle 0", 3}};
  // No throttle line for frame 2 means the held value did not fall back to 0 by itself. Both
  // swipes arrive in frame 1, in script order.
  EXPECT_EQ(machine, expected) << run.text();
}

TEST(ScriptDriver, TriggersAndContactsReachBothSides) {
  DriverHarness run;
  // No frames command is needed: the callbacks run while the command does. The two ends of a
  // contact get opposite vectors, so Machine hears [0, 0, -4] where Spare hears [0, 0, 4].
  EXPECT_EQ(run.run("trigger enter Machine Canvas/Label\n"
                    "trigger stay Machine Canvas/Label\n"
                    "trigger exit Machine Canvas/Label\n"
                    "trigger enter #Ghost Machine\n"  // an inactive object hears nothing
                    "contact Machine Spare 4\n"
                    "contact Spare Twin 2\n"     // at the same place: along +Z
                    "contact Machine Twin\n"),   // no speed: at rest
            0);
  std::vector<std::string> heard;
  for (const std::string& l : run.logs())
    if (!l.ends_with("quit hook")) heard.push_back(l);
  const std::vector<std::string> expected{
      "Machine trigger enter Label",
      "Machine trigger stay Label",
      "Machine trigger exit Label",
      "Machine contact Spare [0, 0, -4]",  // Spare closes in from +Z
      "Spare contact Machine [0, 0, 4]",
      "Spare contact Machine [0, 0, 4]",  // Spare carries two Gadgets
      "Spare contact Twin [0, 0, 2]",
      "Spare contact Twin [0, 0, 2]",
      "Machine contact Twin [0, 0, 0]",
  };
  EXPECT_EQ(heard, expected) << run.text();
}

TEST(ScriptDriver, FillSetsTheSimulatedNetwork) {
  DriverHarness run;
  ASSERT_TRUE(run.driver().openFirstScene("Menu"));
  auto& ads = run.engine().service<platform::AdSimulation>();
  // runLine takes the text and the line number to report. Going line by line keeps the engine
  // alive between commands, so the policy can be read after each change.
  EXPECT_TRUE(run.driver().runLine("fill Kestrel rewarded off", 1));
  EXPECT_EQ(ads.fill("Kestrel", "rewarded").mode, platform::AdFillPolicy::Mode::Never);
  // The other network keeps its policy: a fill command touches just the network and kind it names.
  EXPECT_EQ(ads.fill("Admob", "rewarded").mode, platform::AdFillPolicy::Mode::Always);
  EXPECT_TRUE(run.driver().runLine("fill Kestrel rewarded on", 2));
  EXPECT_EQ(ads.fill("Kestrel", "rewarded").mode, platform::AdFillPolicy::Mode::Always);
  EXPECT_FALSE(run.driver().hadError()) << run.text();
}

TEST(ScriptDriver, CloseAdClosesTheTopFullScreenAdAsItsButtonDoes) {
  DriverHarness run;
  ASSERT_TRUE(run.driver().openFirstScene("Menu"));
  auto& admob = run.engine().service<platform::AdmobAds>();
  auto interstitial = admob.createInterstitial("unit-1");
  // The ad has to be loaded before it can be shown; likewise Kestrel is initialised before its
  // show below.
  interstitial->loadAd(platform::AdRequest());
  interstitial->show();
  auto& kestrel = run.engine().service<platform::KestrelAds>();
  kestrel.initialize("game", false);
  kestrel.show();
  // Both ads must be open at the start, or the closing order checked below would prove nothing.
  ASSERT_TRUE(interstitial->isOpen());
  ASSERT_EQ(kestrel.showing(), "video");
  // The Kestrel ad is drawn over the Admob one, so it goes first.
  EXPECT_TRUE(run.driver().runLine("closead", 1));
  EXPECT_TRUE(kestrel.showing().empty());
  EXPECT_TRUE(interstitial->isOpen());
  EXPECT_TRUE(run.driver().runLine("closead", 2));
  EXPECT_FALSE(interstitial->isOpen());
  // With nothing left to close the command fails, yet runLine still returns true: the result tells
  // whether the run goes on, not whether the line succeeded. The failure shows up as the error
  // line.
  EXPECT_TRUE(run.driver().runLine("closead", 3));
  EXPECT_EQ(run.replyTo(1)->at("value"), "Kestrel video") << run.text();
  EXPECT_EQ(run.replyTo(2)->at("value"), "Admob interstitial") << run.text();
  EXPECT_EQ(run.replyTo(1)->at("reply"), "closead");
  const auto errors = run.linesWith("error");
  ASSERT_EQ(errors.size(), 1u) << run.text();
  EXPECT_EQ(errors[0]["error"], "no full-screen ad is open");
  EXPECT_EQ(errors[0]["line"], 3);
}

TEST(ScriptDriver, QuitRunsTheHooksFlushesAndEndsTheRun) {
  // The game can end by a quit command or by the script running out, and both must leave the same
  // result. In the first script the line after quit must have no effect.
  for (const char* script : {"prefs set kept 4\nquit\nprefs set late 1\n", "prefs set kept 4\n"}) {
    DriverHarness run;
    EXPECT_EQ(run.run(script), 0) << script;
    const auto lines = run.lines();
    EXPECT_EQ(lines.back()["quit"], true) << script;
    // The quit line is printed once, even when the script asks to quit and then has lines left.
    EXPECT_EQ(run.linesWith("quit").size(), 1u) << script;
    const auto logs = run.logs();
    EXPECT_NE(std::find(logs.begin(), logs.end(), "Machine quit hook"), logs.end()) << script;
    // Read from disk rather than through the driver, to show that the preferences were really
    // written out.
    const Json stored = Json::parse(platform::tests::readFile(run.dir() / "data" / "preferences.json"));
    // No script sets quitHook, so its presence shows that what the hooks store is in the file too:
    // the flush has to come after them. The missing "late" shows that the line after quit was not
    // run.
    EXPECT_EQ(stored, Json::parse(R"({"kept": 4, "quitHook": 1})")) << script;
    EXPECT_FALSE(run.driver().runLine("scene", 9)) << "nothing runs after the game has quit";
  }
}

TEST(ScriptDriver, PrefsSaveLeavesTheFileHoldingWhatIsStoredWhileTheGamePlaysOn) {
  DriverHarness run;
  ASSERT_TRUE(run.driver().openFirstScene("Menu"));
  const auto file = run.dir() / "data" / "preferences.json";
  // The frame hands its change to the saving thread; a change after it has had no frame end yet.
  for (const char* line : {"prefs set kept 4", "frames 1", "prefs set late 5", "prefs save"})
    ASSERT_TRUE(run.driver().runLine(line, 1)) << line;
  EXPECT_EQ(Json::parse(platform::tests::readFile(file)), Json::parse(R"({"kept": 4, "late": 5})"));
  EXPECT_FALSE(run.engine().prefs().changed());
  EXPECT_TRUE(run.linesWith("error").empty()) << run.text();
}

TEST(ScriptDriver, TheGameQuittingByItselfEndsTheRun) {
  DriverHarness run;
  EXPECT_EQ(run.run("call Machine Gadget.Quit\nframes 5\nscene\n"), 0);
  const auto quits = run.linesWith("quit");
  ASSERT_EQ(quits.size(), 1u);
  // Five frames were asked for, but the run stops after the first one and the rest are dropped.
  EXPECT_EQ(quits[0]["frame"], 1);  // the quit takes effect at the end of the next frame
  EXPECT_FALSE(run.replyTo(3));
}

TEST(ScriptDriver, WaitSceneRunsUntilTheSceneIsActive) {
  DriverHarness run;
  EXPECT_EQ(run.run("waitscene Menu\nscene\nload Level\nwaitscene Level\nscene\nwaitscene Menu 0.5\nscene\n"), 1);
  EXPECT_EQ(run.replyTo(2)->at("frame"), 0);  // already there: no frame
  EXPECT_EQ(run.replyTo(5)->at("frame"), 1);
  EXPECT_EQ(run.replyTo(5)->at("value")["name"], "Level");
  const auto errors = run.linesWith("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["error"], "scene \"Menu\" is not active after 0.5 s");
  // The wait starts at frame 1 and 0.5 s is 30 frames at 60 a second, so it gives up at frame 31;
  // 31/60 s is the 0.516667 checked below.
  EXPECT_EQ(errors[0]["frame"], 31);
  EXPECT_EQ(errors[0]["real"], 0.516667);
}

// A frame rate and a script, with the clock values expected afterwards: time follows the time
// scale, real does not.
struct TimeCase {
  int fps;
  const char* script;
  int frame;
  double time;
  double real;
};

TEST(ScriptDriver, OutputTimesFollowTheVirtualClockAndTheTimeScale) {
  // A wait is counted in real seconds and takes whole frames, rounded up: 0.01 s is less than 1/60
  // s but still costs one frame, and 0 s costs none. With time scale 0, "wait 1" still ends after
  // 60 frames, with time at 0.0 and real at 1.0. In the last case the first second counts for both
  // clocks and the second one for real alone, giving 1.0 and 2.0.
  const TimeCase cases[] = {
      {60, "frames 1", 1, 0.016667, 0.016667},
      {60, "frames 3", 3, 0.05, 0.05},
      {60, "wait 1", 60, 1.0, 1.0},
      {60, "wait 0.01", 1, 0.016667, 0.016667},
      {60, "wait 0", 0, 0.0, 0.0},
      {30, "frames 3", 3, 0.1, 0.1},
      {30, "wait 2", 60, 2.0, 2.0},
      {60, "call Machine Gadget.SetTimeScale 0\nwait 1", 60, 0.0, 1.0},
      {60, "call Machine Gadget.SetTimeScale 0\nframes 6", 6, 0.0, 0.1},
      {60, "call Machine Gadget.SetTimeScale 0.5\nwait 1", 60, 0.5, 1.0},
      {60, "wait 1\ncall Machine Gadget.SetTimeScale 0\nwait 1", 120, 1.0, 2.0},
  };
  for (const auto& c : cases) {
    DriverHarness run(c.fps);
    EXPECT_EQ(run.run(std::string(c.script) + "\nscene\n"), 0) << c.script;
    const auto reply = run.linesWith("reply");
    // The frames, wait and call commands give no reply, so the one reply is that of the closing
    // scene command.
    ASSERT_EQ(reply.size(), 1u) << c.script;
    EXPECT_EQ(reply[0]["frame"], c.frame) << c.script;
    // Exact comparison of doubles works because the printed times are rounded to six places.
    EXPECT_EQ(reply[0]["time"], c.time) << c.script;
    EXPECT_EQ(reply[0]["real"], c.real) << c.script;
  }
}

TEST(ScriptDriver, ScaledWaitsStandStillAtTimeScaleZeroRealOnesDoNot) {
  DriverHarness run;
  EXPECT_EQ(run.run("call Machine Gadget.SetTimeScale 0\n"
                    "call Machine Gadget.Tick\n"
                    "call Machine Gadget.RealTick\n"
                    "wait 2\n"
                    "call Machine Gadget.SetTimeScale 1\n"
                    "wait 1.5\n"),
            0);
  std::vector<std::pair<std::string, double>> ticks;
  for (const Json& j : run.linesWith("log"))
    if (j["log"].get<std::string>().ends_with("tick")) ticks.emplace_back(j["log"], j["real"]);
  // The real tick comes 1 s after its call, despite time scale 0. The scaled one makes no progress
  // during the 2 s wait, and needs 1 s more once the scale is back to 1, so it fires at 3.0,
  // before the script ends at 3.5.
  const std::vector<std::pair<std::string, double>> expected{{"real tick", 1.0}, {"scaled tick", 3.0}};
  EXPECT_EQ(ticks, expected) << run.text();
}

TEST(ScriptDriver, SameScriptSeedAndDataGiveTheSameBytes) {
  platform::tests::TempDir folders;
  std::filesystem::create_directories(folders / "original");
  platform::tests::writeFile(folders / "original" / "preferences.json", R"({"GetCoins": 250, "Level": 3})");
  std::filesystem::copy(folders / "original", folders / "first");
  std::filesystem::copy(folders / "original", folders / "second");
  std::filesystem::copy(folders / "original", folders / "reseeded");
  const std::string script =
      "prefs\n"
      "call Machine Gadget.Roll\ncall Machine Gadget.Roll\n"
      "press Canvas/Resume\n"
      "key escape\nswipe right\nwait 0.7\n"
      "call Machine Gadget.SetTimeScale 0.25\ncall Machine Gadget.Tick\nwait 4.3\n"
      "call Machine Gadget.Report\ncall Machine Gadget.Ad\n"
      "prefs set GetCoins 300\nload Level\nwaitscene Level\n"
      "get @Gadget\nget #Nope\n";
  auto runOver = [&](const char* folder, std::uint64_t seed) {
    DriverHarness run(60, folders / folder, seed);
    // The last command asks for an object that does not exist, so the status is 1 and an error
    // line is part of the compared output.
    EXPECT_EQ(run.run(script), 1);
    return run.text();
  };
  const std::string first = runOver("first", 7);
  const std::string second = runOver("second", 7);
  EXPECT_EQ(first, second);
  // Makes sure that random numbers really reach the output; without a roll in the text the two
  // seed comparisons would say little.
  EXPECT_NE(first.find("\"roll "), std::string::npos);
  // Starts from the same data as the first run, so the seed is the one thing that differs.
  EXPECT_NE(runOver("reseeded", 8), first) << "the seed must reach the random numbers";
}

}  // namespace
TEST(ScriptDriver, ScreenshotDrawsTheFrameToAPngThroughTheOffscreenDriver) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // SDL chooses its video driver when video starts up, so the variable has to be set before
  // anything is drawn. The offscreen driver needs no display.
  DriverHarness run;
  const auto file = run.dir() / "shot.png";
  EXPECT_EQ(run.run("frames 1\nscreenshot " + file.string() + "\n"), 0) << run.text();
  ASSERT_TRUE(std::filesystem::exists(file)) << run.text();
  std::ifstream in(file, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  // A PNG file begins with a byte that is not text, followed by the letters PNG, hence the
  // comparison from the second byte.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  ASSERT_TRUE(run.replyTo(2));
  EXPECT_EQ((*run.replyTo(2))["value"], file.string());
}

// The tool chooses where a screenshot goes; the reply names the file it wrote as an absolute path,
// so a relative name is never a guess about the working folder.
TEST(ScriptDriver, ScreenshotRepliesWithTheAbsolutePathItWrote) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  DriverHarness run;
  // The working folder belongs to the whole process, so it is saved here and put back right after
  // the run, before any check can leave the test early.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(run.dir().path());
  // The path is relative and holds a "." step, and the test makes no shots folder: the command has
  // to create it.
  const int status = run.run("screenshot shots/./one.png\n");
  std::filesystem::current_path(before);
  EXPECT_EQ(status, 0) << run.text();
  const auto expected = run.dir() / "shots" / "one.png";
  EXPECT_TRUE(std::filesystem::exists(expected));
  ASSERT_TRUE(run.replyTo(1)) << run.text();
  // Compared as text, so the reply must be absolute and must have lost the "." step.
  EXPECT_EQ((*run.replyTo(1))["value"], expected.string());
}

}  // namespace app::tests
