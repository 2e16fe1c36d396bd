/*
 * Checks how the path of the data folder is chosen and how the folder is then made on disk. The
 * path tests set or remove XDG_DATA_HOME and HOME through ScopedEnv before calling
 * resolveDataFolder, so they share the environment of the whole process and have to put it back.
 * The creation tests call ensureDataFolder inside a temporary directory and compare the resulting
 * modes and errors.
 */
#include "platform/base/DataFolder.h"

#include "platform/FileHelpers.h"
#include "platform/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace platform {
namespace {

using tests::modeOf;

// Sets (or unsets) one environment variable for a test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        // The old value is copied into a string before set() runs, because the pointer from getenv
        // may no longer be valid once setenv or unsetenv changes the variable.
        if (const char* old = std::getenv(name)) {
            previous_ = old;
        }
        set(value);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() { set(previous_); }

private:
    void set(const std::optional<std::string>& value)
    {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

    // Borrowed, not copied: the text must outlive this object, which the string literals passed
    // here do.
    const char* name_;
    // Empty when the variable did not exist, so the destructor removes it again instead of leaving
    // it set to an empty string.
    std::optional<std::string> previous_;
};

struct ResolveCase {
    const char* name;
    std::optional<std::filesystem::path> overrideDir;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::filesystem::path expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ResolveCase.
void PrintTo(const ResolveCase& param, std::ostream* out)
{
    *out << param.name;
}

class ResolveDataFolderTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveDataFolderTest, PicksTheFirstUsableSource)
{
    const ResolveCase& param = GetParam();
    ScopedEnv xdg("XDG_DATA_HOME", param.xdgDataHome);
    ScopedEnv home("HOME", param.home);
    EXPECT_EQ(resolveDataFolder(param.overrideDir), param.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ResolveDataFolderTest,
    ::testing::Values(
        ResolveCase{"OverrideWins", "/data/run", "/xdg", "/home/u", "/data/run"},
        ResolveCase{"RelativeOverrideIsKept", "saves", "/xdg", "/home/u", "saves"},
        ResolveCase{"XdgDataHome", std::nullopt, "/xdg/share", "/home/u", "/xdg/share/torvane"},
        ResolveCase{"RelativeXdgIsIgnored", std::nullopt, "share", "/home/u", "/home/u/.local/share/torvane"},
        ResolveCase{"EmptyXdgIsIgnored", std::nullopt, "", "/home/u", "/home/u/.local/share/torvane"},
        ResolveCase{"NoXdg", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/torvane"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolderTest, WithoutHomeTheUsersHomeDirectoryIsUsed)
{
    const passwd* entry = ::getpwuid(::getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || *entry->pw_dir == '\0') {
        GTEST_SKIP() << "this user has no home directory in the password database";
    }
    // Building the path copies pw_dir, which matters because a later getpwuid call may overwrite
    // the entry it points into.
    const std::filesystem::path expected = std::filesystem::path(entry->pw_dir) / ".local" / "share" / "torvane";
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(resolveDataFolder(std::nullopt), expected);
}

TEST(DataFolderTest, CreatesTheFolderAndItsParentsOwnerOnly)
{
    tests::TempDir dir;
    // With no mask bits set, a plain mkdir with mode 0777 would show up as 0777, so the 0700
    // checked below can only come from ensureDataFolder itself.
    tests::ScopedUmask openUmask(0);
    const auto target = dir / "a" / "b" / "torvane";
    ensureDataFolder(target);
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(modeOf(dir / "a"), 0700);
    EXPECT_EQ(modeOf(dir / "a" / "b"), 0700);
    EXPECT_EQ(modeOf(target), 0700);

    EXPECT_NO_THROW(ensureDataFolder(target)) << "an existing folder is fine";
    EXPECT_NO_THROW(ensureDataFolder(dir / "a" / "b" / "other/")) << "a trailing separator is fine";
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b" / "other"));
}

TEST(DataFolderTest, LeavesTheModeOfAnExistingFolderAlone)
{
    tests::TempDir dir;
    const auto target = dir / "shared";
    std::filesystem::create_directory(target);
    // An explicit chmod gives 0755 whatever the umask is, which the mode of create_directory would
    // not.
    ASSERT_EQ(::chmod(target.c_str(), 0755), 0);
    ensureDataFolder(target / "torvane");
    EXPECT_EQ(modeOf(target), 0755);
    EXPECT_EQ(modeOf(target / "torvane"), 0700);
}

TEST(DataFolderTest, ThrowsWithTheFolderNameWhenAFileIsInTheWay)
{
    tests::TempDir dir;
    tests::writeFile(dir / "file", "x");
    // The file is once the target itself and once a parent of it; both must fail with the full
    // target path in the message.
    for (const auto& target : {dir / "file", dir / "file" / "torvane"}) {
        SCOPED_TRACE(target.string());
        try {
            ensureDataFolder(target);
            ADD_FAILURE() << "expected an exception";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(target.string()), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(ensureDataFolder(""), std::runtime_error);
}

} // namespace
} // namespace platform
