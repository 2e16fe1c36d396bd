// The player's persistent store: integers under exact, case-sensitive text keys, kept in one JSON
// file in the data folder and replaced atomically, so a crash leaves either the old or the new file.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Log;

class PreferenceStore {
public:
    /// Loads `file` at once. A missing file gives an empty store. A file that is not a JSON object
    /// is moved aside to `<file>.bad` and the store starts empty; entries that are not 32-bit
    /// integers are skipped; either case writes one line to `log`, which must outlive this object.
    /// An existing file is made readable by its owner only. Never throws for bad file contents.
    PreferenceStore(std::filesystem::path file, Log& log);
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The integer stored under `key`, or `defaultValue` when the key is missing.
    int getInt(std::string_view key, int defaultValue = 0) const;

    /// Stores `value` under `key`, replacing any earlier value. Only marks the store changed when
    /// the stored value actually differs; the file is written by the next flushIfChanged().
    void setInt(std::string_view key, int value);

    /// Called by the engine at the end of every frame and at quit. When something changed since the
    /// last successful flush, writes the whole store to `<file>.tmp` (mode 0600), syncs it, renames
    /// it over `file` and syncs the folder; returns true when it wrote. A failure is logged (once per
    /// run of failures, not an exception), leaves the old file as it was and keeps the store changed
    /// so that the next call retries; the first success after failures says so in the log. A store
    /// of the game's keys writes without allocating: the text is made in a buffer the store keeps.
    bool flushIfChanged();
    /// Whether something changed since the last successful flush.
    bool changed() const { return dirty_; }

    /// Makes the store hold exactly `entries`: keys not among them are dropped. Marks the store
    /// changed when that differs from what it held (a replay starts from the store it was recorded on).
    void replaceAll(const std::map<std::string, int>& entries);

    /// Every stored entry, sorted by key (for state dumps). Valid until the next setInt().
    const std::map<std::string, int>& entries() const;

private:
    using Entry = std::pair<std::string, int>;

    void load();
    std::vector<Entry>::const_iterator find(std::string_view key) const;
    void writeText();
    std::optional<std::string> writeFile(std::string_view bytes) const;
    void reportFlushFailure(const std::string& message);

    std::filesystem::path file_;
    std::filesystem::path tmpFile_;  // `<file>.tmp`, where each flush writes first
    std::filesystem::path folder_;   // the folder synced after the rename
    Log& log_;
    // Sorted by key, with room for keys the game stores for the first time while it plays (a
    // coin's balance on a fresh install), so storing one does not go to the heap mid-level.
    std::vector<Entry> values_;
    mutable std::map<std::string, int> entries_;  // what entries() hands out, remade when stale
    mutable bool entriesStale_ = true;
    std::string text_;  // the file's text, made again in place at each flush
    bool dirty_ = false;
    // Whether the last flush failed and was logged: a folder that stays unwritable or a disk that
    // stays full must not fill the log with a line every frame while the store retries.
    bool failing_ = false;
};

} // namespace platform
