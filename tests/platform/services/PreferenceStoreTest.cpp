#include "platform/base/Log.h"
#include "platform/services/PreferenceStore.h"

#include "platform/FileHelpers.h"
#include "platform/TempDir.h"

#include <climits>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

using tests::modeOf;
using tests::readFile;
using tests::writeFile;

// The path is taken by value, so the caller's stays as it was. += appends without a separator:
// "preferences.json" becomes "preferences.json.tmp", where / would name something inside a folder.
std::filesystem::path withSuffix(std::filesystem::path file, const char* suffix)
{
    file += suffix;
    return file;
}

// Member order matters: file is built from dir, and the two neighbours from file. Stores are
// locals of the test bodies, so they are gone before the log and the folder are.
class PreferenceStoreTest : public ::testing::Test {
protected:
    PreferenceStoreTest()
    {
        log.setEchoToStderr(false);
        // The listener gets a view, so the text is copied into a string that outlasts the call.
        log.addListener([this](std::string_view line) { lines.emplace_back(line); });
    }

    tests::TempDir dir;
    std::filesystem::path file = dir / "preferences.json";
    std::filesystem::path tmpFile = withSuffix(file, ".tmp");
    std::filesystem::path badFile = withSuffix(file, ".bad");
    Log log;
    std::vector<std::string> lines;
};

// The inner scope ends the first store before the second is built, so the values can only have
// come through the file.
TEST_F(PreferenceStoreTest, ValuesSurviveIntoASecondStoreOverTheSameFile)
{
    {
        PreferenceStore first(file, log);
        EXPECT_EQ(first.getInt("GetCoins"), 0);
        EXPECT_EQ(first.getInt("LevelsUnlocked", 1), 1);
        first.setInt("GetCoins", 250);
        first.setInt("LevelsUnlocked", 4);
        first.setInt("Cars1", 1);
        first.setInt("Cars10", 0);
        first.setInt("cars1", 7);
        first.setInt("Debt", -5);
        first.setInt("Max", INT_MAX);
        first.setInt("Min", INT_MIN);
        first.setInt("with space \"and quote\"", 3);
        EXPECT_TRUE(first.flushIfChanged());
    }
    PreferenceStore second(file, log);
    EXPECT_EQ(second.getInt("GetCoins"), 250);
    EXPECT_EQ(second.getInt("LevelsUnlocked", 1), 4);
    EXPECT_EQ(second.getInt("Cars1"), 1);
    EXPECT_EQ(second.getInt("cars1"), 7) << "keys are case-sensitive";
    EXPECT_EQ(second.getInt("Cars10", 5), 0) << "a stored 0 is not a missing key";
    EXPECT_EQ(second.getInt("Cars2", 9), 9);
    EXPECT_EQ(second.getInt("Debt"), -5);
    EXPECT_EQ(second.getInt("Max"), INT_MAX);
    EXPECT_EQ(second.getInt("Min"), INT_MIN);
    EXPECT_EQ(second.getInt("with space \"and quote\""), 3);
    // Nine different keys were set above. Asking for "Cars2" with a default must not have added a
    // tenth.
    EXPECT_EQ(second.entries().size(), 9u);
    EXPECT_TRUE(lines.empty());
}

// flushIfChanged() returns true only when it wrote, so false here means nothing to do; in the
// failure tests below false also stands for a failed write.
TEST_F(PreferenceStoreTest, FlushWritesOnlyWhenAValueChanged)
{
    PreferenceStore store(file, log);
    EXPECT_FALSE(store.flushIfChanged());
    EXPECT_FALSE(std::filesystem::exists(file)) << "an untouched store makes no file";

    store.setInt("GetCoins", 100);
    EXPECT_TRUE(store.flushIfChanged());
    EXPECT_FALSE(store.flushIfChanged());

    // With the file gone, any write would bring it back: a set to the same value must not write.
    std::filesystem::remove(file);
    store.setInt("GetCoins", 100);
    EXPECT_FALSE(store.flushIfChanged());
    EXPECT_FALSE(std::filesystem::exists(file));

    store.setInt("GetCoins", 101);
    EXPECT_TRUE(store.flushIfChanged());
    EXPECT_EQ(PreferenceStore(file, log).getInt("GetCoins"), 101);
}

