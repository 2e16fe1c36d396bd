// The player's persistent store: integers under exact, case-sensitive text keys, kept in one JSON
// file in the data folder and replaced atomically, so a crash leaves either the old or the new file.
// The frame hands its saves to a thread of the store's own, so the game never waits for the disk.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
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
    /// Finishes a save still under way (not one merely asked for since: flushIfChanged() first).
    ~PreferenceStore();

    /// The integer stored under `key`, or `defaultValue` when the key is missing.
    int getInt(std::string_view key, int defaultValue = 0) const;

    /// Stores `value` under `key`, replacing any earlier value. Only marks the store changed when
    /// the stored value actually differs; the file is written by the next flushIfChanged().
    void setInt(std::string_view key, int value);

    /// Called by the engine at quit (and by tools that want the file now). Waits for a save under
    /// way (finishSaving()), then, when something changed since, writes the whole store to
    /// `<file>.tmp` (mode 0600), syncs it, renames it over `file` and syncs the folder; returns true
    /// when it wrote. A failure is logged (once per run of failures, not an exception), leaves the
    /// old file as it was and keeps the store changed so that the next save retries; the first
    /// success after failures says so in the log.
    bool flushIfChanged();

    /// Called by the engine at the end of every frame. Takes the result of a save that has
    /// finished (logged as flushIfChanged() does; a failed one leaves the store changed), then, when
    /// something changed and no save is under way, hands the whole store to the saving thread, which
    /// writes it as flushIfChanged() does. A frame that changes values while a save is under way has
    /// them saved at the first frame end after it: saves are never queued behind one another. A
    /// store of the game's keys hands over without allocating: the text is made in a buffer the
    /// store keeps, which trades places with the saver's.
    void saveInBackground();

    /// Waits until the save handed over by saveInBackground(), if any, has finished, and takes its
    /// result. Afterwards the file holds everything handed over, unless a failure was logged.
    void finishSaving();

    /// Whether something changed that no save has taken yet.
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
    /// Takes the result of the save handed over, if any, waiting for it when `wait`; false when it
    /// is still under way (and `wait` is false).
    bool collectSave(bool wait);
    void takeResult(std::optional<std::string>& error);
    void reportFlushFailure(const std::string& message);
    void saverLoop();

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
    // A save handed over whose result is not taken yet (read and written on the game's thread only).
    bool saving_ = false;

    // The saving thread, started by the first saveInBackground(); the fields below it share mutex_.
    std::thread saver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string handed_;                    // the text the saver writes; trades places with text_
    bool handedReady_ = false;              // `handed_` holds a text the saver has not written yet
    bool saved_ = false;                    // the saver finished writing `handed_`
    std::optional<std::string> saveError_;  // and this went wrong
    bool stopping_ = false;
};

} // namespace platform
