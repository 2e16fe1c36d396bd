/*
 * Turns a played session into a script and offers the library a replay of each level run that is
 * completed or failed. Router and gesture callbacks put commands into pending_ as they happen;
 * beforeFrame adds changed controls and keys, and beforeEvents, once a frame has run, moves them
 * to lines_ with the count of frames between them. A run's end is only noted in ended_ during its
 * frame and filed at the next beforeEvents, when that frame is counted too.
 */
#include "app/RunRecorder.h"

#include <cmath>

#include <fmt/format.h>

#include "app/GameVersion.h"
#include "app/ReplayLibrary.h"
#include "app/TargetResolver.h"
#include "common/RunRecords.h"
#include "platform/core/Engine.h"
#include "platform/input/InputRouter.h"
#include "platform/input/TouchGestures.h"
#include "platform/ui/Button.h"
#include "play/GameManagerScript.h"

namespace app {

namespace {

/// The screenshot key is the player's camera, not part of the run: a replay takes no pictures.
constexpr std::string_view screenshotKey = "k";

// These are the words the driver's swipe command reads; for another direction the result is null
// and the listener writes nothing.
const char* swipeWord(platform::SwipeDirection d) {
  switch (d) {
    case platform::SwipeDirection::Left: return "left";
    case platform::SwipeDirection::Right: return "right";
    case platform::SwipeDirection::Up: return "up";
    case platform::SwipeDirection::Down: return "down";
    default: return nullptr;
  }
}

}  // namespace

RunRecorder::RunRecorder(platform::Engine& engine, platform::InputRouter& router, ReplayLibrary& library,
                         std::uint64_t seed, std::string firstScene)
    : engine_(engine), router_(router), library_(library), runs_(engine) {
  header_.version = gameVersion();
  header_.seed = seed;
  header_.scene = std::move(firstScene);
  header_.fps = 60;
  // Preferences and records are copied now, since play changes them and a replay must start from
  // what the session started with.
  header_.prefs = engine_.prefs().entries();
  header_.records = engine_.service<common::RunRecords>().levels;
  held_ = engine_.input().heldControls();

  clickListener_ = router_.clicked.add([this](platform::Button& b) { clicked(b); });
  adListener_ = router_.adClosed.add([this] {
    held();
    pending_.push_back("closead");
  });
  // A swipe is handed out at the end of the frame whose events finished it: it belongs before
  // that frame, which is not written down until the next events are read.
  swipeListener_ = engine_.service<platform::TouchGestures>().swipeEnd.add([this](const platform::Gesture& g) {
    if (const char* word = swipeWord(g.swipe)) pending_.push_back(fmt::format("swipe {}", word));
  });
  startListener_ = runs_.started.add([this](const LevelRun&) {
    // Poses belong to one run, so a new start drops the last track; nextPose_ at 0 makes the first
    // sample due at once.
    poses_.clear();
    nextPose_ = 0.0;
    samplePose();
  });
  endListener_ = runs_.ended.add([this](const LevelRun& run) {
    if (run.result == "completed" || run.result == "failed") ended_ = run;
  });
  frameListener_ = engine_.signals().frameEnded.add([this] { samplePose(); });
}

RunRecorder::~RunRecorder() {
  router_.clicked.remove(clickListener_);
  router_.adClosed.remove(adListener_);
  engine_.service<platform::TouchGestures>().swipeEnd.remove(swipeListener_);
  runs_.started.remove(startListener_);
  runs_.ended.remove(endListener_);
  engine_.signals().frameEnded.remove(frameListener_);
}

void RunRecorder::beforeEvents() {
  const std::uint64_t ran = engine_.time().frameCount();
  // Without a new frame the commands keep waiting in pending_: no frame has followed them yet.
  if (ran <= framesWritten_) return;
  const std::uint64_t frames = ran - framesWritten_;
  // The idle frames came before the commands and the frames just run came after them. With idle_
  // at 10, a pending "key x" and one new frame, the script gains "frames 10" and "key x", and
  // idle_ becomes 1.
  if (!pending_.empty()) {
    if (idle_ > 0) lines_.push_back(fmt::format("frames {}", idle_));
    for (std::string& line : pending_) lines_.push_back(std::move(line));
    pending_.clear();
    idle_ = frames;
  } else {
    idle_ += frames;
  }
  framesWritten_ = ran;
  if (ended_) {
    const LevelRun run = *ended_;
    ended_.reset();
    fileRun(run);
  }
}

void RunRecorder::beforeFrame() {
  held();
  for (const std::string& key : engine_.input().queuedKeys())
    if (key != screenshotKey) pending_.push_back("key " + ReplayFile::word(key));
}

void RunRecorder::held() {
  // Compares with the controls last written, so one held steady gives no line and one gone from
  // the map gets a release.
  const auto& now = engine_.input().heldControls();
  for (const auto& [control, value] : now) {
    auto was = held_.find(control);
    if (was == held_.end() || was->second != value) pending_.push_back(fmt::format("hold {} {}", control, value));
  }
  for (const auto& [control, value] : held_)
    if (!now.count(control)) pending_.push_back(fmt::format("release {}", control));
  held_ = now;
}

void RunRecorder::clicked(platform::Button& button) {
  // What is held goes first: the click may read it.
  held();
  pending_.push_back("press " + ReplayFile::word(targetOf(button)));
}

// The driver must find this very button: its path from a scene root when that names it, else its
// place among the buttons of active objects.
std::string RunRecorder::targetOf(platform::Button& button) const {
  const TargetResolver resolver(engine_);
  const platform::TypeInfo* type = engine_.types().of<platform::Button>();
  // Looks a target up as the driver's press does, the component first and then the object's
  // Button, so a spelling is accepted only when it leads back to this button.
  auto names = [&](const std::string& target) {
    std::string why;
    const std::optional<Target> t = resolver.resolve(target, why);
    if (!t) return false;
    platform::Component* c = type ? TargetResolver::componentOf(*t, *type) : nullptr;
    if (!c) c = t->object->getComponent<platform::Button>();
    return c == &button;
  };
  std::string path;
  for (const platform::Object* o = &button.object(); o; o = o->parent())
    path = path.empty() ? o->name() : o->name() + "/" + path;
  if (names(path)) return path;
  if (type) {
    const std::vector<platform::Button*> all = engine_.findAllByType<platform::Button>();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == &button) {
        const std::string counted = fmt::format("@{}[{}]", type->name, i);
        if (names(counted)) return counted;
      }
  }
  library_.log().write(fmt::format("Replay: the button at {} cannot be named uniquely; the replay may miss it", path));
  return path;
}

