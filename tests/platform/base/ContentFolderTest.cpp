#include "platform/base/ContentFolder.h"

#include "platform/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The places the game looks in, as the executable names them: installed, then the build tree's link.
const std::vector<fs::path> candidates{"../share/torvane", "content"};

void makeContent(const fs::path& dir)
{
    fs::create_directories(dir);
    std::ofstream(dir / "build.json") << R"({"scenes": ["NewMainMenu"]})";
}

struct LayoutCase {
    const char* name;
    std::vector<const char*> contentFolders; // folders (relative to the temp dir) that hold a build.json
    std::vector<const char*> emptyFolders;   // folders that exist without one
    const char* executable;                  // relative to the temp dir
    const char* expected;                    // relative to the temp dir
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

class ContentFolderLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ContentFolderLayoutTest, FindsTheContentBesideTheProgram)
{
    const LayoutCase& c = GetParam();
    tests::TempDir dir;
    for (const char* folder : c.contentFolders) {
        makeContent(dir / folder);
    }
    for (const char* folder : c.emptyFolders) {
        fs::create_directories(dir / folder);
    }
    EXPECT_EQ(resolveContentFolder(std::nullopt, dir / c.executable, candidates), dir / c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ContentFolderLayoutTest,
    ::testing::Values(
        LayoutCase{"Installed", {"usr/share/torvane"}, {}, "usr/bin/torvane", "usr/share/torvane"},
        LayoutCase{"BuildTree", {"build/debug/content"}, {}, "build/debug/torvane", "build/debug/content"},
        // A build folder inside an installed prefix still prefers the installed layout's place.
        LayoutCase{"BothInstalledFirst", {"p/share/torvane", "p/bin/content"}, {}, "p/bin/torvane", "p/share/torvane"},
        // A data folder that exists but holds no content (left over, or another game's) is passed by.
        LayoutCase{"EmptyInstalledFolderIsSkipped", {"b/content"}, {"share/torvane"}, "b/torvane", "b/content"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentFolderTest, TheChosenFolderWinsAsItIs)
{
    tests::TempDir dir;
    makeContent(dir / "usr/share/torvane");
    // Used as given even without a build.json: loading it then says what is missing.
    EXPECT_EQ(resolveContentFolder(dir / "mine", dir / "usr/bin/torvane", candidates), dir / "mine");
}

TEST(ContentFolderTest, NoContentNamesEveryPlaceLookedInAndTheOption)
{
    tests::TempDir dir;
    fs::create_directories(dir / "usr/share/torvane");
    try {
        resolveContentFolder(std::nullopt, dir / "usr/bin/torvane", candidates);
        FAIL() << "no content folder was there to find";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find((dir / "usr/share/torvane").string()), std::string::npos) << what;
        EXPECT_NE(what.find((dir / "usr/bin/content").string()), std::string::npos) << what;
        EXPECT_NE(what.find("--content"), std::string::npos) << what;
    }
    // A program that cannot tell where it is looks nowhere rather than relative to the working folder.
    EXPECT_THROW(resolveContentFolder(std::nullopt, fs::path(), candidates), std::runtime_error);
}

TEST(ContentFolderTest, TheProgramKnowsItsOwnFile)
{
    const fs::path self = executablePath("ignored-when-proc-is-there");
    ASSERT_TRUE(self.is_absolute()) << self;
    EXPECT_EQ(self.filename(), "tests_platform_base");
    EXPECT_TRUE(fs::is_regular_file(self)) << self;
}

} // namespace
} // namespace platform
