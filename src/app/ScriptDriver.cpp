#include "app/ScriptDriver.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>

#include <fmt/format.h>

#include "app/GameVersion.h"
#include "app/ScriptParser.h"
#include "common/RunRecords.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSimulation.h"
#include "platform/base/Clock.h"
#include "platform/core/Engine.h"
#include "platform/input/BackKey.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"

namespace app {

using platform::Json;

namespace {

/// Why a command could not run; becomes its error line.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Ends the running command by throwing. Being noreturn, it lets callers such as phaseNamed and
// swipe leave the failing path without a value.
template <class... A>
[[noreturn]] void fail(fmt::format_string<A...> format, A&&... args) {
  throw CommandError(fmt::format(format, std::forward<A>(args)...));
}

// The whole word must be the number: "-3" is read, while "12x" and "+5" are refused, since
// from_chars stops at the x and takes no plus sign. The range is tested first so that a number too
// big for an int gets its own message.
int parseInt(const std::string& word) {
  int v = 0;
  const char* last = word.data() + word.size();
  auto [end, ec] = std::from_chars(word.data(), last, v);
  if (ec == std::errc::result_out_of_range) fail("\"{}\" is out of range for a whole number", word);
  if (ec != std::errc() || end != last || word.empty()) fail("\"{}\" is not a whole number", word);
  return v;
}

int parseCount(const std::string& word) {
  const int v = parseInt(word);
  if (v < 0) fail("\"{}\" is negative; a count is 0 or more", word);
  return v;
}

// from_chars also reads "inf" and "nan", which the finite test refuses, so callers can compare and
// add the result without meeting either.
double parseNumber(const std::string& word) {
  double v = 0;
  const char* last = word.data() + word.size();
  auto [end, ec] = std::from_chars(word.data(), last, v);
  if (ec != std::errc() || end != last || word.empty() || !std::isfinite(v)) fail("\"{}\" is not a number", word);
  return v;
}

// Read as a float directly: through a double, a value written in its shortest float form could
// round twice and come back one step off, and a replay's held values must come back exactly.
float parseFloat(const std::string& word) {
  float v = 0;
  const char* last = word.data() + word.size();
  auto [end, ec] = std::from_chars(word.data(), last, v);
  // The range message is for a word that is a number to its end, such as "1e99"; "1e99x" falls
  // through to the next test and is called not a number.
  if (ec == std::errc::result_out_of_range && end == last) fail("\"{}\" is out of range for a float", word);
  if (ec != std::errc() || end != last || word.empty() || !std::isfinite(v)) fail("\"{}\" is not a number", word);
  return v;
}

double parseSeconds(const std::string& word) {
  const double v = parseNumber(word);
  if (v < 0) fail("\"{}\" is negative; seconds are 0 or more", word);
  return v;
}

/// Time in output lines: 6 decimals keep the lines short and free of rounding noise.
double round6(double v) {
  const double r = std::round(v * 1e6) / 1e6;
  // A small negative value rounds to -0.0, which equals 0 and is replaced here, so that no line
  // prints a minus zero.
  return r == 0 ? 0.0 : r;
}

/// "Type.field.sub" split at its dots; every part must be non-empty.
std::vector<std::string> dotted(const std::string& word, std::size_t minParts, std::size_t maxParts, const char* form) {
  // Gives one part more than there are dots: "Type.field.x" makes three. A leading, trailing or
  // doubled dot leaves an empty part, which is refused before the count is checked.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto dot = word.find('.', start);
    parts.push_back(word.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  for (const auto& p : parts)
    if (p.empty()) fail("malformed \"{}\": expected {}", word, form);
  if (parts.size() < minParts || parts.size() > maxParts) fail("malformed \"{}\": expected {}", word, form);
  return parts;
}

/// Walks into a value by object keys and list indices (parts from `from` on).
Json walk(Json value, const std::vector<std::string>& parts, std::size_t from, const std::string& spelled) {
  // Starts at part `from`, because the parts before it named the type and the field; when there
  // are no more parts the value comes back unchanged.
  for (std::size_t i = from; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (value.is_object()) {
      auto it = value.find(p);
      if (it == value.end()) fail("{}: no key \"{}\"", spelled, p);
      // The child lives inside value, so it is copied out first; assigning it straight over its
      // own parent would destroy it on the way.
      Json next = *it;
      value = std::move(next);
    } else if (value.is_array()) {
      std::size_t index = 0;
      // The index is unsigned, so "-1" is refused here as not an index, and the test below stops
      // one at or past the size.
      auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), index);
      if (ec != std::errc() || end != p.data() + p.size()) fail("{}: \"{}\" is not a list index", spelled, p);
      if (index >= value.size()) fail("{}: index {} is past the end of a list of {}", spelled, index, value.size());
      Json next = value[index];
      value = std::move(next);
    } else {
      fail("{}: \"{}\" is not an object or a list", spelled, p);
    }
  }
  return value;
}

const platform::TypeInfo& typeNamed(const platform::Engine& engine, const std::string& name) {
  const platform::TypeInfo* type = engine.types().find(name);
  if (!type) fail("unknown component type \"{}\"", name);
  return *type;
}

platform::TriggerPhase phaseNamed(const std::string& word) {
  if (word == "enter") return platform::TriggerPhase::Enter;
  if (word == "stay") return platform::TriggerPhase::Stay;
  if (word == "exit") return platform::TriggerPhase::Exit;
  fail("unknown trigger phase \"{}\": expected enter, stay or exit", word);
}

bool isControl(const std::string& word) { return platform::Input::isHeldControl(word); }

}  // namespace