void RunRecorder::samplePose() {
  const LevelRun* run = runs_.current();
  if (!run || !run->result.empty()) return;
  const double t = engine_.time().time() - run->openedAt;
  if (t + 1e-9 < nextPose_) return;
  const play::GameManagerScript* level = engine_.findByType<play::GameManagerScript>();
  const platform::Object* vehicle = level ? level->Vehicle.get() : nullptr;
  if (!vehicle) return;
  poses_.push_back({t, vehicle->transform().position(), vehicle->transform().rotation()});
  // The next pose is due at the next multiple of the interval after t: a pose taken at 0.25 makes
  // it 0.3. A long frame skips the multiples it passed instead of catching up.
  nextPose_ = (std::floor(t / poseInterval + 1e-9) + 1.0) * poseInterval;
}

void RunRecorder::fileRun(const LevelRun& run) {
  header_.run = RecordedRun{run.scene, run.result, run.seconds, run.startFrame, run.endFrame, run.vehicle, run.revived};
  // A copy, since the session goes on and a later run's replay needs these lines again from the
  // start.
  std::vector<std::string> body = lines_;
  // Frames written down past the end (none when called after every frame) are not part of it.
  const std::uint64_t past = framesWritten_ - run.endFrame;
  // With idle_ at 40 and two frames past the end this writes "frames 38". The test also keeps the
  // unsigned subtraction from wrapping.
  if (idle_ > past) body.push_back(fmt::format("frames {}", idle_ - past));
  const std::string text = ReplayFile::write(header_, body, poses_);
  const std::optional<ReplayLibrary::Filed> filed = library_.file(header_, text);
  if (!filed) return;
  filed_.push_back(filed->file.string());
  auto& records = engine_.service<common::RunRecords>();
  library_.fill(records);
  // The ghost follows the best run, so the track is replaced only when the library reports a new
  // best.
  if (filed->newBest) records.ghosts[run.scene] = common::GhostTrack{run.vehicle, poses_};
}

}  // namespace app
