#include "platform/base/DataFolder.h"

#include "platform/base/FileDescriptor.h"

#include <cerrno>
#include <cstdlib>
#include <fmt/format.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::optional<std::filesystem::path> environmentPath(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::filesystem::path homeDirectory()
{
    if (auto home = environmentPath("HOME")) {
        return *home;
    }
    // A service or a bare container may run without HOME; the password database still knows.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir != '\0') {
        return entry->pw_dir;
    }
    throw std::runtime_error("Cannot find a data folder: HOME is not set and the user has no home directory; "
                             "set XDG_DATA_HOME or pass --data-dir");
}

[[noreturn]] void failToCreate(const std::filesystem::path& dir, const std::filesystem::path& at, const std::string& reason)
{
    if (at == dir) {
        throw std::runtime_error(fmt::format("Cannot create the data folder {}: {}", dir.string(), reason));
    }
    throw std::runtime_error(fmt::format("Cannot create the data folder {}: {}: {}", dir.string(), at.string(), reason));
}

} // namespace

std::filesystem::path resolveDataFolder(const std::optional<std::filesystem::path>& overrideDir)
{
    if (overrideDir) {
        return *overrideDir;
    }
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    if (auto xdg = environmentPath("XDG_DATA_HOME"); xdg && xdg->is_absolute()) {
        return *xdg / "torvane";
    }
    return homeDirectory() / ".local" / "share" / "torvane";
}

void ensureDataFolder(const std::filesystem::path& dir)
{
    if (dir.empty()) {
        throw std::runtime_error("Cannot create the data folder: the path is empty");
    }
    // Walk down from the root so that every folder we make, parents included, gets 0700;
    // std::filesystem::create_directories would use the umask's mode instead.
    std::filesystem::path current;
    for (const auto& part : dir.lexically_normal()) {
        if (part.empty()) {
            continue; // the trailing "" of a path ending in a separator
        }
        current /= part;
        struct stat info {};
        if (::stat(current.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                failToCreate(dir, current, "it exists and is not a folder");
            }
            continue;
        }
        if (errno != ENOENT) {
            failToCreate(dir, current, errnoText());
        }
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
            failToCreate(dir, current, errnoText());
        }
        // Another process may have made it between the two calls; then it must be a folder too.
        if (::stat(current.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            failToCreate(dir, current, "it exists and is not a folder");
        }
    }
}

} // namespace platform
