// The player's stored progress: every key the game keeps in the preference store, with the default
// each reader names and the rules its writers keep. Everything stored is an integer; a flag is 1 or 0.
#pragma once

#include <string>

#include "platform/services/PreferenceStore.h"

namespace play {

/// The vocabulary of stored keys. Readers name their default at each read, as listed here.
struct ProgressKeys {
  /// The coin balance. Default 0 at every read. Written by the level screens (completion +100, coin
  /// awards, the drift payout) and the vehicle purchase (minus the price, only when covered).
  static constexpr const char* coins = "GetCoins";
  static constexpr int coinsDefault = 0;

  /// The number of unlocked levels: level n can be started from the grid when n <= the value.
  /// Written by the completion screen (the completed level + 1) and the menu's rewarded unlock (+1).
  static constexpr const char* levelsUnlocked = "LevelsUnlocked";
  /// The default of the menu's reads (the grid, the rewarded unlock, the simple menu component).
  static constexpr int levelsUnlockedMenuDefault = 1;
  /// The default of the read on level completion: a fresh install completing level 1 stores 2.
  static constexpr int levelsUnlockedCompletionDefault = 0;

  /// "Cars" + the vehicle index in decimal ("Cars1", "Cars12"): non-zero once that vehicle is
  /// bought. Vehicle 0 has no key and is always owned. Default 0. Written by the vehicle purchase.
  static constexpr const char* carPrefix = "Cars";
  static constexpr int carDefault = 0;
  /// The key of vehicle `index` (no separator, no leading zeros).
  static std::string car(int index) { return carPrefix + std::to_string(index); }

  /// The graphics choice: 1 high, 0 low. Default 1. Written by the settings panel.
  static constexpr const char* graphics = "Graphics";
  static constexpr int graphicsDefault = 1;

  /// Flag, cleared each time the player opens the store page to rate the game; nothing reads it.
  static constexpr const char* isShowRateUs = "isShowRateUs";

  /// 1: the player accepted personalised advertising; 0 otherwise. Default 0. Written by the
  /// consent dialog's answers.
  static constexpr const char* setConsent = "setConsent";
  static constexpr int setConsentDefault = 0;

  /// 0: the consent dialog is still due; 1: answered, or the privacy policy was opened. Default 0.
  static constexpr const char* showConsent = "showConsent";
  static constexpr int showConsentDefault = 0;

  /// While 1 the start-up consent step is skipped once; only the consent flow writes it, and only 0.
  static constexpr const char* comingFromOtherScene = "Coming_From_OtherScene";
  static constexpr int comingFromOtherSceneDefault = 0;

  /// The number of the next screenshot file. Default 1. Written by the screenshot key.
  static constexpr const char* screenshot = "Screenshot";
  static constexpr int screenshotDefault = 1;

  /// Whether the ghost of the level's best run drives along: 1 on, 0 off. Default 1. Written by the
  /// settings panel's ghost switch.
  static constexpr const char* ghost = "Ghost";
  static constexpr int ghostDefault = 1;

  /// A stored flag: true exactly when the stored value is 1 (a missing key reads `defaultValue`).
  static bool getBool(const platform::PreferenceStore& prefs, const std::string& key, bool defaultValue = false) {
    return prefs.getInt(key, defaultValue ? 1 : 0) == 1;
  }
  /// Stores a flag as 1 or 0.
  static void setBool(platform::PreferenceStore& prefs, const std::string& key, bool value) {
    prefs.setInt(key, value ? 1 : 0);
  }
};

}  // namespace play
