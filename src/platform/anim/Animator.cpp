#include "platform/anim/Animator.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"

namespace platform {

namespace {
// Stands in for any state of a layer that lists none: one second long and without curves. It is
// static, so pointers to it stay valid.
const AnimatorState openState{"", 1.0f, {}};
}

// A layer without states accepts every name, while a layer with states needs an exact match. The
// pointer usually leads into layers, so it must not be kept across an edit of them.
const AnimatorState* Animator::findState(int layer, std::string_view state) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size()) return nullptr;
  const auto& states = layers[static_cast<std::size_t>(layer)].states;
  if (states.empty()) return &openState;
  for (const auto& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

void Animator::fit() {
  // Layers may be edited after creation (scene data, the driver); keep one playing slot per layer.
  while (playing_.size() < layers.size()) {
    Playing p;
    p.current = layers[playing_.size()].defaultState;
    p.clips.reserve(clipsMade_);
    playing_.push_back(std::move(p));
  }
  playing_.resize(layers.size());
  currentNames_.resize(layers.size());
  enteredStates_.resize(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    currentNames_[i] = playing_[i].current;
    enteredStates_[i].resize(layers[i].states.size());
  }
}

void Animator::makeRoomForClips() {
  const auto room = [n = clipsMade_](std::vector<AnimatorClip>& clips) {
    if (clips.capacity() < n) clips.reserve(2 * n);
  };
  room(spareClips_);
  for (Playing& p : playing_) room(p.clips);
}

bool Animator::check(int layer, std::string_view state, const char* what) {
  // Fitting comes first so that a layer number that passes this check is also a valid index into
  // playing_.
  fit();
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size()) {
    engine().log().write(fmt::format("Animator on \"{}\": {} \"{}\": there is no layer {}", object().name(), what, state, layer));
    return false;
  }
  if (!findState(layer, state)) {
    engine().log().write(fmt::format("Animator on \"{}\": {} \"{}\": layer {} has no such state", object().name(), what, state, layer));
    return false;
  }
  return true;
}

void Animator::enter(int layer, const AnimatorState& state, float duration) {
  Playing& p = playing_[static_cast<std::size_t>(layer)];
  p.entered = true;
  // An open layer's states carry no names of their own; the name played is the one to report.
  const std::string& name = state.name.empty() ? (p.next.empty() ? p.current : p.next) : state.name;
  // Only a listed state has curves a clip may refuse; it keeps its mark by its place in the list.
  const std::vector<AnimatorState>& states = layers[static_cast<std::size_t>(layer)].states;
  bool first = false;
  if (&state >= states.data() && &state < states.data() + states.size()) {
    std::vector<bool>::reference mark = enteredStates_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(&state - states.data())];
    first = !mark;
    mark = true;
  }
  std::vector<std::string> refused;
  AnimatorClip clip;
  if (!spareClips_.empty()) {
    clip = std::move(spareClips_.back());
    spareClips_.pop_back();
  } else {
    ++clipsMade_;
    makeRoomForClips();
  }
  clip.start(engine().types(), state.curves, duration, first ? &refused : nullptr);
  for (AnimatorClip& earlier : p.clips) earlier.handOver(clip);
  retireFinished(p.clips);
  if (!clip.finished()) p.clips.push_back(std::move(clip));
  else spareClips_.push_back(std::move(clip));
  for (const std::string& why : refused)
    engine().log().write(fmt::format("Animator on \"{}\": state \"{}\": {}", object().name(), name, why));
}

void Animator::retireFinished(std::vector<AnimatorClip>& clips) {
  for (AnimatorClip& c : clips)
    if (c.finished()) spareClips_.push_back(std::move(c));
  std::erase_if(clips, [](const AnimatorClip& c) { return c.finished(); });
}

void Animator::Play(std::string_view state, int layer) {
  if (!check(layer, state, "Play")) return;
  // The layer starts over in `state`; its moves run on, and its names keep their room.
  Playing& p = playing_[static_cast<std::size_t>(layer)];
  p.current.assign(state);
  p.time = 0;
  p.next.clear();
  p.blend = p.blendLength = 0;
  p.entered = false;
  fit();
  const AnimatorState& s = *findState(layer, state);
  enter(layer, s, s.length);
}

