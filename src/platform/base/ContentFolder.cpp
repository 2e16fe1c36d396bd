/*
 * Finds the content folder from where the program sits. `executablePath` supplies the program's
 * file, and `resolveContentFolder` tries the candidates in order, starting from that file's
 * folder. A location that cannot be determined comes across as an empty path, which
 * `resolveContentFolder` turns into an error unless a folder was chosen.
 */
#include "platform/base/ContentFolder.h"

#include <fmt/format.h>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform {

std::filesystem::path resolveContentFolder(const std::optional<std::filesystem::path>& chosen,
                                           const std::filesystem::path& executable,
                                           const std::vector<std::filesystem::path>& candidates)
{
    if (chosen) {
        return *chosen;
    }
    if (executable.empty()) {
        throw std::runtime_error("Cannot find the game's content: the program cannot tell where it is installed; "
                                 "pass --content DIR");
    }
    const std::filesystem::path home = executable.parent_path();
    std::string tried;
    for (const auto& candidate : candidates) {
        // From `/opt/game/bin/play`, the candidate `../share` gives `/opt/game/share`; normalising
        // also keeps such `..` steps out of the error text.
        const std::filesystem::path folder = (home / candidate).lexically_normal();
        std::error_code ec;
        // With `ec` an unreadable folder counts as a miss and the search goes on instead of
        // throwing.
        if (std::filesystem::is_regular_file(folder / "build.json", ec)) {
            return folder;
        }
        tried += tried.empty() ? folder.string() : ", " + folder.string();
    }
    if (tried.empty()) {
        throw std::runtime_error("Cannot find the game's content: no folder to look in; pass --content DIR");
    }
    throw std::runtime_error(fmt::format(
        "Cannot find the game's content (a folder with build.json) beside {}: looked in {}; pass --content DIR",
        executable.string(), tried));
}

std::filesystem::path executablePath(const char* argv0)
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute()) {
        return self;
    }
    const std::filesystem::path given = argv0 != nullptr ? argv0 : "";
    // A bare name would be resolved against the working directory, which need not hold the
    // program.
    if (!given.has_parent_path()) {
        return {};
    }
    // Resolve links too, so a link to the program in another folder finds the program's content.
    std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(given, ec), ec);
    return ec ? std::filesystem::path() : real;
}

} // namespace platform
