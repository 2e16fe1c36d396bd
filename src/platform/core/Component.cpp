#include "platform/core/Component.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

Transform& Component::transform() const { return object_->transform(); }

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool enabled) { engine().setComponentEnabled(*this, enabled); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

bool Component::destroyRequested() const { return destroyRequested_ || object_->destroyRequested(); }

void Component::startSequence(Sequence sequence, std::string_view name) {
  if (!object_->activeInHierarchy()) {
    engine().log().write(
        fmt::format("Sequence {} could not start: \"{}\" is inactive", name.empty() ? "?" : name, object_->name()));
    return;
  }
  engine().scheduler().start(*this, std::move(sequence), name);
}

bool Component::startSequence(std::string_view name, const Arg& arg) {
  const SequenceInfo* info = type_ ? type_->sequence(name) : nullptr;
  if (!info) {
    engine().log().write(fmt::format("\"{}\" has no sequence {}.{}", object_->name(),
                                     type_ ? type_->name : "(unregistered)", name));
    return false;
  }
  Arg fitted = arg;
  if (!fitArg(info->arg, fitted)) {
    engine().log().write(fmt::format("{}.{} takes {}", type_->name, name, argKindName(info->arg)));
    return false;
  }
  const bool active = object_->activeInHierarchy();
  startSequence(info->make(*this, fitted), info->name);  // on an inactive object: refused, logged
  return active;
}

void Component::stopAllSequences() { engine().scheduler().stopSequencesOf(*this); }

void Component::stopSequence(std::string_view name) {
  // An empty name does nothing here, unlike in cancelInvoke, where it stands for all of the
  // component's calls.
  if (!name.empty()) engine().scheduler().stopSequencesOf(*this, name);
}

void Component::invoke(std::string_view operation, double seconds) {
  const OperationInfo* op = type_ ? type_->operation(operation) : nullptr;
  if (!op || op->arg != ArgKind::None) {
    engine().log().write(fmt::format("\"{}\" has no parameterless operation {}.{} to invoke", object_->name(),
                                     type_ ? type_->name : "(unregistered)", operation));
    return;
  }
  engine().scheduler().invoke(*this, *op, seconds);
}

void Component::cancelInvoke(std::string_view operation) { engine().scheduler().cancelInvoke(*this, operation); }

bool Component::isInvoking(std::string_view operation) const {
  return object_->engine().scheduler().isInvoking(*this, operation);
}

}  // namespace platform
