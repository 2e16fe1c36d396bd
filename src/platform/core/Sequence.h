// Timed sequences: C++20 coroutines hosted by a component, resumed by the engine's scheduler at one
// fixed point of the frame. A sequence runs at once up to its first wait.
//
// A sequence that throws stops there: the exception never leaves the scheduler; it is logged as
// "Sequence NAME on \"OBJECT\" stopped: WHAT" and the sequence ends as if it had returned (its host
// and every other sequence run on). It is not restarted.
//
//   platform::Sequence Blink() {
//     co_await platform::waitScaled(2.0);   // stands still while the time scale is 0
//     co_await platform::waitReal(1.0);     // runs on while the game is paused
//     co_await platform::nextFrame();       // the next frame, paused or not
//   }
#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

#include "platform/base/BlockCache.h"

namespace platform {

/// What a suspended sequence is waiting for.
enum class WaitKind { None, Scaled, Real, NextFrame };

/// The coroutine type of a timed sequence. Move-only; owns its coroutine frame until it is handed
/// to a host with `Component::startSequence`, after which the engine's scheduler owns it.
class Sequence {
public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0.0;
    std::exception_ptr error;

    // Frames come from the block cache: a sequence started in play (a coin label's timer) takes the
    // frame of one that ended.
    static void* operator new(std::size_t size) { return BlockCache::allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { BlockCache::release(frame, size); }

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  /// Gives up ownership of the coroutine frame (to the scheduler).
  Handle release() { return std::exchange(handle_, {}); }

private:
  Handle handle_;
};

/// The awaitable behind the three waits; the scheduler reads it back from the promise.
struct Wait {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    h.promise().wait = kind;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time. A wait of 0 or less is a wait for the next frame, which also
/// resumes while the game is paused.
inline Wait waitScaled(double seconds) {
  return seconds > 0 ? Wait{WaitKind::Scaled, seconds} : Wait{WaitKind::NextFrame, 0.0};
}
/// Waits `seconds` of real (unscaled) time; runs on while the time scale is 0.
inline Wait waitReal(double seconds) { return Wait{WaitKind::Real, seconds}; }
/// Waits until the next frame.
inline Wait nextFrame() { return Wait{WaitKind::NextFrame, 0.0}; }

}  // namespace platform
