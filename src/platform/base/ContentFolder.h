// Where the game's content (build.json, scenes, prefabs, fonts, sounds, textures) is read from: a
// folder found relative to the running program, so an installed game and a build tree both work
// wherever they sit, with no path of the machine that built them.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

/// The content folder: `chosen` when given (the --content option, used as it is), else the first of
/// `candidates` that holds a build.json, each candidate taken relative to the folder of `executable`
/// (an absolute candidate is used as it stands). Throws std::runtime_error naming every folder looked
/// in and the --content option when none holds one, or when `executable` is empty (not known).
std::filesystem::path resolveContentFolder(const std::optional<std::filesystem::path>& chosen,
                                           const std::filesystem::path& executable,
                                           const std::vector<std::filesystem::path>& candidates);

/// The running program's own file with symbolic links resolved (/proc/self/exe); where /proc is not
/// mounted, `argv0` made absolute when it names a path (a bare name found through PATH cannot be
/// placed, and gives an empty path).
std::filesystem::path executablePath(const char* argv0);

} // namespace platform
