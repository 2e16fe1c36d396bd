// Fuzz target: a vehicle's price text on the carousel, bought with a fixed balance. Whatever the
// text, a purchase takes exactly a non-negative whole price that the balance covers, or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzEngine.h"
#include "frontend/swipejhaz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::VirtualClock* clock = nullptr;
  static auto engine = fuzz::makeEngine(platform::BuildSettings{}, &clock);
  static frontend::swipejhaz& carousel = [] () -> frontend::swipejhaz& {
    platform::Object& object = engine->createObject("VehicleCarousel");
    return static_cast<frontend::swipejhaz&>(engine->addComponent(object, *engine->types().find("swipejhaz")));
  }();
  constexpr int balance = 1'000'000;
  const std::string price(reinterpret_cast<const char*>(data), size);
  engine->prefs().setInt("GetCoins", balance);
  engine->prefs().setInt("Cars1", 0);
  carousel.TotalCoins = {"0", price};
  carousel.currentIndex = 1;
  carousel.BuyCars();
  const int left = engine->prefs().getInt("GetCoins");
  const bool bought = engine->prefs().getInt("Cars1") != 0;
  if (!bought) {
    if (left != balance) std::abort();  // nothing bought, nothing taken
    return 0;
  }
  // Bought: the text was all decimal digits and the balance fell by exactly their value.
  if (price.empty() || price.find_first_not_of("0123456789") != std::string::npos) std::abort();
  const std::size_t first = price.find_first_not_of('0');
  const std::string digits = first == std::string::npos ? "0" : price.substr(first);
  if (std::to_string(balance - left) != digits) std::abort();
  return 0;
}