// The two stores get the same values in different orders, so equal bytes show that insertion order
// does not reach the file.
TEST_F(PreferenceStoreTest, FileIsAJsonObjectWithSortedKeys)
{
    const auto otherFile = dir / "other.json";
    PreferenceStore one(file, log);
    one.setInt("b", 2);
    one.setInt("a", 1);
    one.setInt("C", 3);
    PreferenceStore two(otherFile, log);
    two.setInt("C", 3);
    two.setInt("a", 1);
    two.setInt("b", 2);
    ASSERT_TRUE(one.flushIfChanged());
    ASSERT_TRUE(two.flushIfChanged());

    const std::string text = readFile(file);
    EXPECT_EQ(text, readFile(otherFile)) << "equal stores give byte-equal files";
    EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json({{"C", 3}, {"a", 1}, {"b", 2}}));
    // Keys sort by character code, so capital "C" comes before small "a".
    EXPECT_LT(text.find("\"C\""), text.find("\"a\""));
    EXPECT_LT(text.find("\"a\""), text.find("\"b\""));
}

// The store writes its file itself; it must be the JSON library's text for the same object, for keys
// of every kind, so files stay byte-equal with those of earlier builds and read back exactly.
TEST_F(PreferenceStoreTest, FileTextIsTheJsonLibrarysForKeysOfEveryKind)
{
    const std::map<std::string, int> entries{
        {"GetCoins", 250},
        {"", 1},
        {"with \"quote\"", -2},
        {"back\\slash", INT_MIN},
        {"line\nbreak\tand\x01" "control", INT_MAX},
        {"caf\xc3\xa9", 0},
        {"not utf-8 \xff\xfe", 7},
        {"delete \x7f", 8},
    };
    const auto libraryText = [](const std::map<std::string, int>& values) {
        return nlohmann::json(values).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    };
    PreferenceStore store(file, log);
    store.replaceAll(entries);
    ASSERT_TRUE(store.flushIfChanged());
    EXPECT_EQ(readFile(file), libraryText(entries));
    store.setInt("GetCoins", 251);
    ASSERT_TRUE(store.flushIfChanged());
    std::map<std::string, int> changed = entries;
    changed["GetCoins"] = 251;
    EXPECT_EQ(readFile(file), libraryText(changed)) << "a flush writes the whole text afresh";

    store.replaceAll({});
    ASSERT_TRUE(store.flushIfChanged());
    EXPECT_EQ(readFile(file), "{}\n");
    EXPECT_TRUE(lines.empty());
}