const ScriptDriver::CommandSpec ScriptDriver::commands_[] = {
    {"frames", &ScriptDriver::frames, 2, 2, "frames N"},
    {"wait", &ScriptDriver::wait, 2, 2, "wait SECONDS"},
    {"waitscene", &ScriptDriver::waitScene, 2, 3, "waitscene NAME [SECONDS]"},
    {"press", &ScriptDriver::press, 2, 2, "press TARGET"},
    {"key", &ScriptDriver::key, 2, 2, "key NAME"},
    {"hold", &ScriptDriver::hold, 3, 3, "hold CONTROL VALUE"},
    {"release", &ScriptDriver::release, 2, 2, "release CONTROL"},
    {"swipe", &ScriptDriver::swipe, 2, 2, "swipe left|right|up|down"},
    {"call", &ScriptDriver::call, 3, 4, "call TARGET Type.Operation [ARG]"},
    {"get", &ScriptDriver::get, 2, 3, "get TARGET [Type[.field[.sub...]]]"},
    {"set", &ScriptDriver::set, 4, 4, "set TARGET Type.field VALUE"},
    {"static", &ScriptDriver::staticField, 2, 2, "static Type.field[.sub...]"},
    {"prefs", &ScriptDriver::prefs, 1, 4, "prefs | prefs get KEY | prefs set KEY VALUE | prefs save"},
    {"scene", &ScriptDriver::scene, 1, 1, "scene"},
    {"load", &ScriptDriver::load, 2, 2, "load NAME"},
    {"trigger", &ScriptDriver::trigger, 4, 4, "trigger enter|stay|exit TARGET OTHER"},
    {"contact", &ScriptDriver::contact, 3, 4, "contact TARGET OTHER [SPEED]"},
    {"fill", &ScriptDriver::fill, 4, 4, "fill NETWORK KIND on|off"},
    {"closead", &ScriptDriver::closeAd, 1, 1, "closead"},
    {"screenshot", &ScriptDriver::screenshot, 2, 2, "screenshot FILE"},
    {"expect", &ScriptDriver::expect, 4, 4, "expect SCENE completed|failed SECONDS"},
    {"quit", &ScriptDriver::quit, 1, 1, "quit"},
};

// A frame rate of 0 or less becomes 60. The listeners are attached here, so what the engine logs
// or signals from now on is printed, also between commands.
ScriptDriver::ScriptDriver(platform::Engine& engine, platform::VirtualClock& clock, std::ostream& out, int fps)
    : engine_(engine),
      clock_(clock),
      out_(out),
      fps_(fps > 0 ? fps : 60),
      targets_(engine),
      context_(engine, targets_),
      runs_(engine) {
  logListener_ = engine_.log().addListener([this](std::string_view line) { emit({{"log", std::string(line)}}); });
  analyticsListener_ = engine_.analytics().addListener([this](const platform::AnalyticsEvent& e) {
    // An event with a parameter prints its value key even when it carries no value; one without a
    // parameter prints its name alone.
    if (e.param) emit({{"analytics", e.name}, {"param", *e.param}, {"value", e.value.value_or(std::string())}});
    else emit({{"analytics", e.name}});
  });
  auto& s = engine_.signals();
  sceneListener_ = s.sceneLoaded.add([this](const std::string& name, int index) { emit({{"scene", name}, {"index", index}}); });
  // The time scale is a float in the game's own terms; print it in its shortest float form.
  timeScaleListener_ = s.timeScaleChanged.add(
      [this](double scale) { emit({{"timescale", platform::jsonFloat(static_cast<float>(scale))}}); });
  urlListener_ = s.urlOpened.add([this](const std::string& address) { emit({{"url", address}}); });
  adListener_ = engine_.service<platform::AdSimulation>().calls.add([this](const platform::AdCall& call) {
    std::vector<std::pair<const char*, Json>> fields{{"ad", call.call}, {"network", call.network}, {"unit", call.unit}};
    if (call.extras) fields.emplace_back("extras", Json(*call.extras));
    emit(std::move(fields));
  });
  // Catches a quit from any side, the game's own included, so the script stops there and not just
  // at its quit command.
  quitListener_ = s.quitting.add([this] {
    quit_ = true;
    emit({{"quit", true}});
  });
}

