#include "platform/services/PreferenceStore.h"

#include "platform/base/FileDescriptor.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <iterator>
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

// The game's vocabulary of keys is a few dozen; a store keeps room for this many keys beyond what
// it loaded, and for a file text of this many bytes, before either has to grow.
constexpr std::size_t spareKeys = 64;
constexpr std::size_t textRoom = 4096;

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

// Appends `key` as a JSON string, as the JSON library writes it: plain printable ASCII is copied
// between quotes, and a key with anything else in it (a quote, a control character, bytes that
// may not be UTF-8) is left to the library.
void appendQuoted(std::string& out, const std::string& key)
{
    const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
        return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
    });
    if (!plain) {
        out += quoted(key);
        return;
    }
    out += '"';
    out += key;
    out += '"';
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

PreferenceStore::PreferenceStore(std::filesystem::path file, Log& log)
    : file_(std::move(file)), tmpFile_(withSuffix(file_, ".tmp")), log_(log)
{
    const auto parent = file_.parent_path();
    folder_ = parent.empty() ? std::filesystem::path(".") : parent;
    load();
    values_.reserve(values_.size() + spareKeys);
    text_.reserve(textRoom);
    handed_.reserve(textRoom);
}

PreferenceStore::~PreferenceStore()
{
    if (!saver_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    saver_.join();
}

std::vector<PreferenceStore::Entry>::const_iterator PreferenceStore::find(std::string_view key) const
{
    return std::lower_bound(values_.begin(), values_.end(), key,
                            [](const Entry& entry, std::string_view k) { return entry.first < k; });
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const
{
    const auto it = find(key);
    return it == values_.end() || it->first != key ? defaultValue : it->second;
}

void PreferenceStore::setInt(std::string_view key, int value)
{
    const auto found = find(key);
    if (found == values_.end() || found->first != key) {
        values_.emplace(found, std::string(key), value);
    } else if (found->second != value) {
        values_[static_cast<std::size_t>(found - values_.begin())].second = value;
    } else {
        return;
    }
    dirty_ = true;
    entriesStale_ = true;
}

void PreferenceStore::replaceAll(const std::map<std::string, int>& entries)
{
    const auto same = [](const Entry& held, const auto& given) { return held.first == given.first && held.second == given.second; };
    if (std::equal(values_.begin(), values_.end(), entries.begin(), entries.end(), same)) {
        return;
    }
    values_.assign(entries.begin(), entries.end());
    values_.reserve(values_.size() + spareKeys);
    dirty_ = true;
    entriesStale_ = true;
}

const std::map<std::string, int>& PreferenceStore::entries() const
{
    if (entriesStale_) {
        entries_ = std::map<std::string, int>(values_.begin(), values_.end());
        entriesStale_ = false;
    }
    return entries_;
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

    // The document's object is sorted by key, as the store is.
    std::vector<std::string> skipped;
    for (const auto& [key, value] : document.items()) {
        if (const auto number = asInt32(value)) {
            values_.emplace_back(key, *number);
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
    finishSaving();
    if (!dirty_) {
        return false;
    }
    dirty_ = false;
    writeText();
    std::optional<std::string> error = writeFile(text_);
    const bool wrote = !error;
    takeResult(error);
    return wrote;
}

void PreferenceStore::saveInBackground()
{
    if (!collectSave(false)) {
        return; // still writing: what changed meanwhile waits for a later frame
    }
    if (!dirty_) {
        return;
    }
    if (!saver_.joinable()) {
        saver_ = std::thread([this] { saverLoop(); });
    }
    writeText();
    {
        // The saver is idle here, so its buffer is free to take: the two trade places and keep
        // their room.
        std::lock_guard lock(mutex_);
        handed_.swap(text_);
        handedReady_ = true;
    }
    dirty_ = false;
    saving_ = true;
    wake_.notify_all();
}

void PreferenceStore::finishSaving() { collectSave(true); }

bool PreferenceStore::collectSave(bool wait)
{
    if (!saving_) {
        return true;
    }
    std::optional<std::string> error;
    {
        std::unique_lock lock(mutex_);
        if (wait) {
            wake_.wait(lock, [this] { return saved_; });
        } else if (!saved_) {
            return false;
        }
        saved_ = false;
        error.swap(saveError_);
    }
    saving_ = false;
    takeResult(error);
    return true;
}

void PreferenceStore::saverLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return handedReady_ || stopping_; });
        if (!handedReady_) {
            return;
        }
        handedReady_ = false;
        // The game's thread leaves `handed_` alone until `saved_` says the write is over.
        lock.unlock();
        std::optional<std::string> error = writeFile(handed_);
        lock.lock();
        saveError_ = std::move(error);
        saved_ = true;
        wake_.notify_all();
    }
}

void PreferenceStore::takeResult(std::optional<std::string>& error)
{
    if (error) {
        dirty_ = true; // the next save tries again
        reportFlushFailure(*error);
        return;
    }
    if (failing_) {
        failing_ = false;
        log_.write(fmt::format("Preferences: saved {} again", file_.string()));
    }
}

// The text the JSON library writes for the store as an object indented by two, and a newline. The
// entries are sorted, so equal stores give byte-equal files.
void PreferenceStore::writeText()
{
    text_.clear();
    if (values_.empty()) {
        text_ += "{}\n";
        return;
    }
    text_ += "{\n";
    for (std::size_t i = 0; i < values_.size(); ++i) {
        text_ += i == 0 ? "  " : ",\n  ";
        appendQuoted(text_, values_[i].first);
        text_ += ": ";
        char digits[16];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), values_[i].second);
        text_.append(digits, written.ptr);
    }
    text_ += "\n}\n";
}

std::optional<std::string> PreferenceStore::writeFile(std::string_view bytes) const
{
    const auto& tmp = tmpFile_;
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
    const auto& folder = folder_;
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
