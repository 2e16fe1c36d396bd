// The vehicle carousel: moving with swipes and buttons, the slide lock, the bounds at both ends,
// the stat bars' movement on physics steps, badges, names and buttons, purchases, the banner, and
// the start into the level grid.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/swipejhaz.h"
#include "platform/anim/TweenPosition.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/TouchGestures.h"
#include "play/GameManagerScript.h"
#include "swipejhazWorld.h"

namespace frontend::tests {
namespace {

using platform::SwipeDirection;

// A swipe to the left raises the index and moves the strip by -1000, one card's width. The
// mirrored index in the statics has to follow currentIndex, so both are read after the same swipe.
TEST(swipejhaz, ASwipeLeftShowsTheNextVehicleAndSlidesTheStripByOneCard) {
  CarouselWorld w;
  w.open();
  w.swipe(SwipeDirection::Left);
  EXPECT_EQ(w.carousel().currentIndex, 1);
  EXPECT_EQ(swipejhaz::statics(w.engine()).aircraftIndex, 1);
  EXPECT_TRUE(w.object("VehiclePanel")->getComponent<platform::AudioSource>()->isPlaying());
  EXPECT_NE(w.object("Strip")->getComponent<platform::TweenPosition>(), nullptr);
  // The world's swipe already runs one frame, and 0.25 s adds 15, which puts the strip somewhere
  // mid-slide. The wide range from -900 to -100 checks that it travels instead of jumping, without
  // fixing the easing curve.
  w.seconds(0.25);
  EXPECT_LT(w.stripX(), -100.0f);
  EXPECT_GT(w.stripX(), -900.0f);
  // Another 18 frames bring the total to 34, past the 30 that half a second takes, so the strip
  // must rest at exactly -1000 and not merely near it.
  w.seconds(0.3);
  EXPECT_EQ(w.stripX(), -1000.0f);
  EXPECT_EQ(w.object("Strip")->getComponent<platform::TweenPosition>(), nullptr) << "the slide's tween is removed";

  w.swipe(SwipeDirection::Right);
  EXPECT_EQ(w.carousel().currentIndex, 0);
  w.seconds(0.6);
  EXPECT_EQ(w.stripX(), 0.0f);
}

// One end of the carousel, and what a swipe beyond it does. The two ends differ only in the sound:
// a swipe past the last vehicle still starts it, while one before vehicle 0 stays silent.
struct EndCase {
  const char* name;
  int startIndex;  // reached with MoveLeft presses first
  SwipeDirection swipe;
  bool soundStarts;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class swipejhazEnds : public ::testing::TestWithParam<EndCase> {};

// Moves to the given end, swipes outward, and checks that index, strip and tween are untouched. It
// then swipes inward at once, which would be ignored if the refused swipe had taken the slide
// lock.
TEST_P(swipejhazEnds, ASwipePastEitherEndMovesNothing) {
  const EndCase& c = GetParam();
  CarouselWorld w;
  w.open();
  // MoveLeft moves the strip left and so raises the index. Each press needs the 0.6 s wait,
  // because a press during the half-second slide is ignored and the loop would stop short of
  // startIndex.
  for (int i = 0; i < c.startIndex; ++i) {
    w.carousel().MoveLeft();
    w.seconds(0.6);
  }
  auto* sound = w.object("VehiclePanel")->getComponent<platform::AudioSource>();
  // The presses above also start the sound, so it is stopped here to let isPlaying below speak for
  // the outward swipe alone.
  sound->stop();
  const float x = w.stripX();
  w.swipe(c.swipe);
  EXPECT_EQ(w.carousel().currentIndex, c.startIndex);
  EXPECT_EQ(w.stripX(), x);
  EXPECT_EQ(w.object("Strip")->getComponent<platform::TweenPosition>(), nullptr);
  EXPECT_EQ(sound->isPlaying(), c.soundStarts);
  // The carousel is not locked: the other way moves at once.
  w.swipe(c.swipe == SwipeDirection::Left ? SwipeDirection::Right : SwipeDirection::Left);
  // From the last vehicle, index 4, the opposite swipe gives 3; from vehicle 0 it gives 1.
  EXPECT_EQ(w.carousel().currentIndex, c.startIndex + (c.swipe == SwipeDirection::Left ? -1 : 1));
}

INSTANTIATE_TEST_SUITE_P(Ends, swipejhazEnds,
                         ::testing::Values(EndCase{"RightOnVehicleZero", 0, SwipeDirection::Right, false},
                                           EndCase{"LeftOnTheLastVehicle", CarouselWorld::cards - 1, SwipeDirection::Left,
                                                   true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lock covers swipes and button presses alike. The first swipe and the 0.4 s wait use 25
// frames, so the next attempts fall inside the 30-frame slide; six more frames later the lock is
// open again. Ignored input is dropped, not queued: the index ends at 2, not 3 or more.
TEST(swipejhaz, ASecondSwipeWithinHalfASecondIsIgnored) {
  CarouselWorld w;
  w.open();
  w.swipe(SwipeDirection::Left);
  w.seconds(0.4);
  w.swipe(SwipeDirection::Left);
  w.carousel().MoveRight();  // a panel button is held off the same way
  EXPECT_EQ(w.carousel().currentIndex, 1);
  w.seconds(0.1);
  w.swipe(SwipeDirection::Left);
  EXPECT_EQ(w.carousel().currentIndex, 2);
  w.seconds(0.6);
  EXPECT_EQ(w.stripX(), -2000.0f);
}

// The lock is counted in game time. With the time scale at 0, two seconds of real frames do not
// release it; it opens only after game time has run again.
TEST(swipejhaz, WhileGameTimeIsStoppedTheSlideStaysLocked) {
  CarouselWorld w;
  w.open();
  w.swipe(SwipeDirection::Left);
  w.engine().time().setTimeScale(0.0);
  w.seconds(2.0);
  w.swipe(SwipeDirection::Left);
  EXPECT_EQ(w.carousel().currentIndex, 1);
  w.engine().time().setTimeScale(1.0);
  w.seconds(0.6);
  w.swipe(SwipeDirection::Left);
  EXPECT_EQ(w.carousel().currentIndex, 2);
}

// Hiding the panel ends its timed steps; showing it again must not leave the carousel locked or the
// banner up for good.
TEST(swipejhaz, HidingThePanelMidSlideOrBannerFinishesThemWhenItShowsAgain) {
  CarouselWorld w;
  // Exactly vehicle 1's price, so that the purchase succeeds and raises the banner.
  w.engine().prefs().setInt("GetCoins", 500);
  w.open();
  w.carousel().MoveLeft();
  w.carousel().BuyCars();
  // Twelve frames are short of both the half-second slide and the one-second banner, so hiding the
  // panel interrupts both.
  w.seconds(0.2);
  w.object("VehiclePanel")->setActive(false);
  w.seconds(2.0);
  EXPECT_TRUE(w.shown("Banner")) << "nothing changes while the panel is hidden";
  w.object("VehiclePanel")->setActive(true);
  // Checked before any frame runs: showing the panel must itself put the strip in its final place
  // and take the banner down. The tween component is looked at only after one more frame.
  EXPECT_EQ(w.stripX(), -1000.0f);
  EXPECT_FALSE(w.shown("Banner"));
  w.frames(1);
  EXPECT_EQ(w.object("Strip")->getComponent<platform::TweenPosition>(), nullptr);
  w.swipe(SwipeDirection::Left);
  EXPECT_EQ(w.carousel().currentIndex, 2);
}

TEST(swipejhaz, OtherDirectionsChangeNothing) {
  for (SwipeDirection d : {SwipeDirection::Up, SwipeDirection::Down, SwipeDirection::Other, SwipeDirection::None}) {
    // A new world for each direction keeps an earlier swipe's index, lock or sound from affecting
    // the next.
    CarouselWorld w;
    w.open();
    w.swipe(d);
    EXPECT_EQ(w.carousel().currentIndex, 0) << platform::swipeDirectionName(d);
    EXPECT_EQ(w.stripX(), 0.0f);
    EXPECT_FALSE(w.object("VehiclePanel")->getComponent<platform::AudioSource>()->isPlaying());
  }
}

// Feeds raw pointer positions to the gesture service instead of using the automation swipe. The
// pointer goes from x 700 to 350 with only 10 units of vertical drift, which must be read as a
// left swipe and handed out in the next frame.
TEST(swipejhaz, APointerDragAcrossTheScreenSwipes) {
  CarouselWorld w;
  w.open();
  auto& gestures = w.engine().service<platform::TouchGestures>();
  gestures.pointerDown({700, 300});
  gestures.pointerMove({600, 305});
  gestures.pointerMove({400, 310});
  gestures.pointerUp({350, 310});
  w.frames(1);
  EXPECT_EQ(w.carousel().currentIndex, 1);
}

TEST(swipejhaz, GesturesReachTheCarouselOnlyWhileItIsEnabled) {
  CarouselWorld w;
  w.open();
  w.carousel().setEnabled(false);
  w.swipe(SwipeDirection::Left);
  EXPECT_EQ(w.carousel().currentIndex, 0);
  w.carousel().setEnabled(true);
  w.swipe(SwipeDirection::Left);
  EXPECT_EQ(w.carousel().currentIndex, 1);
}

// The bars move linearly from vehicle 0's stats to vehicle 1's over timeToLerp, 0.5 s. Halfway,
// engine is between 0.2 and 0.4, so 0.3, and armour falls from 0.5 towards 0.1, also 0.3. The
// tolerance of 0.03 allows for physics steps that do not line up with frames.
TEST(swipejhaz, TheBarsReachTheNewValuesAfterTimeToLerpAndStay) {
  CarouselSetup setup;
  CarouselWorld w(setup);
  w.open();
  w.carousel().MoveLeft();
  w.seconds(0.25);
  EXPECT_NEAR(w.fill("EngineBar"), 0.3f, 0.03f);
  EXPECT_NEAR(w.fill("SpeedBar"), 0.4f, 0.03f);
  EXPECT_NEAR(w.fill("ArmourBar"), 0.3f, 0.03f);
  w.seconds(0.27);
  EXPECT_FLOAT_EQ(w.fill("EngineBar"), 0.4f);
  EXPECT_FLOAT_EQ(w.fill("SpeedBar"), 0.5f);
  EXPECT_FLOAT_EQ(w.fill("ArmourBar"), 0.1f);
  // A further second shows that the bars stop at their targets and do not run past them.
  w.seconds(1.0);
  EXPECT_FLOAT_EQ(w.fill("EngineBar"), 0.4f);
  EXPECT_FLOAT_EQ(w.fill("ArmourBar"), 0.1f);
}

TEST(swipejhaz, TheBarsMoveOnPhysicsStepsOnly) {
  CarouselWorld w;
  w.open();
  w.carousel().MoveLeft();
  w.engine().time().setTimeScale(0.0);  // no physics step runs
  w.seconds(1.0);
  EXPECT_FLOAT_EQ(w.fill("EngineBar"), 0.2f);
  w.engine().time().setTimeScale(1.0);
  w.seconds(0.6);
  EXPECT_FLOAT_EQ(w.fill("EngineBar"), 0.4f);
}

TEST(swipejhaz, ALockedVehicleShowsItsPriceBadgeAndBuyButton) {
  CarouselWorld w;
  w.open();
  w.carousel().MoveLeft();
  EXPECT_TRUE(w.shown("Badge1"));
  EXPECT_TRUE(w.shown("Buy"));
  EXPECT_FALSE(w.shown("Start"));
  EXPECT_EQ(w.text("Price"), "500");
  // Exactly one name may be up, so the previous vehicle's must be hidden as well as the new one
  // shown.
  for (int i = 0; i < CarouselWorld::cards; ++i) EXPECT_EQ(w.shown("Name" + std::to_string(i)), i == 1) << i;
  w.seconds(0.6);
  w.carousel().MoveLeft();
  EXPECT_FALSE(w.shown("Badge1"));
  EXPECT_TRUE(w.shown("Badge2"));
  EXPECT_EQ(w.text("Price"), "1000");
}

TEST(swipejhaz, VehicleZeroIsNeverPricedBadgedOrKeyed) {
  CarouselWorld w;
  w.open();
  w.object("Badge0")->setActive(true);  // even a badge the scene left up goes
  w.carousel().MoveLeft();
  w.seconds(0.6);
  w.carousel().MoveRight();
  EXPECT_EQ(w.carousel().currentIndex, 0);
  EXPECT_FALSE(w.shown("Badge0"));
  EXPECT_FALSE(w.shown("Buy"));
  EXPECT_TRUE(w.shown("Start"));
  EXPECT_TRUE(w.shown("Name0"));
  // The balance would cover any price in the list, so an unchanged balance shows that buying is
  // refused for vehicle 0 itself. Counting entries also catches a Cars0 key stored with any value,
  // even 0.
  w.engine().prefs().setInt("GetCoins", 10000);
  w.carousel().BuyCars();
  EXPECT_EQ(w.pref("GetCoins"), 10000);
  EXPECT_EQ(w.engine().prefs().entries().count("Cars0"), 0u);
}

// Ownership is stored after the menu opens and still counts, so it has to be read when the vehicle
// comes up. Both starting states of the badge are tried, because a single one could not tell "left
// alone" from "always hidden" or "always shown".
TEST(swipejhaz, AnOwnedVehicleShowsStartAndLeavesItsBadgeAsItWas) {
  for (bool badgeUp : {false, true}) {
    CarouselWorld w;
    w.open();
    w.engine().prefs().setInt("Cars1", 1);
    w.object("Badge1")->setActive(badgeUp);
    w.carousel().MoveLeft();
    EXPECT_TRUE(w.shown("Start"));
    EXPECT_FALSE(w.shown("Buy"));
    EXPECT_EQ(w.shown("Badge1"), badgeUp);
  }
}

struct PurchaseCase {
  const char* name;
  int balance;
  bool bought;
};

void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.name; }

class swipejhazPurchase : public ::testing::TestWithParam<PurchaseCase> {};

// A purchase either changes everything or nothing: balance, ownership key, buttons, badge, banner
// and coins label are checked together. With 1500 coins, 500 remain and Cars2 becomes 1; with 999,
// the balance stays and only the message appears.
TEST_P(swipejhazPurchase, ThePriceIsCoveredOrNothingIsStored) {
  const PurchaseCase& c = GetParam();
  CarouselWorld w;
  w.engine().prefs().setInt("GetCoins", c.balance);
  w.open();
  w.carousel().MoveLeft();
  w.seconds(0.6);
  w.carousel().MoveLeft();  // vehicle 2, 1000 coins
  w.carousel().BuyCars();
  EXPECT_EQ(w.pref("GetCoins"), c.bought ? c.balance - 1000 : c.balance);
  // The pref helper falls back to -1, so -1 means that the key was never written, which differs
  // from a stored 0.
  EXPECT_EQ(w.pref("Cars2"), c.bought ? 1 : -1);
  EXPECT_EQ(w.pref("Cars1"), -1);
  EXPECT_EQ(w.shown("NotEnough"), !c.bought);
  EXPECT_EQ(w.shown("Buy"), !c.bought);
  EXPECT_EQ(w.shown("Start"), c.bought);
  EXPECT_EQ(w.shown("Banner"), c.bought);
  EXPECT_EQ(w.shown("Badge2"), !c.bought);
  EXPECT_EQ(w.text("Coins"), std::to_string(c.bought ? c.balance - 1000 : c.balance)) << "the menu's label";
}

INSTANTIATE_TEST_SUITE_P(Balances, swipejhazPurchase,
                         ::testing::Values(PurchaseCase{"ExactlyEnough", 1000, true},
                                           PurchaseCase{"OneCoinShort", 999, false},
                                           PurchaseCase{"Plenty", 1500, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(swipejhaz, TheNewVehicleBannerShowsForOneSecondOfGameTime) {
  CarouselWorld w;
  w.engine().prefs().setInt("GetCoins", 500);
  w.open();
  w.carousel().MoveLeft();
  w.carousel().BuyCars();
  ASSERT_TRUE(w.shown("Banner"));
  // 57 frames leave the banner up and six more make 63, so the one-second limit of 60 frames is
  // crossed between the two checks.
  w.seconds(0.95);
  EXPECT_TRUE(w.shown("Banner"));
  w.seconds(0.1);
  EXPECT_FALSE(w.shown("Banner"));
  // The bought vehicle stays owned when the carousel comes back to it.
  w.carousel().MoveLeft();
  w.seconds(0.6);
  w.carousel().MoveRight();
  EXPECT_TRUE(w.shown("Start"));
  EXPECT_FALSE(w.shown("Buy"));
}

struct BadPriceCase {
  const char* name;
  const char* price;
};

void PrintTo(const BadPriceCase& c, std::ostream* os) { *os << c.name; }

class swipejhazBadPrice : public ::testing::TestWithParam<BadPriceCase> {};

TEST_P(swipejhazBadPrice, APriceThatIsNotAWholeNumberMakesTheVehicleUnpurchasable) {
  CarouselSetup setup;
  setup.prices[1] = GetParam().price;
  CarouselWorld w(setup);
  // Two thousand million still fits a 32-bit int and far exceeds ordinary prices, so a refusal
  // comes from the price text and not from a lack of coins.
  w.engine().prefs().setInt("GetCoins", 2000000000);
  w.open();
  w.carousel().MoveLeft();
  EXPECT_EQ(w.text("Price"), GetParam().price) << "the label shows the text as it stands";
  w.carousel().BuyCars();
  EXPECT_TRUE(w.shown("NotEnough"));
  EXPECT_FALSE(w.shown("Banner"));
  EXPECT_EQ(w.pref("GetCoins"), 2000000000);
  EXPECT_EQ(w.pref("Cars1"), -1);
  const std::string expected =
      std::string("Vehicle 1 cannot be bought: its price \"") + GetParam().price + "\" is not a whole number of coins";
  EXPECT_NE(std::find(w.log.begin(), w.log.end(), expected), w.log.end()) << expected;
}

// Several of these, such as "500a", " 500" and "+5", would pass a lenient parser like atoi, which
// skips leading space and stops at the first bad character. "99999999999" is all digits but
// overflows a 32-bit int, and "-0" is refused for its sign although its value is zero.
INSTANTIATE_TEST_SUITE_P(Prices, swipejhazBadPrice,
                         ::testing::Values(BadPriceCase{"Letters", "abc"}, BadPriceCase{"TrailingLetters", "500a"},
                                           BadPriceCase{"Empty", ""}, BadPriceCase{"LeadingSpace", " 500"},
                                           BadPriceCase{"Fraction", "499.5"}, BadPriceCase{"Negative", "-5"},
                                           BadPriceCase{"PlusSign", "+5"}, BadPriceCase{"TooLarge", "99999999999"},
                                           BadPriceCase{"NegativeZero", "-0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(swipejhaz, APriceListShorterThanTheCardsLeavesTheLastVehiclesUnpurchasable) {
  CarouselSetup setup;
  // Only indices 0 and 1 keep a price and an engine stat, so vehicle 2 reads past the end of both
  // lists. It must still be reachable, with an empty label and a bar at 0, and 5000 coins must not
  // buy it.
  setup.prices.resize(2);
  setup.engine.resize(2);
  CarouselWorld w(setup);
  w.engine().prefs().setInt("GetCoins", 5000);
  w.open();
  for (int i = 0; i < 2; ++i) {
    w.carousel().MoveLeft();
    w.seconds(0.6);
  }
  EXPECT_EQ(w.carousel().currentIndex, 2);
  EXPECT_EQ(w.text("Price"), "");
  EXPECT_FLOAT_EQ(w.fill("EngineBar"), 0.0f) << "a missing stat counts as 0";
  w.carousel().BuyCars();
  EXPECT_TRUE(w.shown("NotEnough"));
  EXPECT_EQ(w.pref("Cars2"), -1);
  EXPECT_EQ(w.pref("GetCoins"), 5000);
}

TEST(swipejhaz, StartRecordsTheVehicleAndOpensTheLevelGrid) {
  CarouselWorld w;
  // Marks vehicle 2 as owned without going through a purchase.
  w.engine().prefs().setInt("Cars2", 1);
  w.open();
  w.carousel().MoveLeft();
  w.seconds(0.6);
  w.carousel().MoveLeft();
  w.carousel().StartLevel();
  EXPECT_EQ(play::GameManagerScript::statics(w.engine()).CurrentCar_active, 2);
  EXPECT_TRUE(w.shown("Loading"));
  // The loading panel is up at once, but the switch to the level grid is timed, so the panels are
  // compared only after about two seconds.
  w.seconds(2.05);
  EXPECT_TRUE(w.shown("LevelGrid"));
  EXPECT_FALSE(w.shown("VehiclePanel"));
}

// Hiding and showing the panel keeps the chosen vehicle, and Iterations still equals the number of
// cards instead of growing with each showing. Loading the scene again resets both the component's
// index and the one in the statics, which would otherwise outlive the scene's objects.
TEST(swipejhaz, TheIndexReturnsToZeroOnlyWhenTheMenuLoadsAgain) {
  CarouselWorld w;
  w.open();
  w.carousel().MoveLeft();
  w.object("VehiclePanel")->setActive(false);
  w.frames(2);
  w.object("VehiclePanel")->setActive(true);
  w.frames(1);
  EXPECT_EQ(w.carousel().currentIndex, 1);
  EXPECT_EQ(w.carousel().Iterations, CarouselWorld::cards);

  w.engine().scenes().load("NewMainMenu");
  w.frames(2);
  EXPECT_EQ(w.carousel().currentIndex, 0);
  EXPECT_EQ(swipejhaz::statics(w.engine()).aircraftIndex, 0);
}

}  // namespace
}  // namespace frontend::tests
