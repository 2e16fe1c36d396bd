// A level designer's edit seen without a restart: the real game binary, started with --watch over
// a copy of the content and talked to through standard input, opens level 1 again when its scene
// file or a prefab it uses changes between two commands, says so in one line and shows the new
// content; a file that does not load leaves the level running as it was and the line names the
// fault; without the flag nothing is watched.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/FileHelpers.h"
#include "platform/TempDir.h"

extern char** environ;

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

/// The game on a script from standard input, one command at a time: each `send` writes a command
/// and a `scene` after it, and reads the output up to the scene's reply, so every file change the
/// test makes falls between the same two frames of the game.
class Session {
public:
  explicit Session(std::vector<std::string> args) {
    ::signal(SIGPIPE, SIG_IGN);  // a game that died fails the test instead of ending it
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    args.insert(args.begin(), TORVANE_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, TORVANE_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toGame_ = in[1];
    fromGame_ = out[0];
  }
  ~Session() {
    if (toGame_ >= 0) ::close(toGame_);  // the script ends: the game quits
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (fromGame_ >= 0) ::close(fromGame_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// The lines the game printed while running `command` (one or more lines), the reply to the
  /// `scene` after it last.
  std::vector<json> send(const std::string& command) {
    std::vector<json> lines;
    const std::string text = command + "\nscene\n";
    for (char c : text) line_ += c == '\n';
    if (pid_ <= 0 || ::write(toGame_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return lines;
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end == std::string::npos) {
        if (!readMore()) {
          ADD_FAILURE() << "the game stopped answering after: " << command;
          return lines;
        }
        continue;
      }
      lines.push_back(json::parse(buffer_.substr(0, end), nullptr, false));
      buffer_.erase(0, end + 1);
      const json& l = lines.back();
      if (l.is_object() && l.value("reply", "") == "scene" && l.value("line", 0) == line_) return lines;
    }
  }

private:
  bool readMore() {
    pollfd p{fromGame_, POLLIN, 0};
    if (::poll(&p, 1, 60000) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::read(fromGame_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int toGame_ = -1;
  int fromGame_ = -1;
  int line_ = 0;
  std::string buffer_;
};

/// A copy of the game's content, for a designer to edit.
struct Content {
  Content() { fs::copy(fs::path(TORVANE_TEST_DIR) / ".." / "content", dir / "content", fs::copy_options::recursive); }
  fs::path file(const std::string& name) const { return dir / "content" / name; }
  json read(const std::string& name) const { return json::parse(platform::tests::readFile(file(name))); }
  void write(const std::string& name, const std::string& text) const { std::ofstream(file(name), std::ios::trunc) << text; }
  void write(const std::string& name, const json& doc) const { write(name, doc.dump()); }
  platform::tests::TempDir dir;
};

std::vector<std::string> arguments(const Content& c, bool watch) {
  std::vector<std::string> a{"--headless", "--content", (c.dir / "content").string(), "--data-dir",
                             (c.dir / "data").string(), "--scene", "1", "--script", "-"};
  if (watch) a.push_back("--watch");
  return a;
}

/// The log lines among `lines`.
std::vector<std::string> logged(const std::vector<json>& lines) {
  std::vector<std::string> out;
  for (const json& l : lines)
    if (l.is_object() && l.contains("log")) out.push_back(l["log"].get<std::string>());
  return out;
}

std::vector<std::string> startingWith(const std::vector<std::string>& lines, const std::string& start) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind(start, 0) == 0) out.push_back(l);
  return out;
}

/// The value the `get` of `lines` replied, or null when it found nothing.
json got(const std::vector<json>& lines) {
  for (const json& l : lines)
    if (l.is_object() && l.value("reply", "") == "get") return l["value"];
  return nullptr;
}

json withMarker(json scene, const std::string& name) {
  scene["objects"].push_back({{"id", name}, {"name", name}});
  return scene;
}

// Enough frames for the watcher's next look (four a second) and the load that follows it.
const std::string kLook = "frames 20";

TEST(SceneWatch, TheOpenLevelOpensAgainOnAnEditAndABrokenFileLeavesItAsItWas) {
  Content content;
  const json level = content.read("scenes/1.json");
  Session game(arguments(content, true));
  ASSERT_EQ(startingWith(logged(game.send("frames 2")), "Watching").size(), 1u) << "the flag says what it does";

  // The scene file: one line, and the new object is there.
  content.write("scenes/1.json", withMarker(level, "DesignerMarker"));
  EXPECT_EQ(startingWith(logged(game.send(kLook)), "Reloaded"),
            std::vector<std::string>{"Reloaded scene \"1\": scenes/1.json changed"});
  EXPECT_FALSE(got(game.send("get #DesignerMarker")).is_null());

  // A prefab the level uses.
  json base = content.read("prefabs/LevelBase.json");
  for (json& o : base["objects"])
    if (o.value("id", "") == "ResetButton")
      for (json& c : o["components"])
        if (c.value("type", "") == "Text") c["text"] = "Reset here";
  content.write("prefabs/LevelBase.json", base);
  EXPECT_EQ(startingWith(logged(game.send(kLook)), "Reloaded"),
            std::vector<std::string>{"Reloaded scene \"1\": prefabs/LevelBase.json changed"});
  EXPECT_EQ(got(game.send("get #ResetButton Text.text")), "Reset here");

  // Saved again as it was: nothing to show, so the level runs on.
  content.write("scenes/1.json", withMarker(level, "DesignerMarker"));
  EXPECT_TRUE(startingWith(logged(game.send(kLook)), "Reloaded").empty());

  // A broken file: the loader's line names it, and the level runs on as it was.
  content.write("scenes/1.json", withMarker(level, "Broken").dump().substr(0, 200));
  const std::vector<std::string> broken = logged(game.send(kLook));
  EXPECT_TRUE(startingWith(broken, "Reloaded").empty());
  EXPECT_EQ(startingWith(broken, "scenes/1.json"),
            std::vector<std::string>{"scenes/1.json: not valid JSON; staying on scene \"1\""});
  EXPECT_FALSE(got(game.send("get #DesignerMarker")).is_null()) << "the running level is kept";
  EXPECT_EQ(got(game.send("get #ResetButton Text.text")), "Reset here");

  // Mended: it opens again.
  content.write("scenes/1.json", withMarker(level, "MendedMarker"));
  EXPECT_EQ(startingWith(logged(game.send(kLook)), "Reloaded").size(), 1u);
  EXPECT_FALSE(got(game.send("get #MendedMarker")).is_null());
  EXPECT_TRUE(got(game.send("get #DesignerMarker")).is_null());
}

TEST(SceneWatch, WithoutTheFlagNothingIsWatched) {
  Content content;
  Session game(arguments(content, false));
  EXPECT_TRUE(startingWith(logged(game.send("frames 2")), "Watching").empty());
  content.write("scenes/1.json", withMarker(content.read("scenes/1.json"), "DesignerMarker"));
  const std::vector<json> lines = game.send(kLook + "\nframes 40");
  for (const json& l : lines) EXPECT_FALSE(l.is_object() && l.contains("scene")) << l.dump();
  EXPECT_TRUE(got(game.send("get #DesignerMarker")).is_null());
}

}  // namespace
