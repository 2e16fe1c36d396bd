// The store on a disk that fills up or turns read-only while the game plays: the game goes on, says
// so once, keeps the values in memory and saves them at the next chance. The disk is a small tmpfs
// mounted for the test (root only); without root a folder without write permission stands in for
// the read-only disk, and the full disk is skipped.
#include "platform/core/Engine.h"
#include "platform/services/PreferenceStore.h"

#include "platform/FileHelpers.h"
#include "platform/TempDir.h"
#include "platform/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::tests {
namespace {

const TypeRegistry& noTypes()
{
    static const TypeRegistry types;
    return types;
}

/// A tmpfs of a few pages, mounted over a temporary folder for one test and detached with it.
class SmallDisk {
public:
    SmallDisk()
    {
        if (::geteuid() == 0 && ::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0) {
            mounted_ = true;
        } else {
            reason_ = ::geteuid() == 0 ? std::string("cannot mount a tmpfs: ") + std::strerror(errno) : "not root";
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk()
    {
        if (mounted_) {
            ::umount2(dir_.path().c_str(), MNT_DETACH);
        }
    }

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    std::filesystem::path path() const { return dir_.path(); }

    /// Fills every free byte with a filler file.
    void fill()
    {
        const auto filler = dir_ / "filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        // The last partial page too.
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }
    void freeSpace() { std::filesystem::remove(dir_ / "filler"); }

    /// Turns the disk read-only (true) or writable again (false).
    void setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        ASSERT_EQ(::mount("tmpfs", dir_.path().c_str(), "tmpfs", flags, "size=64k,mode=0700"), 0) << std::strerror(errno);
    }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string reason_;
};

/// The game over a data folder on `disk`: sets a coin value a frame, as play would.
class DiskGame {
public:
    explicit DiskGame(const std::filesystem::path& dataDir)
        : run_({.types = &noTypes(), .dataDir = dataDir}), file_(dataDir / "preferences.json")
    {
    }

    void play(int value, int frames = 1)
    {
        run_.engine().prefs().setInt("GetCoins", value);
        run_.frames(frames);
    }
    int inMemory() { return run_.engine().prefs().getInt("GetCoins", -1); }
    // What the file holds once the save the last frame handed over has finished.
    int onDisk()
    {
        run_.engine().prefs().finishSaving();
        Log quiet;
        quiet.setEchoToStderr(false);
        return PreferenceStore(file_, quiet).getInt("GetCoins", -1);
    }
    long linesWith(const std::string& fragment) const
    {
        return std::count_if(run_.log().begin(), run_.log().end(),
                             [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
    }
    const std::vector<std::string>& log() const { return run_.log(); }

private:
    TestEngine run_;
    std::filesystem::path file_;
};

// Each case plays a few frames with a value saved, breaks the disk, plays on, mends it, plays on.
struct DiskCase {
    const char* name;
    bool needsMount;
    bool needsNonRoot;
    void (*breakDisk)(SmallDisk&, const std::filesystem::path& data);
    void (*mendDisk)(SmallDisk&, const std::filesystem::path& data);
};

void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

class PreferenceStoreDiskTest : public ::testing::TestWithParam<DiskCase> {};

TEST_P(PreferenceStoreDiskTest, TheGameGoesOnSaysSoOnceAndSavesAtTheNextChance)
{
    const DiskCase& c = GetParam();
    SmallDisk disk;
    if (c.needsMount && !disk.mounted()) {
        GTEST_SKIP() << "needs a small disk of its own: " << disk.reason();
    }
    if (c.needsNonRoot && ::geteuid() == 0) {
        GTEST_SKIP() << "root writes through permission bits; the read-only disk covers root";
    }
    const auto data = disk.path() / "data";
    DiskGame game(data);
    game.play(100);
    ASSERT_EQ(game.onDisk(), 100);

    c.breakDisk(disk, data);
    for (int frame = 0; frame < 30; ++frame) {
        game.play(200 + frame);
        ASSERT_EQ(game.onDisk(), 100) << "the old file is left whole";
    }
    EXPECT_EQ(game.linesWith("could not save"), 1) << "one line for the whole run of failures";
    EXPECT_EQ(game.inMemory(), 229) << "the game goes on with the values it has";

    c.mendDisk(disk, data);
    game.play(229);  // nothing new: the store is still changed since the last save
    EXPECT_EQ(game.onDisk(), 229);
    EXPECT_EQ(game.linesWith("saved " + (data / "preferences.json").string() + " again"), 1);
    EXPECT_FALSE(std::filesystem::exists(data / "preferences.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(data / "preferences.json.bad"));
}

INSTANTIATE_TEST_SUITE_P(
    Disks, PreferenceStoreDiskTest,
    ::testing::Values(
        DiskCase{"DiskFull", true, false, [](SmallDisk& d, const std::filesystem::path&) { d.fill(); },
                 [](SmallDisk& d, const std::filesystem::path&) { d.freeSpace(); }},
        DiskCase{"ReadOnlyDisk", true, false, [](SmallDisk& d, const std::filesystem::path&) { d.setReadOnly(true); },
                 [](SmallDisk& d, const std::filesystem::path&) { d.setReadOnly(false); }},
        DiskCase{"FolderWithoutWritePermission", false, true,
                 [](SmallDisk&, const std::filesystem::path& data) { ::chmod(data.c_str(), 0500); },
                 [](SmallDisk&, const std::filesystem::path& data) { ::chmod(data.c_str(), 0700); }}),
    [](const ::testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace platform::tests
