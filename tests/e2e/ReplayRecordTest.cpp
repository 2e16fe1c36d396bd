// A run played through the window's input path (SDL events into the input router, frames as the
// window runs them, the run recorder listening) is filed as a replay, and the real binary plays that
// file with `--headless --script` to the same end: the events it prints are the recording's, byte for
// byte. A replay that is cut short, edited or names a scene the game lacks is refused with one line;
// one recorded on another version that no longer reaches its end says so.
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameVersion.h"
#include "app/ReplayFile.h"
#include "app/ReplayLibrary.h"
#include "app/RunRecorder.h"
#include "app/ScriptDriver.h"
#include "app/WindowLoop.h"
#include "app/registerAll.h"
#include "platform/TempDir.h"
#include "platform/TestEngine.h"
#include "platform/ads/AdOverlay.h"
#include "platform/core/Engine.h"
#include "platform/input/InputRouter.h"
#include "platform/scene/BuildSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "play/GhostCar.h"

namespace {

using platform::Vec2;

constexpr const char* content = TORVANE_TEST_DIR "/../content";

/// What the binary printed for a script, and its exit status.
struct Played {
  std::vector<std::string> lines;
  int status = -1;
};

Played playFile(const std::filesystem::path& script, const std::filesystem::path& dataDir) {
  const std::string command = std::string("'") + TORVANE_BINARY + "' --headless --content '" + content + "' --data-dir '" +
                              dataDir.string() + "' --script '" + script.string() + "' 2>/dev/null";
  Played out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  std::string line;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    out.lines.push_back(line);
    line.clear();
  }
  const int raw = ::pclose(pipe);
  out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The lines that are events, not replies to the script's commands.
std::vector<std::string> events(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (!l.starts_with("{\"reply\":")) out.push_back(l);
  return out;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

/// The text with its checksum made to fit again: the edits below are ones the checksum would catch.
std::string resigned(std::string text) {
  text.erase(text.rfind("# checksum"));
  return text + "# checksum fnv1a64 " + app::ReplayFile::checksum(text) + "\n";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

/// A recorded session: the game as the window runs it, with the driver's printer attached so that
/// everything it does is written down as the replay will print it.
class ReplayRecordTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

  /// Starts the session in `scene`, as the window does: the recorder first, then the scene.
  void start(const std::string& scene) {
    engine_ = &run_.engine();
    printer_ = std::make_unique<app::ScriptDriver>(*engine_, run_.clock(), printed_);
    library_ = std::make_unique<app::ReplayLibrary>(engine_->dataDir(), engine_->build(), libraryLog_);
    router().setWindowSize(960, 640);
    recorder_ = std::make_unique<app::RunRecorder>(*engine_, router(), *library_, seed, scene);
    frames_ = std::make_unique<app::GameFrames>(*engine_, run_.clock(), recorder_.get());
    engine_->log().addListener([this](std::string_view line) {
      if (line == "UiComplete") ++completions_;
    });
    ASSERT_TRUE(engine_->openFirstScene(scene));
  }

  /// Ends the session right after the run's frame: the recorder files it, the game quits.
  void finish() {
    frames_->beforeEvents();
    engine_->quit();
  }

  platform::InputRouter& router() { return engine_->service<platform::InputRouter>(); }

  void frame() {
    frames_->beforeEvents();
    router().pump();
    frames_->run(1);
  }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) frame();
  }
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void pad(SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<Uint8>(button);
    push(e);
    e.type = SDL_CONTROLLERBUTTONUP;
    push(e);
    frame();
  }
  void key(SDL_EventType type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    push(e);
  }
  void trigger(Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    e.caxis.value = value;
    push(e);
  }
  void finger(SDL_EventType type, SDL_FingerID id, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = at.x / 960.0f;
    e.tfinger.y = 1.0f - at.y / 640.0f;
    push(e);
  }
  static Vec2 centreOf(const platform::Object& o) {
    const platform::UiRect::Rect r = o.getComponent<platform::UiRect>()->rect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  static Vec2 centreOf(const platform::Button& b) { return centreOf(b.object()); }
  Vec2 centreOf(const std::string& path) {
    platform::Object* o = engine_->findByName(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? centreOf(*o) : Vec2(0, 0);
  }
  bool fullScreenAdOpen() {
    for (const platform::AdPanel& p : platform::adPanels(*engine_))
      if (p.fullScreen) return true;
    return false;
  }
  /// Closes full-screen ads with A, walks the focus with the d-pad to `path` and presses A.
  void choose(const std::string& path) {
    for (int i = 0; i < 4 && fullScreenAdOpen(); ++i) pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_FALSE(fullScreenAdOpen());
    platform::Object* o = engine_->findByName(path);
    ASSERT_NE(o, nullptr) << path;
    platform::Button* target = o->getComponent<platform::Button>();
    for (int i = 0; i < 30 && router().focused() != target; ++i) {
      const platform::Button* at = router().focused();
      if (!at) {
        pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        continue;
      }
      const Vec2 d = centreOf(*target) - centreOf(*at);
      if (std::abs(d.x) > std::abs(d.y)) pad(d.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
      else pad(d.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    }
    ASSERT_EQ(router().focused(), target) << "the d-pad does not reach " << path;
    pad(SDL_CONTROLLER_BUTTON_A);
  }

  /// Drives level 1 to the flag: a while on the Up key, then a finger on the HUD's Gas pedal.
  void driveToTheFlag() {
    key(SDL_KEYDOWN, SDLK_UP);
    seconds(3);
    key(SDL_KEYUP, SDLK_UP);
    const Vec2 gas = centreOf("Canvas/InGameUI/CarControls/Gas");
    finger(SDL_FINGERDOWN, 2, gas);
    const int before = completions_;
    for (int i = 0; i < 60 * 40 && completions_ == before; ++i) frame();
    ASSERT_EQ(completions_, before + 1) << "the car reaches the flag";
    finger(SDL_FINGERUP, 2, gas);
  }

  /// Checks that the binary plays `file` to the same events as the recording printed.
  void expectReplaysByteForByte(const std::filesystem::path& file) {
    platform::tests::TempDir elsewhere;
    const Played played = playFile(file, elsewhere / "data");
    EXPECT_EQ(played.status, 0) << readFile(file).substr(0, 2000);
    const std::vector<std::string> recorded = splitLines(printed_.str());
    const std::vector<std::string> replayed = events(played.lines);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(replayed.size(), recorded.size());
    for (std::size_t i = 0; i < std::min(replayed.size(), recorded.size()); ++i)
      ASSERT_EQ(replayed[i], recorded[i]) << "event " << i << " differs";
    bool reached = false;
    for (const std::string& l : played.lines) reached = reached || (l.starts_with("{\"reply\":\"expect\"") && l.find("\"reached\"") != std::string::npos);
    EXPECT_TRUE(reached) << "the replay's expect line checks the end";
  }

  static constexpr std::uint64_t seed = 424242;
  platform::tests::TestEngine run_{{.types = &app::gameTypes(), .build = platform::BuildSettings::load(content), .keepLog = false, .seed = seed}};
  platform::Engine* engine_ = nullptr;
  std::ostringstream printed_;
  platform::Log libraryLog_;
  std::unique_ptr<app::ScriptDriver> printer_;
  std::unique_ptr<app::ReplayLibrary> library_;
  std::unique_ptr<app::RunRecorder> recorder_;
  std::unique_ptr<app::GameFrames> frames_;
  int completions_ = 0;
};

TEST_F(ReplayRecordTest, AWholeSessionFromTheMenuReplaysToTheSameEventsByteForByte) {
  // Earlier progress the session starts from: the replay must start from it too.
  engine_ = &run_.engine();
  engine_->prefs().setInt("GetCoins", 250);
  start("NewMainMenu");
  frame();
  ASSERT_NO_FATAL_FAILURE(choose("Canvas/Consent/ConsentDialog/Window/No"));
  seconds(5.5);
  ASSERT_NO_FATAL_FAILURE(choose("Canvas/Mainmenu/MMPanel/PlayButton"));
  seconds(5.5);
  ASSERT_NO_FATAL_FAILURE(choose("Canvas/Mainmenu/CarSelectPanel/VehicleCarousel/StartButton"));
  seconds(2.5);
  ASSERT_NO_FATAL_FAILURE(choose("Canvas/Mainmenu/TransportMissionPanel/Level1"));
  seconds(3);
  ASSERT_EQ(engine_->scenes().activeName(), "1");
  ASSERT_NO_FATAL_FAILURE(choose("Canvas/briefPanel/OK"));
  seconds(10);  // the first start's control tutorial
  ASSERT_NO_FATAL_FAILURE(driveToTheFlag());
  finish();

  ASSERT_EQ(recorder_->filed().size(), 1u);
  if (const char* keep = std::getenv("TORVANE_KEEP_SESSION")) std::filesystem::copy_file(recorder_->filed()[0], keep, std::filesystem::copy_options::overwrite_existing);
  const std::optional<std::filesystem::path> best = library_->best("1");
  ASSERT_TRUE(best) << "the first completion is the level's best";
  const std::string text = readFile(*best);
  EXPECT_NE(text.find("press Canvas/Consent/ConsentDialog/Window/No"), std::string::npos) << "clicks are presses by path";
  EXPECT_NE(text.find("hold throttle 1"), std::string::npos);
  EXPECT_NE(text.find("closead"), std::string::npos) << "the ads A closed on the way";
  EXPECT_NE(text.find("# prefs {\"GetCoins\":250}"), std::string::npos) << text.substr(0, 600);
  expectReplaysByteForByte(*best);
}

TEST_F(ReplayRecordTest, ALevelOnTouchAndKeysThenARaceAgainstItsGhostReplaysByteForByte) {
  start("1");
  frame();
  auto tap = [&](const std::string& path) {
    const Vec2 at = centreOf(path);
    finger(SDL_FINGERDOWN, 1, at);
    frame();
    finger(SDL_FINGERUP, 1, at);
    frame();
  };
  tap("Canvas/briefPanel/OK");
  seconds(10);  // the first start's control tutorial
  ASSERT_NO_FATAL_FAILURE(driveToTheFlag());
  // The game gives the window the best run's ghost, as the window loop does; then the player
  // restarts and races it. The ghost takes no part: the replay, which has none, prints the same.
  seconds(1);
  ASSERT_TRUE(library_->best("1"));
  engine_->service<common::RunRecords>().ghosts["1"] = *library_->ghost("1");
  tap("Canvas/LevelCompleteP/Restart");
  seconds(0.5);
  tap("Canvas/briefPanel/OK");
  ASSERT_TRUE(engine_->findByType<play::GhostCar>()->racing());
  ASSERT_NO_FATAL_FAILURE(driveToTheFlag());
  finish();

  ASSERT_EQ(recorder_->filed().size(), 2u);
  const std::optional<std::filesystem::path> last = library_->last("1");
  ASSERT_TRUE(last);
  expectReplaysByteForByte(*last);
  // The replay files kept in the repository are recorded this way; a new one can be written here.
  if (const char* keep = std::getenv("TORVANE_KEEP_REPLAY")) std::filesystem::copy_file(*last, keep, std::filesystem::copy_options::overwrite_existing);
}

TEST_F(ReplayRecordTest, ABrokenReplayIsRefusedInOneLineAndOneThatMissesItsEndSaysSo) {
  start("1");
  frame();
  const Vec2 ok = centreOf("Canvas/briefPanel/OK");
  finger(SDL_FINGERDOWN, 1, ok);
  frame();
  finger(SDL_FINGERUP, 1, ok);
  seconds(10);
  ASSERT_NO_FATAL_FAILURE(driveToTheFlag());
  finish();
  const std::optional<std::filesystem::path> recorded = library_->last("1");
  ASSERT_TRUE(recorded);
  const std::string good = readFile(*recorded);
  const std::string version = std::string("# version ") + app::gameVersion();
  const std::string end = good.substr(good.find("\nexpect ") + 1, good.find('\n', good.find("\nexpect ") + 1) - good.find("\nexpect ") - 1);
  const std::string otherEnd = end.substr(0, end.rfind(' ')) + " 99.00";
  platform::tests::TempDir dir;

  struct Case {
    const char* what;
    std::string text;
    int status;
    const char* line;  // the one error line says this
  };
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() * 2 / 3), 2, "is refused: it is cut short"},
      {"edited", replaced(good, "press Canvas/briefPanel/OK", "press Canvas/briefPanel/Start"), 2,
       "is refused: it has been changed since it was recorded"},
      {"from an unknown scene", resigned(replaced(good, "# scene 1", "# scene Nowhere")), 2,
       "is refused: it starts in scene \"Nowhere\", which this game does not have"},
      {"another version, another end", resigned(replaced(replaced(good, version, "# version 0.0.1"), end, otherEnd)), 1,
       "this replay was recorded on Torvane 0.0.1 and no longer reaches the same end on Torvane"},
      {"this version, another end", resigned(replaced(good, end, otherEnd)), 1,
       "the run does not reach the end it recorded"},
      {"past the size limit", good + std::string(app::ReplayFile::maxBytes, '#'), 2, "is refused: it is larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path file = dir / "case.replay";
    std::ofstream(file, std::ios::binary) << c.text;
    const Played played = playFile(file, dir / "data");
    EXPECT_EQ(played.status, c.status);
    std::vector<std::string> errors;
    for (const std::string& l : played.lines) {
      const nlohmann::json line = nlohmann::json::parse(l, nullptr, false);
      if (line.is_object() && line.contains("error")) errors.push_back(line["error"].get<std::string>());
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
    if (c.status == 2) {
      EXPECT_EQ(played.lines.size(), 1u) << "nothing runs";
    }
  }

  // Another version that still reaches the same end plays as a replay of this one does.
  const std::filesystem::path other = dir / "other.replay";
  std::ofstream(other, std::ios::binary) << resigned(replaced(good, version, "# version 0.0.1"));
  const Played played = playFile(other, dir / "data");
  EXPECT_EQ(played.status, 0);
}

}  // namespace