// Follows one store through failure, recovery and a second failure. The log grows by one line at
// each change of state, not at each attempt: 1, 2, then 3 lines.
TEST_F(PreferenceStoreTest, FailedFlushKeepsTheOldFileAndRetriesLater)
{
    PreferenceStore store(file, log);
    store.setInt("GetCoins", 100);
    ASSERT_TRUE(store.flushIfChanged());
    const std::string before = readFile(file);

    // A folder with something in it where the temporary file goes cannot be replaced by a file.
    std::filesystem::create_directory(tmpFile);
    writeFile(tmpFile / "blocker", "x");
    store.setInt("GetCoins", 200);
    EXPECT_FALSE(store.flushIfChanged());
    EXPECT_FALSE(store.flushIfChanged());
    EXPECT_EQ(readFile(file), before);
    ASSERT_EQ(lines.size(), 1u) << "a failure that persists is reported once";
    EXPECT_NE(lines[0].find("could not save"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(tmpFile.string()), std::string::npos) << lines[0];
    EXPECT_EQ(store.getInt("GetCoins"), 200) << "the value in memory stays";

    std::filesystem::remove_all(tmpFile);
    EXPECT_TRUE(store.flushIfChanged()) << "the store stays changed until a flush succeeds";
    EXPECT_FALSE(std::filesystem::exists(tmpFile));
    EXPECT_EQ(PreferenceStore(file, log).getInt("GetCoins"), 200);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Preferences: saved " + file.string() + " again");

    // After a success, a new failure is news again.
    std::filesystem::create_directory(tmpFile);
    writeFile(tmpFile / "blocker", "x");
    store.setInt("GetCoins", 300);
    EXPECT_FALSE(store.flushIfChanged());
    EXPECT_EQ(lines.size(), 3u);
}

// The frames' saves: handed to the saving thread, one at a time, failures reported as a flush's.
TEST_F(PreferenceStoreTest, BackgroundSavesReachTheFileOneAtATimeAndRetryAfterAFailure)
{
    PreferenceStore store(file, log);
    store.setInt("GetCoins", 1);
    store.saveInBackground();
    EXPECT_FALSE(store.changed()) << "handed over";
    store.setInt("GetCoins", 2);
    store.saveInBackground();  // while the first save may still be under way
    store.finishSaving();
    const int first = PreferenceStore(file, log).getInt("GetCoins");
    EXPECT_TRUE(first == 1 || first == 2) << first;
    EXPECT_EQ(store.changed(), first == 1) << "a change made while saving waits for the next save";
    store.saveInBackground();
    store.finishSaving();
    EXPECT_EQ(PreferenceStore(file, log).getInt("GetCoins"), 2);
    EXPECT_FALSE(store.changed());

    std::filesystem::create_directory(tmpFile);
    writeFile(tmpFile / "blocker", "x");
    store.setInt("GetCoins", 3);
    store.saveInBackground();
    store.finishSaving();
    EXPECT_TRUE(store.changed()) << "a failed save leaves the store changed";
    store.saveInBackground();
    store.finishSaving();
    EXPECT_EQ(PreferenceStore(file, log).getInt("GetCoins"), 2);
    ASSERT_EQ(lines.size(), 1u) << "a failure that persists is reported once";
    EXPECT_NE(lines[0].find("could not save"), std::string::npos) << lines[0];

    std::filesystem::remove_all(tmpFile);
    store.saveInBackground();
    store.finishSaving();
    EXPECT_FALSE(store.changed());
    EXPECT_EQ(PreferenceStore(file, log).getInt("GetCoins"), 3);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Preferences: saved " + file.string() + " again");

    // A save handed over and never waited for is finished when the store goes.
    {
        PreferenceStore leaving(file, log);
        leaving.setInt("GetCoins", 4);
        leaving.saveInBackground();
    }
    EXPECT_EQ(PreferenceStore(file, log).getInt("GetCoins"), 4);
    // And a flush waits for the save under way before writing what changed since.
    store.setInt("Level", 5);
    store.saveInBackground();
    store.setInt("Level", 6);
    EXPECT_TRUE(store.flushIfChanged());
    EXPECT_EQ(PreferenceStore(file, log).getInt("Level"), 6);
    EXPECT_FALSE(std::filesystem::exists(tmpFile));
}

TEST_F(PreferenceStoreTest, FlushIntoAMissingFolderIsALogLineNotAnException)
{
    PreferenceStore store(dir / "missing" / "preferences.json", log);
    store.setInt("GetCoins", 1);
    // Starts as true so that the check for false below proves the call returned and assigned its
    // result.
    bool wrote = true;
    EXPECT_NO_THROW(wrote = store.flushIfChanged());
    EXPECT_FALSE(wrote);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(PreferenceStoreTest, LeftoverTemporaryFileFromACrashIsIgnored)
{
    writeFile(file, R"({"GetCoins": 5})");
    // Cut off in the middle of a key and holding another value: a store that looked at it would
    // show 9 or log a parse error.
    writeFile(tmpFile, R"({"GetCoins": 9, "Levels)");
    ::chmod(tmpFile.c_str(), 0666);

    PreferenceStore store(file, log);
    EXPECT_EQ(store.getInt("GetCoins"), 5);
    EXPECT_TRUE(lines.empty());

    store.setInt("LevelsUnlocked", 2);
    ASSERT_TRUE(store.flushIfChanged());
    // The 5 comes from the real file and is written back along with the new key; nothing of the
    // leftover's 9 survives.
    EXPECT_EQ(nlohmann::json::parse(readFile(file)), nlohmann::json({{"GetCoins", 5}, {"LevelsUnlocked", 2}}));
    EXPECT_EQ(modeOf(file), 0600) << "a wide leftover must not lend its mode to the new file";
    EXPECT_FALSE(std::filesystem::exists(tmpFile));
}

// Even a complete, valid temporary file is not taken up. Data counts only once it stands under the
// real name.
TEST_F(PreferenceStoreTest, LeftoverTemporaryFileWithoutAStoreGivesAnEmptyStore)
{
    writeFile(tmpFile, R"({"GetCoins": 9})");
    PreferenceStore store(file, log);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(PreferenceStoreTest, NewFileIsReadableByItsOwnerOnly)
{
    // With a umask of 0 the system strips no permission bits, so the 0600 found below must be what
    // the store itself asked for.
    tests::ScopedUmask openUmask(0);
    PreferenceStore store(file, log);
    store.setInt("GetCoins", 1);
    ASSERT_TRUE(store.flushIfChanged());
    EXPECT_EQ(modeOf(file), 0600);
}

TEST_F(PreferenceStoreTest, ExistingWideFileIsMadeOwnerOnlyWhenLoaded)
{
    writeFile(file, R"({"GetCoins": 42})");
    // Set explicitly, because the mode writeFile leaves may depend on the umask.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    PreferenceStore store(file, log);
    EXPECT_EQ(store.getInt("GetCoins"), 42);
    EXPECT_EQ(modeOf(file), 0600) << "without waiting for a flush";
}

// The content is a std::string, not a C string, because the "Binary" case starts with a NUL byte
// and would otherwise read as empty.
struct BadFileCase {
    const char* name;
    std::string content;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BadFileCase& param, std::ostream* out)
{
    *out << param.name;
}

// Adds GetParam() to the fixture while keeping its paths, log and collected lines.
class PreferenceStoreBadFileTest : public PreferenceStoreTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PreferenceStoreBadFileTest, IsMovedAsideAndTheStoreStartsFromDefaults)
{
    const std::string content = GetParam().content;
    writeFile(file, content);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

    // An optional lets the constructor run inside ASSERT_NO_THROW while the store stays usable
    // after the macro's own scope.
    std::optional<PreferenceStore> store;
    ASSERT_NO_THROW(store.emplace(file, log));
    EXPECT_EQ(store->getInt("GetCoins", 7), 7);
    EXPECT_TRUE(store->entries().empty());

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("moved it to " + badFile.string()), std::string::npos) << lines[0];
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(readFile(badFile), content);
    EXPECT_EQ(modeOf(badFile), 0600) << "the set-aside copy is still the player's data";

    store->setInt("GetCoins", 3);
    ASSERT_TRUE(store->flushIfChanged());
    EXPECT_EQ(PreferenceStore(file, log).getInt("GetCoins"), 3);
    EXPECT_EQ(readFile(badFile), content);
    // Neither the first save after the bad file nor the reload of the new one adds a line.
    EXPECT_EQ(lines.size(), 1u);
}

// Two kinds of bad content: text that does not parse, and valid JSON whose top level is not an
// object, such as an array or null. "Binary" passes its length of 4 explicitly, since the
// constructor would otherwise stop at the leading NUL.
INSTANTIATE_TEST_SUITE_P(Contents, PreferenceStoreBadFileTest,
                         ::testing::Values(BadFileCase{"Garbage", "this is not json at all"},
                                           BadFileCase{"Empty", ""},
                                           BadFileCase{"OnlyWhitespace", " \n\t"},
                                           BadFileCase{"Truncated", R"({"GetCoins": 12, "Levels)"},
                                           BadFileCase{"TrailingGarbage", R"({"GetCoins": 12} x)"},
                                           BadFileCase{"Binary", std::string("\0\xff\x01{", 4)},
                                           BadFileCase{"Array", "[1, 2, 3]"},
                                           BadFileCase{"Number", "42"},
                                           BadFileCase{"String", R"("GetCoins")"},
                                           BadFileCase{"Null", "null"},
                                           // The parser refuses a number beyond the range of a double.
                                           BadFileCase{"NumberBeyondDouble", R"({"GetCoins": 1e400})"}),
                         [](const auto& info) { return std::string(info.param.name); });

// There is one set-aside name, so the latest bad file wins and the older one is lost.
TEST_F(PreferenceStoreTest, BadFileReplacesAnOlderSetAsideFile)
{
    writeFile(badFile, "older trouble");
    writeFile(file, "newer trouble");
    PreferenceStore store(file, log);
    EXPECT_EQ(readFile(badFile), "newer trouble");
    EXPECT_EQ(lines.size(), 1u);
}

// kept is the exact content expected after loading; skipped lists the keys that must read as
// missing and be named in the log.
struct EntryCase {
    const char* name;
    std::string content;
    std::map<std::string, int> kept;
    std::vector<std::string> skipped;
};

void PrintTo(const EntryCase& param, std::ostream* out)
{
    *out << param.name;
}

class PreferenceStoreEntryTest : public PreferenceStoreTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(PreferenceStoreEntryTest, KeepsThirtyTwoBitIntegersAndNamesTheRestOnce)
{
    const EntryCase& param = GetParam();
    writeFile(file, param.content);
    PreferenceStore store(file, log);

    EXPECT_EQ(store.entries(), param.kept);
    for (const auto& key : param.skipped) {
        // No case stores -77, so getting it back means the key was not found.
        EXPECT_EQ(store.getInt(key, -77), -77) << key << " reads as missing";
    }
    if (param.skipped.empty()) {
        EXPECT_TRUE(lines.empty());
    } else {
        // However many entries are dropped, they share one line: the "NotIntegers" case names six
        // keys in it.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
        for (const auto& key : param.skipped) {
            // The key is searched with its quotes, because a bare "a" would also match letters in
            // the path or the message.
            EXPECT_NE(lines[0].find('"' + key + '"'), std::string::npos) << key << " in: " << lines[0];
        }
        for (const auto& [key, value] : param.kept) {
            EXPECT_EQ(lines[0].find('"' + key + '"'), std::string::npos) << key << " in: " << lines[0];
        }
    }
    EXPECT_FALSE(std::filesystem::exists(badFile)) << "a good object is not set aside";
    EXPECT_EQ(readFile(file), param.content) << "loading does not rewrite the file";
}

// The limits are tested from both sides: 2147483647 is kept and 2147483648 skipped. A plain
// narrowing would typically turn 3000000000 into -1294967296, so such values must be dropped, not
// converted. The 30-digit number is too long for 64 bits but still fits a double, so it costs one
// entry and not the file, unlike 1e400 above.
INSTANTIATE_TEST_SUITE_P(
    Values, PreferenceStoreEntryTest,
    ::testing::Values(
        EntryCase{"Limits", R"({"Max": 2147483647, "Min": -2147483648})", {{"Max", INT_MAX}, {"Min", INT_MIN}}, {}},
        EntryCase{"EmptyObject", "{}", {}, {}},
        EntryCase{"AboveIntMax", R"({"GetCoins": 2147483648, "LevelsUnlocked": 4})", {{"LevelsUnlocked", 4}}, {"GetCoins"}},
        EntryCase{"Huge", R"({"GetCoins": 3000000000, "Graphics": 0})", {{"Graphics", 0}}, {"GetCoins"}},
        EntryCase{"BelowIntMin", R"({"GetCoins": -2147483649, "Cars1": 1})", {{"Cars1", 1}}, {"GetCoins"}},
        EntryCase{"LongerThan64Bits", R"({"GetCoins": 123456789012345678901234567890, "Cars2": 1})", {{"Cars2", 1}},
                  {"GetCoins"}},
        EntryCase{"NotIntegers",
                  R"({"a": 1.5, "b": "7", "c": true, "d": null, "e": [1], "f": {"g": 1}, "h": 7})",
                  {{"h", 7}},
                  {"a", "b", "c", "d", "e", "f"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Missing and empty differ: an empty file is moved aside with a log line, as the "Empty" case
// above shows, while a missing one is silent.
TEST_F(PreferenceStoreTest, MissingFileIsAFirstStartWithoutALogLine)
{
    PreferenceStore store(file, log);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(std::filesystem::exists(badFile));
}

} // namespace
} // namespace platform
