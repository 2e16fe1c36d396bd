#include "platform/core/Scheduler.h"

#include <algorithm>
#include <exception>
#include <iterator>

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
// Stopped tasks left in the heaps are swept out once they are this many and half of the heaps.
constexpr std::size_t staleSweep = 64;

// std::push_heap and friends keep the greatest on top; this puts the earliest end there.
struct LaterTimer {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.until != b.until ? a.until > b.until : a.order > b.order;
  }
};

constexpr auto byOrder = [](const auto& a, const auto& b) { return a.order < b.order; };

template <class E>
void sortByOrder(std::vector<E>& due) {
  if (!std::is_sorted(due.begin(), due.end(), byOrder)) std::sort(due.begin(), due.end(), byOrder);
}

// Room made at once for this many tasks running together: more than a level keeps going.
constexpr std::size_t initialSlots = 64;
}  // namespace

Scheduler::Scheduler(const Time& time, Log& log) : time_(time), log_(log) {
  tasks_.reserve(initialSlots);
  makeRoom();
}

Scheduler::~Scheduler() {
  for (Task& t : tasks_)
    if (t.handle) t.handle.destroy();
}

// ---- slots and host lists ----

std::uint32_t Scheduler::take(Component& host) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(tasks_.size());
    const std::size_t room = tasks_.capacity();
    tasks_.emplace_back();
    if (tasks_.capacity() != room) makeRoom();
    state_.push_back(0);
  }
  Task& t = tasks_[slot];
  t.host = &host;
  t.hostObject = &host.object();
  t.order = nextOrder_++;
  // Newest first in the host's list; the list's order does not matter, only its members.
  t.prevOfHost = none;
  t.nextOfHost = host.tasks_;
  if (host.tasks_ != none) tasks_[host.tasks_].prevOfHost = slot;
  host.tasks_ = slot;
  return slot;
}

void Scheduler::makeRoom() {
  const std::size_t slots = tasks_.capacity();
  state_.reserve(slots);
  free_.reserve(slots);
  for (std::vector<Entry>* list : {&nextFrame_, &fresh_, &waiting_, &freshDue_, &timersDue_, &merged_, &dueCalls_, &kept_})
    list->reserve(slots);
  for (std::vector<Timer>* heap : {&scaled_, &real_, &early_}) heap->reserve(slots);
}

void Scheduler::unlink(std::uint32_t slot) {
  Task& t = tasks_[slot];
  if (!t.host) return;
  if (t.prevOfHost != none) tasks_[t.prevOfHost].nextOfHost = t.nextOfHost;
  else t.host->tasks_ = t.nextOfHost;
  if (t.nextOfHost != none) tasks_[t.nextOfHost].prevOfHost = t.prevOfHost;
  t.prevOfHost = t.nextOfHost = none;
  t.host = nullptr;
}

void Scheduler::release(std::uint32_t slot) {
  Task& t = tasks_[slot];
  unlink(slot);
  if (t.handle) t.handle.destroy();
  t.handle = {};
  t.operation = nullptr;
  t.name.clear();
  t.queue = Queue::Nowhere;
  state_[slot] = 0;
  free_.push_back(slot);
}

template <class Fn>
void Scheduler::forEachOf(const Component& host, Fn&& fn) {
  // `fn` may unlink the task it is given, so the next one is read first.
  for (std::uint32_t slot = host.tasks_; slot != none;) {
    const std::uint32_t next = tasks_[slot].nextOfHost;
    fn(slot);
    slot = next;
  }
}

// ---- sequences ----

void Scheduler::start(Component& host, Sequence sequence, std::string_view name) {
  if (!sequence.valid()) return;
  const std::uint32_t slot = take(host);
  Task& t = tasks_[slot];
  t.handle = sequence.release();
  t.name.assign(name);  // into the slot's own string, which keeps its room
  ++liveSequences_;
  const Sequence::Handle handle = t.handle;
  state_[slot] = Running;
  handle.resume();  // it may start others: the task list may move
  state_[slot] &= ~Running;
  settle(slot, true);
}

