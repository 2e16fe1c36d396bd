#include "platform/core/Scheduler.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "platform/base/Log.h"
#include "platform/base/Time.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

namespace {
// Waits end at the first frame whose time has reached the target; the margin absorbs the rounding
// of frame times that are not exact binary fractions (1/60 s).
constexpr double timeMargin = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
  for (auto& r : sequences_)
    if (r->handle) r->handle.destroy();
}

void Scheduler::start(Component& host, Sequence sequence, std::string name) {
  if (!sequence.valid()) return;
  auto r = std::make_unique<Running>();
  r->handle = sequence.release();
  r->host = &host;
  r->hostObject = &host.object();
  r->name = std::move(name);
  Running& ref = *r;
  sequences_.push_back(std::move(r));
  step(ref);
}

void Scheduler::step(Running& r) {
  r.running = true;
  r.handle.resume();
  r.running = false;
  auto& promise = r.handle.promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      log_.write(fmt::format("Sequence {} on \"{}\" stopped: {}", r.name, r.hostObject->name(), e.what()));
    } catch (...) {
      log_.write(fmt::format("Sequence {} on \"{}\" stopped by an unknown error", r.name, r.hostObject->name()));
    }
    r.stopped = true;
  }
  if (r.handle.done()) r.stopped = true;
  if (r.stopped) {
    stop(r);
    return;
  }
  r.wait = promise.wait;
  r.notBeforeFrame = time_.frameCount() + 1;
  if (r.wait == WaitKind::Scaled) r.until = time_.time() + promise.seconds;
  else if (r.wait == WaitKind::Real) r.until = time_.realtimeSinceStartup() + promise.seconds;
}

void Scheduler::stop(Running& r) {
  r.stopped = true;
  if (!r.running && r.handle) {
    r.handle.destroy();
    r.handle = {};
  }
}

bool Scheduler::due(const Running& r) const {
  if (r.stopped || time_.frameCount() < r.notBeforeFrame) return false;
  switch (r.wait) {
    case WaitKind::Scaled: return time_.time() + timeMargin >= r.until;
    case WaitKind::Real: return time_.realtimeSinceStartup() + timeMargin >= r.until;
    default: return true;
  }
}

void Scheduler::resumeDue() {
  const std::size_t count = sequences_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Running& r = *sequences_[i];
    if (!due(r)) continue;
    if (!r.host) {
      stop(r);
      continue;
    }
    step(r);
  }
  std::erase_if(sequences_, [](const auto& r) { return r->stopped && !r->handle; });

  const std::size_t calls = delayed_.size();
  for (std::size_t i = 0; i < calls; ++i) {
    Delayed d = delayed_[i];
    if (d.cancelled || time_.frameCount() < d.notBeforeFrame || time_.time() + timeMargin < d.until) continue;
    delayed_[i].cancelled = true;
    if (Component* host = d.host.get()) d.operation->call(*host, Arg{});
  }
  std::erase_if(delayed_, [](const Delayed& d) { return d.cancelled; });
}

void Scheduler::stopSequencesOf(const Object& object) {
  for (auto& r : sequences_)
    if (r->hostObject == &object && !r->stopped) stop(*r);
}

void Scheduler::stopSequencesOf(const Component& host, std::string_view name) {
  for (auto& r : sequences_)
    if (!r->stopped && r->host.get() == &host && (name.empty() || r->name == name)) stop(*r);
}

void Scheduler::endAllOf(const Object& object) {
  stopSequencesOf(object);
  for (auto& d : delayed_)
    if (d.hostObject == &object) d.cancelled = true;
}

void Scheduler::invoke(Component& host, const OperationInfo& operation, double seconds) {
  delayed_.push_back({&host, &host.object(), &operation, time_.time() + std::max(0.0, seconds),
                      time_.frameCount() + 1, false});
}

void Scheduler::cancelInvoke(const Component& host, std::string_view name) {
  for (auto& d : delayed_)
    if (d.host.get() == &host && (name.empty() || d.operation->name == name)) d.cancelled = true;
}

bool Scheduler::isInvoking(const Component& host, std::string_view name) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const Delayed& d) {
    return !d.cancelled && d.host.get() == &host && (name.empty() || d.operation->name == name);
  });
}

std::size_t Scheduler::sequenceCount() const {
  return static_cast<std::size_t>(
      std::count_if(sequences_.begin(), sequences_.end(), [](const auto& r) { return !r->stopped; }));
}

}  // namespace platform
