/*
 * Turns a recorded run into the text of a replay script, and such text back into a header and
 * ghost poses. ReplayFile::write lays the lines out in a fixed order and sums them last;
 * ReplayFile::read checks in stages: first line, format number, checksum, header keys, scene
 * names, poses. The first stage that fails sets `error` and ends the reading. Writer and reader
 * share the prefixes, the word order of the run and ghost lines and the checksum, so a change to
 * one side needs the same change to the other.
 */
#include "app/ReplayFile.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/ScriptParser.h"
#include "platform/scene/BuildSettings.h"

namespace app {

namespace {

constexpr std::string_view checksumPrefix = "# checksum fnv1a64 ";
constexpr std::string_view ghostPrefix = "# ghost ";

// Takes the whole word or nothing. from_chars stops at the first character it cannot use, so "60x"
// would pass as 60 without the test on `end`; a value too big for T comes back as an error in
// `ec`.
template <class T>
bool number(std::string_view word, T& out) {
  const char* last = word.data() + word.size();
  auto [end, ec] = std::from_chars(word.data(), last, out);
  return !word.empty() && ec == std::errc() && end == last;
}

/// The text's lines without their newlines (a carriage return before one is dropped too).
std::vector<std::string_view> linesOf(std::string_view text) {
  // The views point into `text`, which must outlive them; read relies on this to find the offset
  // of the checksum line. Blank lines are kept so that an index stays a line number, but a newline
  // at the very end adds no empty line.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool readRun(const std::vector<std::string>& w, RecordedRun& run) {
  // run SCENE RESULT SECONDS start N end N vehicle N revived 0|1
  if (w.size() != 12 || w[4] != "start" || w[6] != "end" || w[8] != "vehicle" || w[10] != "revived") return false;
  run.scene = w[1];
  run.result = w[2];
  if (run.result != "completed" && run.result != "failed") return false;
  if (!number(w[3], run.seconds) || run.seconds < 0) return false;
  if (!number(w[5], run.startFrame) || !number(w[7], run.endFrame) || run.endFrame < run.startFrame) return false;
  if (!number(w[9], run.vehicle) || run.vehicle < 0) return false;
  if (w[11] != "0" && w[11] != "1") return false;
  run.revived = w[11] == "1";
  return true;
}

bool readPose(std::string_view line, common::GhostPose& pose) {
  const ScriptLine parsed = ScriptParser::parse(line.substr(ghostPrefix.size()));
  const auto& w = parsed.words;
  if (w.size() != 8) return false;
  float v[7];
  if (!number(w[0], pose.time)) return false;
  for (int i = 0; i < 7; ++i)
    if (!number(w[static_cast<std::size_t>(i) + 1], v[i])) return false;
  pose.position = {v[0], v[1], v[2]};
  // write puts the rotation's w first, so v[3] is w: the pose "0.1 0 0.52 -25.3 1 0 0 0" gives
  // time 0.1, position (0, 0.52, -25.3) and w = 1.
  pose.rotation = platform::Quat(v[3], v[4], v[5], v[6]);
  return true;
}

}  // namespace

bool ReplayFile::isReplay(std::string_view firstLine) {
  if (firstLine.starts_with("\xEF\xBB\xBF")) firstLine.remove_prefix(3);
  return firstLine.starts_with(magic);
}

std::string ReplayFile::word(std::string_view text) {
  // A word stays bare unless it is empty, starts like a comment or a quoted word, or holds one of
  // the characters below. So 3 stays 3, Stunt Arena becomes "Stunt Arena", and an empty text
  // becomes a pair of quotes, which keeps its place in the line.
  bool plain = !text.empty() && text.front() != '#' && text.front() != '"';
  for (char c : text)
    if (c == ' ' || c == '\t' || c == '"' || c == '\\' || c == '\n' || c == '\r') plain = false;
  if (plain) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ReplayFile::checksum(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  // The bytes are read as unsigned so that those above 127 do not bring in sign bits, and the
  // product wraps modulo 2^64, which the hash counts on. No bytes at all give the starting value,
  // cbf29ce484222325.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Padded with zeros to 16 digits, because read refuses a checksum line of another length.
  return fmt::format("{:016x}", h);
}

std::string ReplayFile::expectLine(const RecordedRun& run) {
  return fmt::format("expect {} {} {:.2f}", word(run.scene), run.result, run.seconds);
}

std::string ReplayFile::write(const ReplayHeader& h, const std::vector<std::string>& body,
                              const std::vector<common::GhostPose>& ghost) {
  std::string name = common::levelName(h.run.scene);
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  std::string out = fmt::format("{} {}\n", magic, format);
  out += fmt::format("# {} {} with {} on the clock, recorded by Torvane {}.\n", name, h.run.result,
                     common::clockText(h.run.seconds), h.version);
  out += "# Replay it with: torvane --headless --script FILE --data-dir FOLDER (the folder's preferences become the ones below)\n";
  out += fmt::format("# version {}\n", word(h.version));
  out += fmt::format("# seed {}\n", h.seed);
  out += fmt::format("# scene {}\n", word(h.scene));
  out += fmt::format("# fps {}\n", h.fps);
  out += fmt::format("# prefs {}\n", nlohmann::json(h.prefs).dump());
  nlohmann::json records = nlohmann::json::object();
  for (const auto& [scene, level] : h.records) {
    nlohmann::json r = nlohmann::json::object();
    if (level.bestSeconds) r["best"] = *level.bestSeconds;
    if (!level.lastResult.empty()) {
      r["last"] = level.lastResult;
      r["lastSeconds"] = level.lastSeconds;
    }
    records[scene] = r;
  }
  out += fmt::format("# records {}\n", records.dump());
  out += fmt::format("# run {} {} {:.2f} start {} end {} vehicle {} revived {}\n", word(h.run.scene), h.run.result,
                     h.run.seconds, h.run.startFrame, h.run.endFrame, h.run.vehicle, h.run.revived ? 1 : 0);
  for (const std::string& line : body) out += line + "\n";
  out += expectLine(h.run) + "\n";
  for (const common::GhostPose& p : ghost)
    out += fmt::format("{}{} {} {} {} {} {} {} {}\n", ghostPrefix, p.time, p.position.x, p.position.y, p.position.z,
                       p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z);
  // checksum(out) is worked out before anything is appended, so the sum covers the lines so far
  // with their newlines, and not itself.
  out += fmt::format("{}{}\n", checksumPrefix, checksum(out));
  return out;
}

std::optional<Replay> ReplayFile::read(std::string_view text, const platform::BuildSettings& build, std::string& error) {
  // Dropped before anything is summed: write puts no such mark there, so with it the sum would not
  // match.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::vector<std::string_view> lines = linesOf(text);
  if (lines.empty() || !isReplay(lines.front())) {
    error = "it does not start with \"" + std::string(magic) + "\"";
    return std::nullopt;
  }
  int version = 0;
  const std::string_view formatWord = lines.front().substr(magic.size());
  if (!formatWord.starts_with(" ") || !number(formatWord.substr(1), version)) {
    error = "its first line does not name a format number";
    return std::nullopt;
  }
  if (version != format) {
    error = fmt::format("it is in replay format {}, and this game reads format {}", version, format);
    return std::nullopt;
  }

  // The checksum line is the last line; everything before it is what it sums.
  const std::string_view last = lines.back();
  // The length test catches a file cut inside the sixteen digits. A blank line added at the end
  // fails here too, as lines.back() is then empty.
  if (!last.starts_with(checksumPrefix) || last.size() != checksumPrefix.size() + 16) {
    error = "it is cut short: its last line is not its checksum (was the file truncated?)";
    return std::nullopt;
  }
  // Both pointers lie in the same text, so their difference is the length of all that stands
  // before the last line.
  const std::size_t summed = static_cast<std::size_t>(last.data() - text.data());
  if (std::string(last.substr(checksumPrefix.size())) != checksum(text.substr(0, summed))) {
    error = "it has been changed since it was recorded: its checksum does not match";
    return std::nullopt;
  }

  Replay replay;
  replay.text = std::string(text);
  ReplayHeader& h = replay.header;
  std::set<std::string> seen;
  std::size_t i = 1;
  // Stops at the first line that is not a comment and leaves `i` there for the ghost loop. The
  // bound `i + 1` keeps the checksum line out.
  for (; i + 1 < lines.size() && lines[i].starts_with("#"); ++i) {
    // "# KEY VALUE...": the key is the first word; the prefs' JSON is not split into words.
    const std::string_view rest = lines[i].substr(1);
    const std::size_t from = rest.find_first_not_of(" \t");
    if (from == std::string_view::npos) continue;
    // When the key ends the line, find_first_of gives npos and substr clips the huge length to
    // what is there.
    const std::string key(rest.substr(from, rest.find_first_of(" \t", from) - from));
    static const std::set<std::string> keys{"version", "seed", "scene", "fps", "prefs", "records", "run"};
    if (!keys.count(key)) continue;  // a line for people
    const bool jsonValue = key == "prefs" || key == "records";
    // For the JSON keys only the key itself goes to the parser, which would apply the script's
    // rules to the JSON's quotes and spaces.
    const ScriptLine parsed = ScriptParser::parse(jsonValue ? std::string_view(key) : rest);
    const std::vector<std::string>& w = parsed.words;
    if (!seen.insert(key).second) {
      error = fmt::format("its header has two \"{}\" lines", key);
      return std::nullopt;
    }
    // The usual shape is a key and one value; prefs, records and run set `ok` anew by their own
    // rules.
    bool ok = !parsed.error && w.size() == 2;
    if (key == "version") {
      h.version = w[1];
    } else if (key == "seed") {
      ok = ok && number(w[1], h.seed);
    } else if (key == "scene") {
      h.scene = w[1];
    } else if (key == "fps") {
      // Zero must not get through: ReplayWatch divides by this to get the length of a frame.
      ok = ok && number(w[1], h.fps) && h.fps >= 1 && h.fps <= 1000;
    } else if (key == "prefs") {
      // The JSON may hold spaces; take the rest of the line as it stands.
      const std::string_view json = rest.substr(rest.find("prefs") + 5);
      // With exceptions off, bad JSON gives a discarded value, which is no object and so ends as a
      // malformed line.
      const nlohmann::json value = nlohmann::json::parse(json, nullptr, false);
      ok = value.is_object();
      if (ok)
        for (const auto& [k, v] : value.items()) {
          // The range is tested in 64 bits before the cut to int: 3000000000 is refused, and so is
          // 1.5.
          if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX) ok = false;
          else h.prefs[k] = v.get<int>();
        }
    } else if (key == "records") {
      const nlohmann::json value = nlohmann::json::parse(rest.substr(rest.find("records") + 7), nullptr, false);
      ok = value.is_object();
      if (ok)
        for (const auto& [scene, r] : value.items()) {
          common::RunRecords::Level level;
          ok = ok && r.is_object();
          if (!ok) break;
          // Both members may be missing, but a "last" without a numeric "lastSeconds" makes the
          // line malformed.
          if (auto b = r.find("best"); b != r.end()) {
            ok = ok && b->is_number();
            if (ok) level.bestSeconds = b->get<double>();
          }
          if (auto l = r.find("last"); l != r.end()) {
            auto ls = r.find("lastSeconds");
            ok = ok && l->is_string() && ls != r.end() && ls->is_number();
            if (ok) {
              level.lastResult = l->get<std::string>();
              level.lastSeconds = ls->get<double>();
            }
          }
          h.records[scene] = level;
        }
    } else if (key == "run") {
      ok = readRun(w, h.run);
    }
    if (!ok) {
      error = fmt::format("its header's \"{}\" line is malformed", key);
      return std::nullopt;
    }
  }
  for (const char* key : {"version", "seed", "scene", "fps", "prefs", "records", "run"})
    if (!seen.count(key)) {
      error = fmt::format("its header has no \"{}\" line", key);
      return std::nullopt;
    }
  if (build.sceneIndex(h.scene) < 0) {
    error = fmt::format("it starts in scene \"{}\", which this game does not have", h.scene);
    return std::nullopt;
  }
  if (build.sceneIndex(h.run.scene) < 0) {
    error = fmt::format("it records a run of scene \"{}\", which this game does not have", h.run.scene);
    return std::nullopt;
  }
  // Goes on from where the header ended; commands and other comments are passed over. `i + 1` in
  // the message counts lines from 1, as an editor does.
  for (; i + 1 < lines.size(); ++i) {
    if (!lines[i].starts_with(ghostPrefix)) continue;
    common::GhostPose pose;
    if (!readPose(lines[i], pose)) {
      error = fmt::format("its line {} is a malformed ghost pose", i + 1);
      return std::nullopt;
    }
    replay.ghost.push_back(pose);
  }
  return replay;
}

std::optional<Replay> ReplayFile::load(const std::filesystem::path& file, const platform::BuildSettings& build,
                                       std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "it cannot be read";
    return std::nullopt;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    error = "it cannot be read";
    return std::nullopt;
  }
  return read(bytes, build, error);
}

}  // namespace app