bool Scheduler::settle(std::uint32_t slot, bool fresh) {
  Task& t = tasks_[slot];
  const auto& promise = t.handle.promise();
  if ((state_[slot] & Stopped) || promise.error || t.handle.done()) {
    finish(slot);
    return false;
  }
  // A wait begun outside a frame's resumption ends no sooner than the next frame.
  if (fresh) t.notBeforeFrame = time_.frameCount() + 1;
  switch (promise.wait) {
    case WaitKind::Scaled:
      t.until = time_.time() + promise.seconds;
      t.queue = Queue::Scaled;
      addTimer(scaled_, slot);
      return false;
    case WaitKind::Real:
      t.until = time_.realtimeSinceStartup() + promise.seconds;
      t.queue = Queue::Real;
      addTimer(real_, slot);
      return false;
    default:
      t.queue = Queue::NextFrame;
      if (!fresh) return true;
      fresh_.push_back({t.handle, t.order, slot});
      return false;
  }
}

void Scheduler::finish(std::uint32_t slot) {
  Task& t = tasks_[slot];
  const auto& promise = t.handle.promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      log_.write(fmt::format("Sequence {} on \"{}\" stopped: {}", t.name, t.hostObject->name(), e.what()));
    } catch (...) {
      log_.write(fmt::format("Sequence {} on \"{}\" stopped by an unknown error", t.name, t.hostObject->name()));
    }
  }
  if (!(state_[slot] & Stopped)) --liveSequences_;
  release(slot);
}

void Scheduler::addTimer(std::vector<Timer>& heap, std::uint32_t slot) {
  const Task& t = tasks_[slot];
  heap.push_back({t.until, t.order, slot});
  std::push_heap(heap.begin(), heap.end(), LaterTimer{});
}

void Scheduler::stop(std::uint32_t slot) {
  if (state_[slot] & Stopped) return;
  state_[slot] |= Stopped;
  Task& t = tasks_[slot];
  if (t.handle) --liveSequences_;
  unlink(slot);
  // A running sequence is destroyed once it suspends; the others at once. The slot itself is freed
  // by whoever holds it next: its queue, the due list, or the code that runs it.
  if (!(state_[slot] & Running) && t.handle) {
    t.handle.destroy();
    t.handle = {};
  }
  if (t.queue == Queue::Scaled || t.queue == Queue::Real) {
    ++staleTimers_;
    dropStaleTimers();
  }
}

void Scheduler::dropStaleTimers() {
  if (staleTimers_ < staleSweep || staleTimers_ * 2 < scaled_.size() + real_.size()) return;
  for (std::vector<Timer>* heap : {&scaled_, &real_}) {
    std::erase_if(*heap, [&](const Timer& timer) {
      if (!(state_[timer.slot] & Stopped)) return false;
      release(timer.slot);
      return true;
    });
    std::make_heap(heap->begin(), heap->end(), LaterTimer{});
  }
  staleTimers_ = 0;
}

// ---- the frame's resumption ----

void Scheduler::takeDue(std::vector<Timer>& heap, double now, std::uint64_t frame) {
  early_.clear();
  while (!heap.empty() && now + timeMargin >= heap.front().until) {
    std::pop_heap(heap.begin(), heap.end(), LaterTimer{});
    const Timer timer = heap.back();
    heap.pop_back();
    Task& t = tasks_[timer.slot];
    if (state_[timer.slot] & Stopped) {
      --staleTimers_;
      release(timer.slot);
    } else if (t.notBeforeFrame > frame) {
      early_.push_back(timer);  // begun this very frame with a wait shorter than the margin
    } else {
      t.queue = Queue::Nowhere;
      (t.handle ? timersDue_ : dueCalls_).push_back({t.handle, timer.order, timer.slot});
    }
  }
  for (const Timer& timer : early_) {
    heap.push_back(timer);
    std::push_heap(heap.begin(), heap.end(), LaterTimer{});
  }
}

void Scheduler::runDue(std::vector<Entry>& due) {
  // What a resumed sequence stops before its turn is skipped; what it starts waits for a later
  // frame. The ones that wait for the next frame again stay in `due`, which becomes the next-frame
  // list, still in order. Nothing that runs here touches `due`, but a sequence that starts another
  // may move `state_`.
  Entry* const entries = due.data();
  const std::size_t n = due.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t slot = entries[i].slot;
    if (state_[slot] & Stopped) {
      release(slot);
      continue;
    }
    state_[slot] = Running;
    entries[i].handle.resume();
    // Most sequences wait for the next frame again (a loop of nextFrame): they stay as they are.
    const auto& promise = entries[i].handle.promise();
    if (state_[slot] == Running && promise.wait == WaitKind::NextFrame && !promise.error && !entries[i].handle.done()) [[likely]] {
      state_[slot] = 0;
      if (kept != i) entries[kept] = entries[i];
      ++kept;
    } else {
      state_[slot] &= ~Running;
      if (settle(slot, false)) entries[kept++] = entries[i];
    }
  }
  due.resize(kept);
  nextFrame_.swap(due);
}

