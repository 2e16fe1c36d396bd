// Runs the timed sequences and delayed calls that components host, at step 4 of every frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/core/Sequence.h"

namespace platform {

class Component;
class Log;
class Object;
class Time;
struct OperationInfo;

/// Owns every running sequence's coroutine frame and every pending delayed call. Owned by the
/// engine. Destroying a frame never happens while that sequence is running: a sequence that ends
/// its own host is stopped when it next suspends.
class Scheduler {
public:
  Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Hosts `sequence` on `host` and runs it at once up to its first wait.
  void start(Component& host, Sequence sequence, std::string name);
  /// Resumes every sequence whose wait is over and makes every delayed call that is due.
  void resumeDue();

  /// Ends the sequences hosted by components of `object` (it was deactivated or destroyed).
  void stopSequencesOf(const Object& object);
  /// Ends the sequences hosted by `host`, or only those started under `name` when it is not empty.
  void stopSequencesOf(const Component& host, std::string_view name = {});
  /// Ends sequences and delayed calls of `object`'s components (it is being destroyed).
  void endAllOf(const Object& object);

  /// Calls `operation` on `host` after `seconds` of scaled time.
  void invoke(Component& host, const OperationInfo& operation, double seconds);
  void cancelInvoke(const Component& host, std::string_view name);
  bool isInvoking(const Component& host, std::string_view name) const;

  /// Sequences that are still running.
  std::size_t sequenceCount() const;

private:
  struct Running {
    Sequence::Handle handle;
    Ref<Component> host;
    const Object* hostObject;
    std::string name;
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::uint64_t notBeforeFrame = 0;
    bool running = false;
    bool stopped = false;
  };
  struct Delayed {
    Ref<Component> host;
    const Object* hostObject;
    const OperationInfo* operation;
    double until;
    std::uint64_t notBeforeFrame;
    bool cancelled = false;
  };

  void step(Running& r);
  void stop(Running& r);
  bool due(const Running& r) const;

  const Time& time_;
  Log& log_;
  std::vector<std::unique_ptr<Running>> sequences_;
  std::vector<Delayed> delayed_;
};

}  // namespace platform