// The listeners hold this driver's address, so they must be gone before it is; the engine may go
// on logging afterwards.
ScriptDriver::~ScriptDriver() {
  engine_.log().removeListener(logListener_);
  engine_.analytics().removeListener(analyticsListener_);
  auto& s = engine_.signals();
  s.sceneLoaded.remove(sceneListener_);
  s.timeScaleChanged.remove(timeScaleListener_);
  s.urlOpened.remove(urlListener_);
  engine_.service<platform::AdSimulation>().calls.remove(adListener_);
  s.quitting.remove(quitListener_);
  out_.flush();
}

// ---- output ----

void ScriptDriver::emit(std::vector<std::pair<const char*, Json>> fields) {
  // Each line is stamped with the frame and both clocks as they stand when it is printed, so a
  // line from the middle of a frame carries that frame's time.
  const platform::Time& t = engine_.time();
  fields.emplace_back("frame", t.frameCount());
  fields.emplace_back("time", round6(t.time()));
  fields.emplace_back("real", round6(t.realtimeSinceStartup()));
  // The object is put together by hand so that its keys keep the order the caller gave, with the
  // three stamps last.
  std::string line = "{";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += Json(fields[i].first).dump();
    line += ':';
    // Game text need not be valid UTF-8; replace bad bytes rather than lose the line.
    line += fields[i].second.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  line += "}\n";
  // Not flushed here; runLine flushes once its command is done, so a reader gets a command's lines
  // by then.
  out_ << line;
}

void ScriptDriver::reply(const Command& command, Json value) {
  emit({{"reply", command.words[0]}, {"line", command.line}, {"value", std::move(value)}});
}

void ScriptDriver::error(int line, std::string text) {
  // Stays set for the rest of the script: later commands still run, but run() then returns 1
  // instead of 0.
  errors_ = true;
  emit({{"error", std::move(text)}, {"line", line}});
}

// ---- running ----

ScriptDriver::LineRead ScriptDriver::readLine(std::istream& in, std::string& text) {
  // Reads byte by byte from the buffer so that a line without an end cannot grow past
  // maxLineBytes. An empty line is a Line with no text, and a last line without a newline still
  // counts: "a" newline "b" gives "a", then "b", then End.
  text.clear();
  std::streambuf* buffer = in.rdbuf();
  // After the last line the stream has its eof bit set, so the next call ends here; only the bad
  // bit means that reading failed.
  if (!buffer || !in.good()) return in.bad() ? LineRead::Failed : LineRead::End;
  bool any = false;
  try {
    for (;;) {
      const auto c = buffer->sbumpc();
      if (std::char_traits<char>::eq_int_type(c, std::char_traits<char>::eof())) {
        in.setstate(std::ios::eofbit);
        return any ? LineRead::Line : LineRead::End;
      }
      any = true;
      if (std::char_traits<char>::to_char_type(c) == '\n') return LineRead::Line;
      // Tested after the newline and before the byte is stored, so a line of exactly maxLineBytes
      // is still accepted.
      if (text.size() == maxLineBytes) return LineRead::TooLong;
      text.push_back(std::char_traits<char>::to_char_type(c));
    }
  } catch (const std::ios_base::failure&) {
    // A buffer that throws while reading gives a failed read, which run() must tell apart from the
    // script's normal end.
    in.setstate(std::ios::badbit);
    return LineRead::Failed;
  }
}

