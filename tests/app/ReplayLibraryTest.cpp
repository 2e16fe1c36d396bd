// The replays kept in the data folder: the newest runs of each level up to the bound, the best run
// kept apart and always, owner-only files and folder, and all of it read back by the next start of
// the game (a new library over the same folder), damaged files left alone and not offered.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ReplayLibrary.h"
#include "platform/TempDir.h"
#include "platform/base/Log.h"
#include "platform/scene/BuildSettings.h"

namespace app {
namespace {

platform::BuildSettings catalogue() {
  platform::BuildSettings b;
  for (const char* name : {"NewMainMenu", "1", "2"}) b.scenes.push_back({name, {}, std::nullopt});
  return b;
}

mode_t modeOf(const std::filesystem::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

class ReplayLibraryTest : public ::testing::Test {
protected:
  /// Files a run of `scene` as the recorder would; its ghost is one pose at x = `seconds`.
  std::optional<ReplayLibrary::Filed> file(ReplayLibrary& library, const std::string& scene, const std::string& result,
                                           double seconds, bool revived = false) {
    ReplayHeader h;
    h.version = "0.1.0";
    h.scene = "NewMainMenu";
    h.run = {scene, result, seconds, 10, 20, 0, revived};
    return library.file(h, ReplayFile::write(h, {"frames 20"}, {{0.0, {static_cast<float>(seconds), 0, 0}, {1, 0, 0, 0}}}));
  }
  std::optional<double> bestOf(const ReplayLibrary& library, const std::string& scene) {
    common::RunRecords records;
    library.fill(records);
    const common::RunRecords::Level* level = records.level(scene);
    return level ? level->bestSeconds : std::nullopt;
  }

  platform::tests::TempDir dir_;
  platform::BuildSettings build_ = catalogue();
  platform::Log log_;
};

TEST_F(ReplayLibraryTest, KeepsTheNewestRunsUpToTheBoundAndTheBestApartAndAlways) {
  ReplayLibrary library(dir_.path(), build_, log_);
  struct Run {
    const char* result;
    double seconds;
    bool revived;
    bool newBest;
  };
  const Run runs[] = {
      {"failed", 5.0, false, false},      // a failure is never a best
      {"completed", 40.0, false, true},   // the first completion is
      {"completed", 40.0, false, false},  // a tie is not
      {"completed", 39.98, true, false},  // nor a revived run, however fast
      {"completed", 39.98, false, true},  // a faster one is
      {"completed", 45.0, false, false},
      {"failed", 3.0, false, false},
      {"completed", 50.0, false, false},
  };
  std::vector<std::filesystem::path> filed;
  for (const Run& r : runs) {
    const auto f = file(library, "1", r.result, r.seconds, r.revived);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->newBest, r.newBest) << r.result << " " << r.seconds;
    filed.push_back(f->file);
  }
  // The five newest stay, in order; the older go; the best stays although its run is among the gone.
  const std::vector<std::filesystem::path> kept(filed.end() - ReplayLibrary::lastKept, filed.end());
  EXPECT_EQ(library.runs("1"), kept);
  for (std::size_t i = 0; i + ReplayLibrary::lastKept < filed.size(); ++i) EXPECT_FALSE(std::filesystem::exists(filed[i]));
  EXPECT_EQ(library.last("1"), filed.back());
  ASSERT_TRUE(library.best("1"));
  EXPECT_EQ(library.best("1")->filename(), "1.best.replay");
  EXPECT_EQ(bestOf(library, "1"), 39.98);
  EXPECT_FALSE(library.best("2"));

  EXPECT_EQ(modeOf(library.folder()), 0700u);
  for (const auto& entry : std::filesystem::directory_iterator(library.folder()))
    EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
}

TEST_F(ReplayLibraryTest, TheNextStartReadsBackTheBestAndTheRunsAndLeavesDamagedFilesAlone) {
  {
    ReplayLibrary played(dir_.path(), build_, log_);
    ASSERT_TRUE(file(played, "2", "completed", 31.5));
    ASSERT_TRUE(file(played, "2", "failed", 8.0));
    ASSERT_TRUE(file(played, "1", "completed", 70.0));
  }
  const std::filesystem::path folder = dir_ / "replays";
  std::ofstream(folder / "2.000099.replay") << "#! torvane replay 1\nframes 1\n";  // cut short
  std::ofstream(folder / "notes.txt") << "not a replay";
  std::vector<std::string> lines;
  log_.addListener([&](std::string_view l) { lines.emplace_back(l); });

  ReplayLibrary restarted(dir_.path(), build_, log_);
  EXPECT_EQ(bestOf(restarted, "2"), 31.5) << "the best run survives a restart";
  ASSERT_TRUE(restarted.best("2"));
  EXPECT_EQ(restarted.runs("2").size(), 2u) << "the damaged file is not offered";
  common::RunRecords records;
  restarted.fill(records);
  EXPECT_EQ(records.level("2")->lastResult, "failed");
  EXPECT_EQ(records.level("2")->lastSeconds, 8.0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("2.000099.replay is not offered"), std::string::npos) << lines[0];
  EXPECT_TRUE(std::filesystem::exists(folder / "2.000099.replay")) << "left alone";

  // The ghost is the best run's; runs filed after the restart keep counting on.
  const std::optional<common::GhostTrack> ghost = restarted.ghost("2");
  ASSERT_TRUE(ghost);
  ASSERT_EQ(ghost->poses.size(), 1u);
  EXPECT_EQ(ghost->poses[0].position.x, 31.5f);
  const auto next = file(restarted, "2", "completed", 30.0);
  ASSERT_TRUE(next && next->newBest);
  EXPECT_EQ(next->file.filename(), "2.000100.replay");
}

}  // namespace
}  // namespace app
