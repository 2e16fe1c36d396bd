#include "platform/services/PreferenceStore.h"

#include "platform/base/FileDescriptor.h"
#include "platform/base/Log.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr mode_t ownerOnly = 0600;

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix)
{
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

// Keys are written back as JSON text; escaping keeps a key with a newline or a stray byte on one
// log line and never throws.
std::string quoted(const std::string& key)
{
    return nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "<what> <path> (<reason>)", with errno read before anything else can change it.
std::string systemError(std::string_view what, const std::filesystem::path& path)
{
    const std::string reason = errnoText();
    return fmt::format("{} {} ({})", what, path.string(), reason);
}

std::optional<int> asInt32(const nlohmann::json& value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return static_cast<int>(number);
        }
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
            return static_cast<int>(number);
        }
    }
    // Floats (including integers too long for 64 bits, which the parser reads as floats), strings,
    // booleans, null, arrays and objects are not integers of the store.
    return std::nullopt;
}

} // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log)
{
    load();
}

int PreferenceStore::getInt(const std::string& key, int defaultValue) const
{
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void PreferenceStore::setInt(const std::string& key, int value)
{
    const auto [it, inserted] = values_.try_emplace(key, value);
    if (inserted) {
        dirty_ = true;
    } else if (it->second != value) {
        it->second = value;
        dirty_ = true;
    }
}

void PreferenceStore::replaceAll(const std::map<std::string, int>& entries)
{
    if (values_ == entries) {
        return;
    }
    values_ = entries;
    dirty_ = true;
}

const std::map<std::string, int>& PreferenceStore::entries() const
{
    return values_;
}

void PreferenceStore::load()
{
    // Whatever goes wrong below, the player's old file is kept for inspection rather than being
    // overwritten by the next flush.
    const auto setAside = [this](const std::string& reason) {
        const auto bad = withSuffix(file_, ".bad");
        if (::rename(file_.c_str(), bad.c_str()) == 0) {
            log_.write(fmt::format("Preferences: {} could not be used ({}); moved it to {} and started from defaults",
                                   file_.string(), reason, bad.string()));
        } else {
            const std::string error = errnoText();
            log_.write(fmt::format("Preferences: {} could not be used ({}) and could not be moved to {} ({}); "
                                   "started from defaults",
                                   file_.string(), reason, bad.string(), error));
        }
    };

    FileDescriptor in(::open(file_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) {
        if (errno != ENOENT) {
            setAside(fmt::format("cannot open it: {}", errnoText()));
        }
        return; // a first start: every read gives its default
    }
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) {
        setAside(fmt::format("cannot inspect it: {}", errnoText()));
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        setAside("it is not a regular file");
        return;
    }
    // The player's progress is nobody else's business, also in a file made by an older build or
    // another tool. Should this fail, the next flush still replaces the file with a 0600 one.
    if ((info.st_mode & 07777) != ownerOnly) {
        ::fchmod(in.get(), ownerOnly);
    }

    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(in.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            setAside(fmt::format("cannot read it: {}", errnoText()));
            return;
        }
        if (count == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    in.close();

    nlohmann::json document;
    try {
        document = nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::parse_error& error) {
        setAside(bytes.empty() ? std::string("it is empty")
                               : fmt::format("it is not valid JSON: error at byte {}", error.byte));
        return;
    } catch (const nlohmann::json::exception&) {
        // e.g. a number beyond the range of a double, which the parser refuses outright.
        setAside("it is not valid JSON: a number is out of range");
        return;
    }
    if (!document.is_object()) {
        setAside(fmt::format("it holds a JSON {}, not an object", document.type_name()));
        return;
    }

    std::vector<std::string> skipped;
    for (const auto& [key, value] : document.items()) {
        if (const auto number = asInt32(value)) {
            values_[key] = *number;
        } else {
            skipped.push_back(quoted(key));
        }
    }
    if (!skipped.empty()) {
        log_.write(fmt::format("Preferences: {} has entries that are not 32-bit integers, read as missing: {}",
                               file_.string(), fmt::join(skipped, ", ")));
    }
}

bool PreferenceStore::flushIfChanged()
{
    if (!dirty_) {
        return false;
    }
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        document[key] = value;
    }
    // The JSON object keeps its keys sorted, so equal stores give byte-equal files.
    std::string bytes = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    bytes.push_back('\n');

    if (const auto error = writeFile(bytes)) {
        reportFlushFailure(*error);
        return false;
    }
    dirty_ = false;
    if (failing_) {
        failing_ = false;
        log_.write(fmt::format("Preferences: saved {} again", file_.string()));
    }
    return true;
}

std::optional<std::string> PreferenceStore::writeFile(const std::string& bytes) const
{
    const auto tmp = withSuffix(file_, ".tmp");
    // A leftover from a crash (or anything else in the way) goes first, so the new file is ours,
    // made fresh with the owner-only mode, and never written through a link.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM) {
        return systemError("cannot remove the old", tmp);
    }
    FileDescriptor out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly));
    if (!out.valid()) {
        return systemError("cannot create", tmp);
    }
    const auto fail = [&](std::string_view what) {
        std::string message = systemError(what, tmp);
        out.close();
        ::unlink(tmp.c_str());
        return message;
    };
    // The umask may have taken bits off; set the mode exactly.
    if (::fchmod(out.get(), ownerOnly) != 0) {
        return fail("cannot set the mode of");
    }
    if (!out.writeAll(bytes)) {
        return fail("cannot write");
    }
    // The data must be on disk before the rename makes it the store, or a crash could leave a
    // renamed but empty file.
    if (::fsync(out.get()) != 0) {
        return fail("cannot sync");
    }
    if (!out.close()) {
        return fail("cannot close");
    }
    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        const std::string reason = errnoText();
        std::string message = fmt::format("cannot rename {} to {} ({})", tmp.string(), file_.string(), reason);
        ::unlink(tmp.c_str());
        return message;
    }
    // The rename lives in the folder; sync it too so the new name survives a power cut.
    const auto parent = file_.parent_path();
    const auto folder = parent.empty() ? std::filesystem::path(".") : parent;
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        return systemError("cannot open for syncing the folder", folder);
    }
    // Some file systems cannot sync a folder (EINVAL); there is nothing more to do on those.
    if (::fsync(dir.get()) != 0 && errno != EINVAL) {
        return systemError("cannot sync the folder", folder);
    }
    return std::nullopt;
}

void PreferenceStore::reportFlushFailure(const std::string& message)
{
    // A full disk fails at the write one frame and at the sync the next: one line per run of
    // failures, whatever each attempt ran into.
    if (failing_) {
        return;
    }
    failing_ = true;
    log_.write(fmt::format("Preferences: could not save {}: {}; will try again", file_.string(), message));
}

} // namespace platform
