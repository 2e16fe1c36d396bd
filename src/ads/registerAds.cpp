/*
 * Ties the three ad component classes to the type names the registry holds them under.
 */
#include "ads/registerAds.h"

#include "ads/AdsCall.h"
#include "ads/AdsManager.h"
#include "ads/ConsentScript.h"
#include "platform/core/TypeBuilder.h"

namespace ads {

void registerAds(platform::TypeRegistry& types) {
  types.add<AdsManager>("AdsManager");
  types.add<AdsCall>("AdsCall");
  types.add<ConsentScript>("ConsentScript");
}

}  // namespace ads