void Scheduler::resumeWaiting() {
  const std::uint64_t frame = time_.frameCount();
  const auto timerDue = [](const std::vector<Timer>& heap, double now) {
    return !heap.empty() && now + timeMargin >= heap.front().until;
  };
  const bool scaledDue = timerDue(scaled_, time_.time()), realDue = timerDue(real_, time_.realtimeSinceStartup());
  if (nextFrame_.empty() && fresh_.empty() && !scaledDue && !realDue) return;  // all waits are far off

  // Resumed last frame: all due, in order. Started since: due unless started in this frame.
  waiting_.swap(nextFrame_);
  freshDue_.clear();
  kept_.clear();
  for (const Entry& e : fresh_) {
    if (state_[e.slot] & Stopped) release(e.slot);
    else if (tasks_[e.slot].notBeforeFrame > frame) kept_.push_back(e);
    else freshDue_.push_back(e);
  }
  fresh_.swap(kept_);
  timersDue_.clear();
  dueCalls_.clear();
  if (scaledDue) takeDue(scaled_, time_.time(), frame);
  if (realDue) takeDue(real_, time_.realtimeSinceStartup(), frame);

  if (freshDue_.empty() && timersDue_.empty()) {
    runDue(waiting_);
    waiting_.clear();
  } else {
    sortByOrder(freshDue_);
    sortByOrder(timersDue_);
    merged_.clear();
    std::merge(waiting_.begin(), waiting_.end(), freshDue_.begin(), freshDue_.end(), std::back_inserter(merged_), byOrder);
    if (!timersDue_.empty()) {
      waiting_.swap(merged_);
      merged_.clear();
      std::merge(waiting_.begin(), waiting_.end(), timersDue_.begin(), timersDue_.end(), std::back_inserter(merged_), byOrder);
    }
    waiting_.clear();
    runDue(merged_);
    merged_.clear();
  }

  if (dueCalls_.empty()) return;
  sortByOrder(dueCalls_);
  for (const Entry& e : dueCalls_) {
    Task& t = tasks_[e.slot];
    Component* host = (state_[e.slot] & Stopped) ? nullptr : t.host;
    const OperationInfo* operation = t.operation;
    release(e.slot);  // a call is made once; the operation may invoke it again
    if (host) operation->call(*host, Arg{});
  }
}

// ---- ending, by object and by host ----

void Scheduler::stopSequencesOf(const Object& object) {
  for (const auto& c : object.components())
    if (c->tasks_ != none) stopSequencesOf(*c);
}

void Scheduler::stopSequencesOf(const Component& host, std::string_view name) {
  forEachOf(host, [&](std::uint32_t slot) {
    const Task& t = tasks_[slot];
    if (t.handle && (name.empty() || t.name == name)) stop(slot);
  });
}

void Scheduler::endAllOf(const Object& object) {
  for (const auto& c : object.components()) forEachOf(*c, [&](std::uint32_t slot) { stop(slot); });
}

// ---- delayed calls ----

void Scheduler::invoke(Component& host, const OperationInfo& operation, double seconds) {
  const std::uint32_t slot = take(host);
  Task& t = tasks_[slot];
  t.operation = &operation;
  t.until = time_.time() + std::max(0.0, seconds);
  t.notBeforeFrame = time_.frameCount() + 1;
  t.queue = Queue::Scaled;
  addTimer(scaled_, slot);
}

void Scheduler::cancelInvoke(const Component& host, std::string_view name) {
  forEachOf(host, [&](std::uint32_t slot) {
    const Task& t = tasks_[slot];
    if (t.operation && (name.empty() || t.operation->name == name)) stop(slot);
  });
}

bool Scheduler::isInvoking(const Component& host, std::string_view name) const {
  for (std::uint32_t slot = host.tasks_; slot != none; slot = tasks_[slot].nextOfHost) {
    const Task& t = tasks_[slot];
    if (t.operation && (name.empty() || t.operation->name == name)) return true;
  }
  return false;
}

}  // namespace platform
