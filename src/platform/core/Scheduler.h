// Runs the timed sequences and delayed calls that components host, at step 4 of every frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
///
/// What waits costs nothing until it is due: sequences waiting for the next frame sit in a list,
/// scaled and real waits and delayed calls in two heaps ordered by when they end, and each host
/// component keeps a list of its own, so stopping a host's sequences touches only those. Whatever
/// is due in a frame runs in the order it was started (sequences first, then delayed calls), as if
/// every task had been checked in turn: the next-frame list stays in that order because the frame
/// resumes in it, and what was started since (or whose time came) is merged in.
class Scheduler {
public:
  Scheduler(const Time& time, Log& log);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Hosts `sequence` on `host` and runs it at once up to its first wait.
  void start(Component& host, Sequence sequence, std::string_view name);
  /// Resumes every sequence whose wait is over and makes every delayed call that is due.
  void resumeDue() {
    if (!nextFrame_.empty() || !fresh_.empty() || !scaled_.empty() || !real_.empty()) resumeWaiting();
  }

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
  std::size_t sequenceCount() const { return liveSequences_; }

private:
  static constexpr std::uint32_t none = 0xffffffffu;

  /// Where a task waits; a task that is due or running waits nowhere.
  enum class Queue : std::uint8_t { Nowhere, NextFrame, Scaled, Real };

  /// A sequence (with a coroutine frame) or a delayed call (with an operation). Its slot stays taken
  /// until the queue that holds it lets go, even after it stops, so a slot is never reused while
  /// anything still refers to it. Whether it is stopped or running is kept apart in `state_`, which
  /// the frame's loop reads for every sequence.
  struct Task {
    Sequence::Handle handle;
    const OperationInfo* operation = nullptr;
    Component* host = nullptr;  // valid while not stopped: a dying host stops its tasks first
    const Object* hostObject = nullptr;
    std::string name;
    std::uint64_t order = 0;  // when it was started: ties in a frame go by it
    double until = 0.0;
    std::uint64_t notBeforeFrame = 0;
    std::uint32_t prevOfHost = none, nextOfHost = none;
    Queue queue = Queue::Nowhere;
  };
  enum State : std::uint8_t { Stopped = 1, Running = 2 };
  /// A task in a queue or due this frame: its coroutine (none for a call) and its start order beside
  /// it, so the frame's loop resumes it and sorting reads no task.
  struct Entry {
    Sequence::Handle handle;
    std::uint64_t order;
    std::uint32_t slot;
  };
  /// A task in a heap: the earliest end on top, then the earliest start.
  struct Timer {
    double until;
    std::uint64_t order;
    std::uint32_t slot;
  };

  void resumeWaiting();
  std::uint32_t take(Component& host);
  /// Gives every list of tasks room for as many tasks as there are slots, so that only a new slot
  /// can allocate: the queues, the free list and the frame's scratch never grow on their own.
  void makeRoom();
  void release(std::uint32_t slot);
  void unlink(std::uint32_t slot);
  /// Queues a sequence that has just suspended, or ends it; `fresh` after its first run (see
  /// `fresh_`). True when it waits for the next frame and the caller is to keep it in its list.
  bool settle(std::uint32_t slot, bool fresh);
  void finish(std::uint32_t slot);
  void stop(std::uint32_t slot);
  void addTimer(std::vector<Timer>& heap, std::uint32_t slot);
  void takeDue(std::vector<Timer>& heap, double now, std::uint64_t frame);
  /// Resumes `due`, which must be in order, and makes what waits for the next frame again the next-frame list.
  void runDue(std::vector<Entry>& due);
  void dropStaleTimers();
  template <class Fn>
  void forEachOf(const Component& host, Fn&& fn);

  const Time& time_;
  Log& log_;
  std::vector<Task> tasks_;
  std::vector<std::uint8_t> state_;  // by slot: Stopped, Running
  std::vector<std::uint32_t> free_;
  // Resumed by this frame and waiting for the next, in start order.
  std::vector<Entry> nextFrame_;
  // Started since the last resumption and waiting for a next frame (their first or a later one).
  std::vector<Entry> fresh_;
  std::vector<Timer> scaled_, real_;
  // Scratch of resumeDue, kept to keep its capacity.
  std::vector<Entry> waiting_, freshDue_, timersDue_, merged_, dueCalls_, kept_;
  std::vector<Timer> early_;
  std::uint64_t nextOrder_ = 1;
  std::size_t liveSequences_ = 0;
  std::size_t staleTimers_ = 0;
};

}  // namespace platform
