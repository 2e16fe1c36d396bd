/*
 * Filters trigger entries by tag and passes them on to the bound calls, keeping no record of
 * earlier entries.
 */
#include "props/Give.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace props {

void Give::onTriggerEnter(platform::Object& other) {
  if (!other.compareTag("Player")) return;
  engine().log().write("Player");
  OnTrg.invoke();
}

void Give::reflect(platform::TypeBuilder<Give>& t) { t.field("OnTrg", &Give::OnTrg); }

}  // namespace props
