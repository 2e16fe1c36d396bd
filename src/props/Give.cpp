#include "props/Give.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Object.h"

namespace props {

void Give::onTriggerEnter(platform::Object& other) {
  if (!other.compareTag("Player")) return;
  engine().log().write("Player");
  OnTrg.invoke();
}

void Give::reflect(platform::TypeBuilder<Give>& t) { t.field("OnTrg", &Give::OnTrg); }

}  // namespace props
