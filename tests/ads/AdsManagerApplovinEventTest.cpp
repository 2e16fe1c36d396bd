// The Applovin network's text events: logged, with the reward-approved event's amount read from
// its second '|'-separated field. A malformed amount is logged and ignored.
#include <gtest/gtest.h>

#include "AdsWorld.h"

namespace ads::tests {
namespace {

// `name` becomes the test's suffix, so it must be unique and made of characters valid in an
// identifier. `log` is the complete expected output in order, beginning with the event text
// itself.
struct EventCase {
  const char* name;
  std::string event;
  std::vector<std::string> log;
};

// Found by googletest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class ApplovinEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(ApplovinEventTest, LogsTheEventAndWhatItMeans) {
  const EventCase& c = GetParam();
  AdsWorld w;
  // Drops what start-up logged, so the comparison below sees only the event's own lines.
  w.takeLog();
  w.manager().onAppLovinEventReceived(c.event);
  EXPECT_EQ(w.takeLog(), c.log);
  // An event is only reported: it calls no network and does not raise the `adfail` block, even
  // when its amount is malformed.
  EXPECT_EQ(w.takeCalls(), std::vector<std::string>{});
  EXPECT_FALSE(w.manager().adfail);
}

// The field is quoted exactly as received, so an empty amount shows up as "".
std::string notANumber(const std::string& field) { return "Applovin reward amount is not a number: \"" + field + "\""; }

// A reward line needs three fields: with `2.5` alone only the event is echoed, while a fourth
// field, as in `10|gems|x`, is ignored. One leading plus is accepted (`+0.25` prints 0.25), but
// `+-1` is refused. `1e999` is too large for a double and `nan` is not finite, so both count as
// malformed.
INSTANTIATE_TEST_SUITE_P(
    Events, ApplovinEventTest,
    ::testing::Values(
        EventCase{"Reward", "REWARDAPPROVEDINFO|2.5|coins", {"REWARDAPPROVEDINFO|2.5|coins", "Rewarded 2.5 coins"}},
        EventCase{"WholeReward", "REWARDAPPROVEDINFO|10|gems|x", {"REWARDAPPROVEDINFO|10|gems|x", "Rewarded 10 gems"}},
        EventCase{"SignedReward", "REWARDAPPROVEDINFO|+0.25|coins", {"REWARDAPPROVEDINFO|+0.25|coins", "Rewarded 0.25 coins"}},
        EventCase{"BareReward", "REWARDAPPROVEDINFO", {"REWARDAPPROVEDINFO"}},
        EventCase{"TwoFields", "REWARDAPPROVEDINFO|2.5", {"REWARDAPPROVEDINFO|2.5"}},
        EventCase{"OtherReward", "REWARDREJECTED|2|coins", {"REWARDREJECTED|2|coins"}},
        EventCase{"Displayed", "DISPLAYEDINTER", {"DISPLAYEDINTER", "Inter_ApplovinShow"}},
        EventCase{"VideoBegan", "VIDEOBEGAN", {"VIDEOBEGAN", "Inter_ApplovinShow"}},
        EventCase{"Loaded", "LOADED", {"LOADED"}},
        EventCase{"LoadFailed", "LOADFAILED", {"LOADFAILED"}},
        EventCase{"Empty", "", {""}},
        EventCase{"WordAmount", "REWARDAPPROVEDINFO|abc|coins", {"REWARDAPPROVEDINFO|abc|coins", notANumber("abc")}},
        EventCase{"EmptyAmount", "REWARDAPPROVEDINFO||coins", {"REWARDAPPROVEDINFO||coins", notANumber("")}},
        EventCase{"TrailingJunk", "REWARDAPPROVEDINFO|2.5x|coins", {"REWARDAPPROVEDINFO|2.5x|coins", notANumber("2.5x")}},
        EventCase{"TooLarge", "REWARDAPPROVEDINFO|1e999|coins", {"REWARDAPPROVEDINFO|1e999|coins", notANumber("1e999")}},
        EventCase{"NotFinite", "REWARDAPPROVEDINFO|nan|coins", {"REWARDAPPROVEDINFO|nan|coins", notANumber("nan")}},
        EventCase{"DoubleSign", "REWARDAPPROVEDINFO|+-1|coins", {"REWARDAPPROVEDINFO|+-1|coins", notANumber("+-1")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ads::tests