void Animator::CrossFade(std::string_view state, float normalizedTime, int layer) {
  if (normalizedTime <= 0) return Play(state, layer);
  if (!check(layer, state, "CrossFade")) return;
  Playing& p = playing_[static_cast<std::size_t>(layer)];
  const AnimatorState& s = *findState(layer, state);
  p.next.assign(state);
  p.blend = 0;
  p.blendLength = normalizedTime * s.length;
  enter(layer, s, p.blendLength);
}

std::string Animator::currentState(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= playing_.size()) {
    // A layer added since the last fit has no slot yet, so the state it will start in is reported.
    if (layer >= 0 && static_cast<std::size_t>(layer) < layers.size()) return layers[static_cast<std::size_t>(layer)].defaultState;
    return {};
  }
  return playing_[static_cast<std::size_t>(layer)].current;
}

std::string Animator::nextState(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= playing_.size()) return {};
  return playing_[static_cast<std::size_t>(layer)].next;
}

bool Animator::isInTransition(int layer) const { return !nextState(layer).empty(); }

// During a blend both the state being left and the one being entered count as playing.
bool Animator::isPlaying(std::string_view state, int layer) const {
  return currentState(layer) == state || (isInTransition(layer) && nextState(layer) == state);
}

float Animator::stateTime(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= playing_.size()) return 0;
  return playing_[static_cast<std::size_t>(layer)].time;
}

// A parameter that was never set reads as false, and in GetFloat as 0, so conditions on it can
// still be judged.
bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

float Animator::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::holds(const AnimatorCondition& c) const {
  switch (c.mode) {
    case AnimatorCondition::Mode::If: return GetBool(c.parameter);
    case AnimatorCondition::Mode::IfNot: return !GetBool(c.parameter);
    case AnimatorCondition::Mode::Greater: return GetFloat(c.parameter) > c.threshold;
    case AnimatorCondition::Mode::Less: return GetFloat(c.parameter) < c.threshold;
  }
  return false;
}

void Animator::takeTransitions() {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const int layer = static_cast<int>(i);
    for (const AnimatorTransition& t : layers[i].transitions) {
      bool all = true;
      // A transition without conditions always holds.
      for (const AnimatorCondition& c : t.conditions) all = all && holds(c);
      if (!all) continue;
      if (!findState(layer, t.state)) {
        // The set remembers each layer and target pair, so a missing state is logged once rather
        // than every frame. The next transition in the list then gets its chance.
        if (refusedTransitions_.emplace(layer, t.state).second)
          engine().log().write(fmt::format("Animator on \"{}\": a transition goes to \"{}\", which layer {} does not have",
                                           object().name(), t.state, layer));
        continue;
      }
      // A layer already on its way there is left to finish.
      if (!isPlaying(t.state, layer)) CrossFade(t.state, t.duration, layer);
      // The first usable transition in list order settles the layer for this frame, even when its
      // target is already playing and nothing changes.
      break;
    }
  }
}

void Animator::onCreate() { fit(); }

void Animator::onFrame() {
  fit();
  // Transitions go before the advance, so a blend that starts now already receives this frame's
  // time.
  takeTransitions();
  advance(engine().time().deltaTime());
}

void Animator::advance(double dt) {
  fit();
  const float step = static_cast<float>(dt);
  for (std::size_t i = 0; i < playing_.size(); ++i) {
    Playing& p = playing_[i];
    if (!p.entered) {
      // The default state starts its clip here rather than at creation, once every object the
      // curves name has been made and loaded.
      p.entered = true;
      if (const AnimatorState* s = p.current.empty() ? nullptr : findState(static_cast<int>(i), p.current))
        enter(static_cast<int>(i), *s, s->length);
    }
    for (AnimatorClip& clip : p.clips) clip.advance(step);
    retireFinished(p.clips);
    p.time += step;
    if (p.next.empty()) continue;
    p.blend += step;
    if (p.blend >= p.blendLength) {
      // The blend started with the new state at its beginning, so it has run as long as the blend.
      p.current.swap(p.next);
      p.time = p.blend;
      p.next.clear();
      p.blend = p.blendLength = 0;
    }
  }
  fit();
}

void Animator::reflect(TypeBuilder<Animator>& t) {
  t.field("layers", &Animator::layers).readOnly("currentStates", &Animator::currentNames_);
}

}  // namespace platform
