/*
 * Checks the line log and the analytics writer that reports its troubles through it. A log line
 * goes to stderr while the echo is on and to the listeners in the order they were added; lines
 * that reached nobody wait for the first listener. An analytics event is appended to a file as one
 * line of JSON and handed to listeners, whether or not the file can be written. The analytics
 * tests share a fixture that collects log lines, so an empty collection shows that no trouble was
 * reported.
 */
#include "platform/base/Log.h"
#include "platform/services/Analytics.h"

#include "platform/FileHelpers.h"
#include "platform/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace platform {
namespace {

using tests::readFile;

// A newline at the end of the text adds no empty entry: "a\nb\n" gives two lines. The size can
// thus be compared directly with the number of events written.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

TEST(LogTest, EchoesEachLineToStderrUnlessTurnedOff)
{
    Log log;
    ::testing::internal::CaptureStderr();
    log.write("Levels after 10 4");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Levels after 10 4\n");

    log.setEchoToStderr(false);
    ::testing::internal::CaptureStderr();
    log.write("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(LogTest, ListenersHearEveryLineInTheOrderAdded)
{
    Log log;
    log.setEchoToStderr(false);
    std::vector<std::string> heard;
    log.addListener([&](std::string_view line) { heard.push_back("first:" + std::string(line)); });
    // This id is the one kept, so that the middle listener can be removed and the order of the
    // remaining two checked.
    const int second = log.addListener([&](std::string_view line) { heard.push_back("second:" + std::string(line)); });
    log.addListener([&](std::string_view line) { heard.push_back("third:" + std::string(line)); });

    log.write("one");
    log.removeListener(second);
    log.removeListener(12345); // unknown ids are ignored
    log.write("two");

    EXPECT_EQ(heard, (std::vector<std::string>{"first:one", "second:one", "third:one", "first:two", "third:two"}));
}

// A scripted run turns the echo off and attaches its driver only once the engine is made; the lines
// written in between (a preference file set aside) must still reach it, once, and only it.
TEST(LogTest, TheFirstListenerHearsTheStartUpLinesThatNobodyHeard)
{
    Log log;
    log.setEchoToStderr(false);
    log.write("Preferences: set aside");
    log.write("second start-up line");
    std::vector<std::string> first;
    std::vector<std::string> second;
    // The waiting lines are delivered while this listener is being added, which uses them up. The
    // second listener therefore hears just what is written after it joined.
    log.addListener([&](std::string_view line) { first.emplace_back(line); });
    log.addListener([&](std::string_view line) { second.emplace_back(line); });
    log.write("later");
    EXPECT_EQ(first, (std::vector<std::string>{"Preferences: set aside", "second start-up line", "later"}));
    EXPECT_EQ(second, std::vector<std::string>{"later"});

    // Lines already echoed to stderr reached someone and are not kept; a flood is capped.
    Log echoed;
    ::testing::internal::CaptureStderr();
    echoed.write("on stderr");
    ::testing::internal::GetCapturedStderr();
    echoed.setEchoToStderr(false);
    // Five lines more than the log keeps. The listener then gets the kept lines plus one closing
    // line that states the count of 5, hence the size of maxStartupLines + 1.
    for (std::size_t i = 0; i < Log::maxStartupLines + 5; ++i) echoed.write("flood");
    std::vector<std::string> heard;
    echoed.addListener([&](std::string_view line) { heard.emplace_back(line); });
    ASSERT_EQ(heard.size(), Log::maxStartupLines + 1);
    EXPECT_EQ(heard.front(), "flood");
    EXPECT_EQ(heard.back(), "Log: 5 more start-up lines were not kept");
}

// The list of listeners changes while it is being walked: one removes itself and adds another, and
// the next removes one that is still to come.
TEST(LogTest, ListenersMayAddAndRemoveListenersWhileALineIsDelivered)
{
    Log log;
    log.setEchoToStderr(false);
    std::vector<std::string> heard;
    int selfRemoving = 0;
    int victim = 0;
    // The lambda reads the id by reference, because the id is known only after addListener
    // returns. The same holds for victim, which is registered last.
    selfRemoving = log.addListener([&](std::string_view line) {
        heard.push_back("once:" + std::string(line));
        log.removeListener(selfRemoving);
        log.addListener([&](std::string_view later) { heard.push_back("added:" + std::string(later)); });
    });
    log.addListener([&](std::string_view line) {
        heard.push_back("remover:" + std::string(line));
        // On "b" the victim is already gone, so this repeats the removal of an id that is no
        // longer known, which must do no harm.
        log.removeListener(victim);
    });
    victim = log.addListener([&](std::string_view line) { heard.push_back("victim:" + std::string(line)); });

    log.write("a");
    log.write("b");

    // The victim is removed before its turn, so it misses "a"; the listener added during "a"
    // first hears "b".
    EXPECT_EQ(heard, (std::vector<std::string>{"once:a", "remover:a", "remover:b", "added:b"}));
}

// Lets two events be compared field by field, with an unset optional differing from an empty
// string. The tuple holds references, so the event must live until the comparison ends; a
// temporary inside the same EXPECT_EQ does.
auto fields(const AnalyticsEvent& event)
{
    return std::tie(event.name, event.param, event.value);
}

// Gives each test its own folder and a silent log whose lines are collected. The file path is
// built from the folder, so the folder must stay declared first.
class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest()
    {
        log.setEchoToStderr(false);
        log.addListener([this](std::string_view line) { logLines.emplace_back(line); });
    }

    tests::TempDir dir;
    std::filesystem::path file = dir / "analytics.jsonl";
    Log log;
    std::vector<std::string> logLines;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineInTheFile)
{
    Analytics analytics(file, log);
    EXPECT_FALSE(std::filesystem::exists(file)) << "the file is opened on the first event";

    analytics.customEvent("Mainmenu Started");
    analytics.sdkEvent("LevelProgression", "Started", "Level3");
    analytics.customEvent("LevelStarted2");

    const auto lines = splitLines(readFile(file));
    ASSERT_EQ(lines.size(), 3u);
    // Comparing parsed values leaves the key order free, yet an extra "param" or "value" key, even
    // a null one, would fail.
    EXPECT_EQ(nlohmann::json::parse(lines[0]), nlohmann::json({{"event", "Mainmenu Started"}}));
    EXPECT_EQ(nlohmann::json::parse(lines[1]),
              nlohmann::json({{"event", "LevelProgression"}, {"param", "Started"}, {"value", "Level3"}}));
    EXPECT_EQ(nlohmann::json::parse(lines[2]), nlohmann::json({{"event", "LevelStarted2"}}));
    EXPECT_TRUE(logLines.empty());
}

// Whatever the umask, and whoever made the file before, the analytics file is the player's alone.
TEST_F(AnalyticsTest, TheFileIsOwnerOnlyWhetherNewOrLeftReadableByOthers)
{
    // With a umask of 0 the system takes no permission bits away, so the 0600 below has to come
    // from the writer itself.
    tests::ScopedUmask openUmask(0);
    Analytics(file, log).customEvent("new file");
    EXPECT_EQ(tests::modeOf(file), 0600);

    ::chmod(file.c_str(), 0644);
    // Opening an existing file leaves its mode as it was, so 0644 would remain unless the writer
    // tightens it. The temporary object is gone at the end of the statement, before the mode is
    // read.
    Analytics(file, log).customEvent("old file");
    EXPECT_EQ(tests::modeOf(file), 0600);
    EXPECT_EQ(splitLines(readFile(file)).size(), 2u) << "the old lines stay and the new one is appended";
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AnalyticsTest, EachLineIsInTheFileAsSoonAsTheEventIsSent)
{
    // A named object, unlike the temporaries in the neighbouring tests: the file is read while it
    // is still alive, so a flush in a destructor cannot help.
    Analytics analytics(file, log);
    analytics.customEvent("MoreCliked");
    EXPECT_EQ(splitLines(readFile(file)).size(), 1u) << "no buffering while the object lives";
}

TEST_F(AnalyticsTest, ALaterRunAppendsToTheFile)
{
    // Each temporary stands for one run of the game; the second must add to the file and not
    // truncate it.
    Analytics(file, log).customEvent("first run");
    Analytics(file, log).sdkEvent("LevelProgression", "Completed", "Level1");

    const auto lines = splitLines(readFile(file));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "first run");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["value"], "Level1");
}

