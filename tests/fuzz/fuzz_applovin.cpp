// Fuzz target: a text event from the Applovin network, handed to the persistent ad manager as the
// network would hand it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"
#include "ads/AdsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::VirtualClock* clock = nullptr;
  static auto engine = fuzz::makeEngine(platform::BuildSettings{}, &clock);
  static ads::AdsManager& manager = [] () -> ads::AdsManager& {
    platform::Object& object = engine->createObject("AdsManager");
    return static_cast<ads::AdsManager&>(engine->addComponent(object, *engine->types().find("AdsManager")));
  }();
  manager.onAppLovinEventReceived(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
