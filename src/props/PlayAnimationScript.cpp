/*
 * Each enabling settles which animator to drive, then cross-fades one layer per list entry, the
 * entry's index being the layer number.
 */
#include "props/PlayAnimationScript.h"

#include <cstddef>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/core/Object.h"

namespace props {

namespace {

/// Each layer blends into its state over a tenth of that state's length.
constexpr float crossFadeTime = 0.1f;

}  // namespace

void PlayAnimationScript::PlayAnims() { PlayAnims(stateNames); }

void PlayAnimationScript::PlayAnims(const std::vector<std::string>& stateAnims) {
  platform::Animator* anim = animator.get();
  if (!anim) return;
  for (std::size_t k = 0; k < stateAnims.size(); ++k) {
    // An empty entry still issues a cross-fade instead of skipping its layer: {"Run", ""} sends
    // layer 0 to "Run" and layer 1 to "Null".
    const std::string_view name = stateAnims[k].empty() ? std::string_view("Null") : std::string_view(stateAnims[k]);
    anim->CrossFade(name, crossFadeTime, static_cast<int>(k));
  }
}

void PlayAnimationScript::onEnable() {
  if (auto* own = getComponent<platform::Animator>()) animator = own;
  if (animator) PlayAnims();
}

void PlayAnimationScript::reflect(platform::TypeBuilder<PlayAnimationScript>& t) {
  using P = PlayAnimationScript;
  t.field("animator", &P::animator).field("stateNames", &P::stateNames);
  // `PlayAnims` is overloaded, so the cast selects the version without parameters.
  t.op("PlayAnims", static_cast<void (P::*)()>(&P::PlayAnims));
}

}  // namespace props