bool ScriptDriver::openFirstScene(std::string_view name) {
  if (engine_.build().sceneIndex(name) < 0) {
    error(0, fmt::format("scene \"{}\" is not in the catalogue", name));
    return false;
  }
  if (!engine_.openFirstScene(name)) {
    error(0, fmt::format("scene \"{}\" could not be opened", name));
    return false;
  }
  out_.flush();
  return true;
}

// Runs one line and returns whether more may follow. A failed command still returns true, because
// only a quit ends the script; a line that parses to no words does nothing.
bool ScriptDriver::runLine(std::string_view text, int line) {
  if (quit_) return false;
  ScriptLine parsed = ScriptParser::parse(text);
  if (parsed.error) {
    error(line, fmt::format("malformed line: {}", *parsed.error));
  } else if (!parsed.words.empty()) {
    Command command{line, std::move(parsed.words)};
    const CommandSpec* known = nullptr;
    for (const CommandSpec& s : commands_)
      if (command.words[0] == s.name) known = &s;
    if (!known) {
      error(line, fmt::format("unknown command \"{}\"", command.words[0]));
    } else if (command.words.size() < known->minWords || command.words.size() > known->maxWords) {
      error(line, fmt::format("usage: {}", known->usage));
    } else {
      // Only CommandError is turned into an error line; any other exception passes on to the
      // caller. What a handler did before it failed is not undone, so handlers check their words
      // before they act.
      try {
        (this->*known->handler)(command);
      } catch (const CommandError& e) {
        error(line, e.what());
      }
    }
  }
  out_.flush();
  return !quit_;
}

