// Where the player's data lives: the preference file and the analytics log are kept in one
// per-user folder, chosen once at start-up.
#pragma once

#include <filesystem>
#include <optional>

namespace platform {

/// The data folder: `overrideDir` when given (the --data-dir option), else $XDG_DATA_HOME/torvane
/// when XDG_DATA_HOME is set and absolute, else $HOME/.local/share/torvane (HOME falling back to
/// the user's home directory from the password database). Reads the environment; creates nothing.
/// Throws std::runtime_error when no home directory can be found at all.
std::filesystem::path resolveDataFolder(const std::optional<std::filesystem::path>& overrideDir);

/// Makes sure `dir` exists as a directory, creating it and any missing parents with mode 0700;
/// folders that already exist are left as they are. Throws std::runtime_error naming the folder
/// and the reason when it cannot.
void ensureDataFolder(const std::filesystem::path& dir);

} // namespace platform