TEST_F(AnalyticsTest, ListenersReceiveBothKindsOfEvent)
{
    Analytics analytics(file, log);
    std::vector<AnalyticsEvent> heard;
    analytics.addListener([&](const AnalyticsEvent& event) { heard.push_back(event); });
    int removed = 0;
    // This listener removes itself during its first call. The other one must still hear both
    // events.
    removed = analytics.addListener([&](const AnalyticsEvent&) { analytics.removeListener(removed); });

    analytics.customEvent("ShowReward:RewardGive :RewardComplete");
    analytics.sdkEvent("LevelProgression", "Failed", "Level7");

    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(fields(heard[0]), fields(AnalyticsEvent{"ShowReward:RewardGive :RewardComplete", std::nullopt, std::nullopt}));
    EXPECT_EQ(fields(heard[1]), fields(AnalyticsEvent{"LevelProgression", "Failed", "Level7"}));
}

TEST_F(AnalyticsTest, UnwritableFileIsLoggedOnceAndListenersStillHear)
{
    // Two ways to fail: the target is a directory, or its parent folder does not exist.
    const std::vector<std::filesystem::path> unwritable = {dir.path(), dir / "missing" / "analytics.jsonl"};
    for (const auto& target : unwritable) {
        SCOPED_TRACE(target.string());
        // The fixture's log lives through both rounds, so the first round's message has to go
        // before lines are counted again.
        logLines.clear();
        Analytics analytics(target, log);
        int heard = 0;
        analytics.addListener([&](const AnalyticsEvent&) { ++heard; });

        analytics.customEvent("one");
        analytics.sdkEvent("LevelProgression", "Next", "Level2");
        analytics.customEvent("three");

        EXPECT_EQ(heard, 3);
        // Three events but one message: the failure is reported once per Analytics object, and the
        // path in it tells which file was meant.
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(target.string()), std::string::npos) << logLines[0];
    }
}

// The byte 0xff cannot occur in UTF-8, and nlohmann's dump() throws on such text by default.
// Sending the event must neither throw nor lose the line.
TEST_F(AnalyticsTest, ANameThatIsNotUtf8StillGivesAJsonLine)
{
    Analytics analytics(file, log);
    std::string heardName;
    analytics.addListener([&](const AnalyticsEvent& event) { heardName = event.name; });

    const std::string name = "LevelStarted\xff";
    EXPECT_NO_THROW(analytics.customEvent(name));
    EXPECT_EQ(heardName, name) << "listeners get the name as sent";
    const auto lines = splitLines(readFile(file));
    ASSERT_EQ(lines.size(), 1u);
    // With exceptions turned off, bad JSON comes back as a discarded value, so the next check can
    // print the offending line.
    const auto parsed = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << lines[0];
    // rfind with position 0 matches only at the start, which makes it a prefix test. What takes
    // the place of the bad byte is left open.
    EXPECT_EQ(parsed["event"].get<std::string>().rfind("LevelStarted", 0), 0u) << "the valid part is kept";
}

} // namespace
} // namespace platform
