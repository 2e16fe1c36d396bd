// The device's back key as the game receives it, from the keyboard's Escape, a gamepad's B or the
// automation driver: an open full-screen ad takes it and closes, as a phone's back button
// dismisses an ad; otherwise it goes down as "escape" for the next frame. So the back key never
// reaches a popup hidden behind an ad.
#pragma once

#include <functional>

namespace platform {

class Engine;

/// Presses the back key once. `beforeClosingAd` is called just before it closes an ad (the input
/// router tells the run recorder so). True when it closed an ad.
bool pressBackKey(Engine& engine, const std::function<void()>& beforeClosingAd = {});

}  // namespace platform