// Returns 0 when no error was printed, 1 when one was, and 2 when the script could not be read to
// its end or had a line too long. The game is quit in each case, also when the script has no quit
// command.
int ScriptDriver::run(std::istream& script) {
  std::string text;
  int line = 0;
  bool readFailed = false;
  while (!quit_) {
    const LineRead read = readLine(script, text);
    if (read == LineRead::End) break;
    if (read == LineRead::Failed) {
      readFailed = true;
      break;
    }
    ++line;
    if (read == LineRead::TooLong) {
      // What follows cannot be told apart into lines any more (and /dev/zero never ends one).
      error(line, fmt::format("the line is longer than {} bytes; the script is not read further", maxLineBytes));
      quitGame();
      out_.flush();
      return 2;
    }
    if (line == 1 && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a byte-order mark
    if (line == 1 && ReplayFile::isReplay(text) && !replay_) {
      // Its header must make the engine, which is made by now: only its file can be played.
      error(1, "a replay is played from its file: torvane --headless --script FILE");
      break;
    }
    runLine(text, line);
  }
  // The line that failed was not counted yet, hence the one more.
  if (readFailed) error(line + 1, "the script could not be read to its end");
  quitGame();
  out_.flush();
  if (readFailed) return 2;
  return errors_ ? 1 : 0;
}

void ScriptDriver::quitGame() {
  // The engine is asked only the first time, so a script's quit followed by the quit at the end of
  // run() does it once.
  if (!quit_) engine_.quit();
  // The engine tells its quitting listeners once; a quit that happened before this driver was
  // attached still ends the run.
  quit_ = true;
}

// The clock moves before the frame so that the frame sees its own time. The hook is asked after
// each frame, and its false quits the game; after a quit it is not asked again.
void ScriptDriver::step() {
  clock_.tick(fps_);
  engine_.runFrame();
  if (frameHook_ && !quit_ && !frameHook_()) quitGame();
}

Target ScriptDriver::target(std::string_view text) const {
  // The resolver's reason is finished text and may hold braces, so it is thrown as it is and not
  // passed to fail as a format.
  std::string why;
  auto t = targets_.resolve(text, why);
  if (!t) throw CommandError(why);
  return *t;
}

// ---- time ----

void ScriptDriver::frames(const Command& c) {
  const int n = parseCount(c.words[1]);
  // Looks at quit_ before each frame, so a game that quits on the third of ten frames runs no
  // fourth; a count of 0 runs none.
  for (int i = 0; i < n && !quit_; ++i) step();
}

void ScriptDriver::wait(const Command& c) {
  // Measured on the real clock and not on scaled game time, so a wait ends even while the game has
  // its time scale at 0. A wait shorter than a frame still runs one: 0.01 s at 60 fps is one
  // frame.
  const double seconds = parseSeconds(c.words[1]);
  const double until = engine_.time().realtimeSinceStartup() + seconds;
  // The margin absorbs rounding in the clock's sum, so "wait 1" at 60 fps is exactly 60 frames.
  while (!quit_ && engine_.time().realtimeSinceStartup() < until - 1e-9) step();
}

void ScriptDriver::waitScene(const Command& c) {
  const std::string& name = c.words[1];
  // A name that no scene has is refused at once instead of running frames until the limit.
  if (engine_.build().sceneIndex(name) < 0) fail("scene \"{}\" is not in the catalogue", name);
  const double limit = c.words.size() > 2 ? parseSeconds(c.words[2]) : 30.0;
  const double start = engine_.time().realtimeSinceStartup();
  // A scene that is already active runs no frame at all. The limit is tested before each frame, so
  // with a limit of 0 the command checks once and fails, and a quit while waiting ends it without
  // an error.
  while (!quit_ && engine_.scenes().activeName() != name) {
    if (engine_.time().realtimeSinceStartup() - start >= limit - 1e-9)
      fail("scene \"{}\" is not active after {} s", name, limit);
    step();
  }
}

// ---- input ----

void ScriptDriver::press(const Command& c) {
  const Target t = target(c.words[1]);
  const platform::TypeInfo* type = engine_.types().of<platform::Button>();
  // The component the target itself names comes first, then the object's own Button.
  // RunRecorder::targetOf tests its spellings by the same two steps, so a change here must be made
  // there too or recorded presses may find another button.
  auto* button = dynamic_cast<platform::Button*>(type ? TargetResolver::componentOf(t, *type) : nullptr);
  if (!button) button = t.object->getComponent<platform::Button>();
  if (!button) fail("\"{}\" has no Button", c.words[1]);
  // A button that cannot be clicked is an answer and not an error: the reply names the first
  // reason that holds and the exit code is unaffected. The reply comes after click(), so lines
  // printed by the click stand before it.
  const char* outcome = "clicked";
  if (!t.object->activeInHierarchy()) outcome = "inactive";
  else if (!button->enabled()) outcome = "disabled";
  else if (!button->interactable) outcome = "not interactable";
  else button->click();
  reply(c, outcome);
}

void ScriptDriver::key(const Command& c) {
  // The back key goes the way a player's does: an open full-screen ad takes it.
  if (c.words[1] == "escape") platform::pressBackKey(engine_);
  else engine_.input().pressKey(c.words[1]);
}

void ScriptDriver::hold(const Command& c) {
  if (!isControl(c.words[1])) fail("unknown control \"{}\": expected throttle, brake, lean, steer, handbrake or shift", c.words[1]);
  engine_.input().hold(c.words[1], parseFloat(c.words[2]));
}

void ScriptDriver::release(const Command& c) {
  if (!isControl(c.words[1])) fail("unknown control \"{}\": expected throttle, brake, lean, steer, handbrake or shift", c.words[1]);
  engine_.input().release(c.words[1]);
}

void ScriptDriver::swipe(const Command& c) {
  const std::string& d = c.words[1];
  // Left without a value here because each branch sets it or fails, and fail does not return.
  platform::SwipeDirection direction;
  if (d == "left") direction = platform::SwipeDirection::Left;
  else if (d == "right") direction = platform::SwipeDirection::Right;
  else if (d == "up") direction = platform::SwipeDirection::Up;
  else if (d == "down") direction = platform::SwipeDirection::Down;
  else fail("unknown swipe direction \"{}\": expected left, right, up or down", d);
  engine_.input().swipe(direction);
}

// ---- components ----

void ScriptDriver::call(const Command& c) {
  const Target t = target(c.words[1]);
  const auto parts = dotted(c.words[2], 2, 2, "Type.Operation");
  const platform::TypeInfo& type = typeNamed(engine_, parts[0]);
  platform::Component* component = TargetResolver::componentOf(t, type);
  if (!component) fail("\"{}\" has no {}", c.words[1], type.name);
  // A sequence is looked up only when no operation has the name, so an operation hides a sequence
  // of the same name. Past the next check exactly one of the two is set, which the later lines
  // rely on.
  const platform::OperationInfo* op = type.operation(parts[1]);
  const platform::SequenceInfo* seq = op ? nullptr : type.sequence(parts[1]);
  if (!op && !seq) fail("{} has no operation \"{}\"", type.name, parts[1]);
  const platform::ArgKind kind = op ? op->arg : seq->arg;

  platform::Arg arg;
  // The count of words is checked against the kind here, since the command table allows both
  // forms: an argument too many is refused as firmly as one missing.
  if (kind == platform::ArgKind::None) {
    if (c.words.size() > 3) fail("{} takes no argument", c.words[2]);
  } else {
    if (c.words.size() < 4) fail("{} takes {} argument", c.words[2], platform::argKindName(kind));
    const std::string& w = c.words[3];
    switch (kind) {
      case platform::ArgKind::Int: arg = parseInt(w); break;
      case platform::ArgKind::Float: arg = parseFloat(w); break;
      case platform::ArgKind::Bool:
        if (w != "true" && w != "false") fail("\"{}\" is not true or false", w);
        arg = w == "true";
        break;
      case platform::ArgKind::String: arg = w; break;
      case platform::ArgKind::Object:
        // The word "null" makes an empty reference; any other word is resolved as a target and
        // must be found.
        arg = platform::Ref<platform::Object>(w == "null" ? nullptr : target(w).object);
        break;
      // Already handled above; the case completes the switch.
      case platform::ArgKind::None: break;
    }
  }
  // An operation is called directly with its argument, while a sequence is started on the
  // component by name.
  if (op) op->call(*component, arg);
  else component->startSequence(seq->name, arg);
}

void ScriptDriver::get(const Command& c) {
  // Answers at three depths: the target alone gives a reference to its object, a type gives one to
  // the component, and a field gives its value. For "Type.field.x" the field is read whole and
  // walk then takes "x", the part at index 2.
  const Target t = target(c.words[1]);
  if (c.words.size() == 2) return reply(c, context_.writeRef(t.object));
  const std::string& spelled = c.words[2];
  const auto parts = dotted(spelled, 1, SIZE_MAX, "Type or Type.field[.sub...]");
  const platform::TypeInfo& type = typeNamed(engine_, parts[0]);
  platform::Component* component = TargetResolver::componentOf(t, type);
  if (!component) fail("\"{}\" has no {}", c.words[1], type.name);
  if (parts.size() == 1) return reply(c, context_.writeRef(component));
  const platform::FieldInfo* field = type.field(parts[1]);
  if (!field) fail("{} has no field \"{}\"", type.name, parts[1]);
  reply(c, walk(field->get(*component, context_), parts, 2, spelled));
}

void ScriptDriver::set(const Command& c) {
  const Target t = target(c.words[1]);
  // Exactly two parts, so a field is set as a whole; unlike get, set cannot reach a key or an
  // index inside it.
  const auto parts = dotted(c.words[2], 2, 2, "Type.field");
  const platform::TypeInfo& type = typeNamed(engine_, parts[0]);
  platform::Component* component = TargetResolver::componentOf(t, type);
  if (!component) fail("\"{}\" has no {}", c.words[1], type.name);
  const platform::FieldInfo* field = type.field(parts[1]);
  if (!field) fail("{} has no field \"{}\"", type.name, parts[1]);
  // Fields of other access can be read with get but are refused here, before the value is looked
  // at.
  if (field->access != platform::FieldAccess::Editor) fail("{} is run-time state and cannot be set", c.words[2]);
  // JSON text; anything that is not JSON is a string (a TARGET for a reference, a bare word).
  Json value = Json::parse(c.words[3], nullptr, false);
  // So 1.5 arrives as a number and true as a boolean, while a bare word such as Car is no JSON and
  // arrives as a string.
  if (value.is_discarded()) value = c.words[3];
  std::string why;
  // The field decides whether the value fits and gives the reason when it does not.
  if (!field->set(*component, value, context_, why)) fail("{}: {}", c.words[2], why);
}

void ScriptDriver::staticField(const Command& c) {
  const std::string& spelled = c.words[1];
  // At least a type and a field; parts after these two go to walk, as in get, but no target is
  // needed because the value belongs to the type.
  const auto parts = dotted(spelled, 2, SIZE_MAX, "Type.field[.sub...]");
  const platform::TypeInfo& type = typeNamed(engine_, parts[0]);
  const platform::StaticFieldInfo* field = type.staticField(parts[1]);
  if (!field) fail("{} has no static field \"{}\"", type.name, parts[1]);
  reply(c, walk(field->get(engine_, context_), parts, 2, spelled));
}

// ---- engine ----

void ScriptDriver::prefs(const Command& c) {
  auto& store = engine_.prefs();
  const std::size_t n = c.words.size();
  if (n == 1) return reply(c, Json(store.entries()));
  if (n == 3 && c.words[1] == "get") {
    const auto& entries = store.entries();
    auto it = entries.find(c.words[2]);
    return reply(c, it == entries.end() ? Json(nullptr) : Json(it->second));
  }
  if (n == 4 && c.words[1] == "set") return store.setInt(c.words[2], parseInt(c.words[3]));
  // Frames save in the background; this waits until the file holds what is stored now.
  if (n == 2 && c.words[1] == "save") return static_cast<void>(store.flushIfChanged());
  fail("usage: prefs | prefs get KEY | prefs set KEY VALUE | prefs save");
}

void ScriptDriver::scene(const Command& c) {
  reply(c, Json{{"name", engine_.scenes().activeName()},
                {"index", engine_.scenes().activeIndex()},
                {"timescale", platform::jsonFloat(static_cast<float>(engine_.time().timeScale()))}});
}

void ScriptDriver::load(const Command& c) {
  // Checked here so that a wrong name becomes an error line. The load is only asked for: frames
  // must run before the scene is open, which waitscene can wait for.
  if (engine_.build().sceneIndex(c.words[1]) < 0) fail("scene \"{}\" is not in the catalogue", c.words[1]);
  engine_.scenes().load(c.words[1]);
}

void ScriptDriver::trigger(const Command& c) {
  // The phase is read before the targets, so nothing is delivered unless all three words are good.
  const platform::TriggerPhase phase = phaseNamed(c.words[1]);
  const Target self = target(c.words[2]);
  const Target other = target(c.words[3]);
  engine_.deliverTrigger(phase, *self.object, *other.object);
}

void ScriptDriver::contact(const Command& c) {
  // Makes one collision and tells it to both objects, each from its own side. With A at (0,0,0), B
  // at (0,0,4) and speed 10, the point is (0,0,2); A sees the normal (0,0,-1) and the velocity
  // (0,0,-10), and B sees both turned round.
  const Target a = target(c.words[1]);
  const Target b = target(c.words[2]);
  // Two spellings can name one object, so the resolved objects are compared and not the words.
  if (a.object == b.object) fail("\"{}\" and \"{}\" are the same object", c.words[1], c.words[2]);
  const double speed = c.words.size() > 3 ? parseNumber(c.words[3]) : 0.0;
  if (speed < 0) fail("\"{}\" is negative; a speed is 0 or more", c.words[3]);
  const platform::Vec3 pa = a.object->transform().position();
  const platform::Vec3 pb = b.object->transform().position();
  // Seen from A, B closes in along the line from B to A (+Z when they are at the same place).
  platform::Vec3 towardA = pa - pb;
  const float length = glm::length(towardA);
  // Below this length a division would give a meaningless or infinite direction, so a fixed unit
  // vector is used.
  towardA = length > 1e-6f ? towardA / length : platform::Vec3(0, 0, 1);
  const platform::Vec3 middle = (pa + pb) * 0.5f;
  // At rest the velocity is an exact zero, and B's view is 0 - v rather than -v: no -0 components
  // in what the game logs.
  const platform::Vec3 velocity = speed > 0 ? towardA * static_cast<float>(speed) : platform::Vec3(0, 0, 0);
  const platform::Vec3 zero(0, 0, 0);
  platform::Collision seenByA{b.object, {{middle, towardA}}, velocity};
  platform::Collision seenByB{a.object, {{middle, zero - towardA}}, zero - velocity};
  // The game's answer to the first contact may destroy B. The reference is asked again before the
  // second delivery, which is left out when B is gone.
  platform::Ref<platform::Object> keepB = b.object;
  engine_.deliverContact(*a.object, seenByA);
  if (platform::Object* ob = keepB.get()) engine_.deliverContact(*ob, seenByB);
}

void ScriptDriver::fill(const Command& c) {
  const std::string& network = c.words[1];
  const std::string& kind = c.words[2];
  const std::string& state = c.words[3];
  // All three words are checked before the simulation is touched, so a misspelt one becomes an
  // error line and changes no setting.
  if (network != "Admob" && network != "Kestrel") fail("unknown ad network \"{}\": expected Admob or Kestrel", network);
  if (kind != "interstitial" && kind != "banner" && kind != "bigbanner" && kind != "rewarded")
    fail("unknown ad kind \"{}\": expected interstitial, banner, bigbanner or rewarded", kind);
  if (state != "on" && state != "off") fail("\"{}\" is not on or off", state);
  engine_.service<platform::AdSimulation>().setFill(network, kind, state == "on");
}

// The same close as the ad window's own button: the full-screen ad drawn on top.
void ScriptDriver::closeAd(const Command& c) {
  const std::vector<platform::AdPanel> ads = platform::adPanels(engine_);
  // Walks from the back, where the panel drawn last and so on top is, and skips those that are not
  // full screen.
  for (auto it = ads.rbegin(); it != ads.rend(); ++it)
    if (it->fullScreen) {
      // An ad on top that cannot be closed fails the command; the search does not go on to one
      // beneath it, which a player could not reach either.
      if (!it->close) fail("the open {} has no close button", it->label);
      const std::string label = it->label;
      it->close();
      return reply(c, label);
    }
  fail("no full-screen ad is open");
}

// Headless runs draw too: the renderer opens a hidden offscreen window the first time.
void ScriptDriver::screenshot(const Command& command) {
  std::string error;
  if (!engine_.service<platform::Renderer>().captureNow(command.words[1], 1, error))
    fail("screenshot could not be taken: {}", error);
  // Where the file went is the tool's choice; the reply says plainly where that was.
  std::error_code ec;
  const std::filesystem::path written = std::filesystem::absolute(command.words[1], ec);
  // When the absolute path cannot be worked out, the name is given as the script wrote it.
  reply(command, ec ? command.words[1] : written.lexically_normal().string());
}

namespace {
// Words the recorded end and the reached one alike so that expect's message can set them side by
// side: a result, "with 42.50 s on the clock at frame 2600".
std::string describe(const LevelRun& run) {
  return fmt::format("{} {} with {:.2f} s on the clock at frame {}", common::levelName(run.scene), run.result,
                     run.seconds, run.endFrame);
}
}  // namespace

// Prepares the driver for a replay's script and must come before its lines are run. The records
// the recording started with are put in place first, then kept up to date at each run's end; an
// earlier listener is removed, so a second call does not record each run twice.
void ScriptDriver::setReplay(const ReplayHeader& header) {
  replay_ = true;
  replayVersion_ = header.version;
  auto& records = engine_.service<common::RunRecords>();
  records.levels = header.records;
  // The rule the replay library keeps: every run that reaches an end is the level's last, and a
  // completed run that was not revived is its best when it beats it.
  runs_.ended.remove(recordsListener_);
  recordsListener_ = runs_.ended.add([&records](const LevelRun& run) {
    // A run that was left changes no record.
    if (run.result != "completed" && run.result != "failed") return;
    common::RunRecords::Level& level = records.levels[run.scene];
    level.lastResult = run.result;
    level.lastSeconds = run.seconds;
    if (run.result == "completed" && !run.revived && common::RunRecords::isNewBest(run.seconds, level.bestSeconds))
      level.bestSeconds = run.seconds;
  });
}

// The end a replay recorded must be the end this run reaches, in the frame just run: the same
// level, the same result, the same time on the clock.
void ScriptDriver::expect(const Command& c) {
  // The wanted end is built as a LevelRun too, so that describe can word both.
  LevelRun wanted;
  wanted.scene = c.words[1];
  wanted.result = c.words[2];
  if (wanted.result != "completed" && wanted.result != "failed")
    fail("\"{}\" is not a result: expected completed or failed", wanted.result);
  wanted.seconds = parseSeconds(c.words[3]);
  // The script gives no frame, so the present one is taken: expect must follow the frame in which
  // the run ended, and one frame later the comparison fails.
  wanted.endFrame = engine_.time().frameCount();
  const LevelRun* got = runs_.lastEnded();
  // The clock may differ by less than 0.005 s: 42.503 matches a recorded 42.50, while 42.51 does
  // not.
  if (got && got->scene == wanted.scene && got->result == wanted.result && got->endFrame == wanted.endFrame &&
      std::fabs(got->seconds - wanted.seconds) < 0.005)
    return reply(c, "reached");
  // Says what happened instead, which is either the end of another kind or at another time, or no
  // ended run at all.
  const std::string now = got ? "this run has " + describe(*got)
                              : fmt::format("no level run has ended in this run (the game is in scene \"{}\")",
                                            engine_.scenes().activeName());
  // The difference in version is named only for a replay whose header holds another one; otherwise
  // the plain message below is used.
  if (replay_ && replayVersion_ != gameVersion())
    fail("this replay was recorded on Torvane {} and no longer reaches the same end on Torvane {}: it recorded {}; {}",
         replayVersion_, gameVersion(), describe(wanted), now);
  fail("the run does not reach the end it recorded: it recorded {}; {}", describe(wanted), now);
}

// Sets quit_, so runLine returns false and run() reads no further line.
void ScriptDriver::quit(const Command&) { quitGame(); }

}  // namespace app
