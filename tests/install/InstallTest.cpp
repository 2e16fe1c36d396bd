// The game as a Linux user installs it: `cmake --install` of this build folder into a temporary
// prefix and the Debian package that CPack makes from the same rules. The installed program plays a
// level headless with the source tree out of its reach, finds its content only beside itself, and
// ships a desktop entry, AppStream metainfo, icons and licences that the standard validators accept.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/FileHelpers.h"
#include "platform/TempDir.h"

namespace install::tests {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Icons, desktop entry, metainfo and the launchable tag are looked up under this id. The Debian
// test spells the same id out in its literal paths, so a change here has to be made there too.
const std::string appId = "com.quillmarsh.torvane";
const std::vector<int> iconSizes{16, 22, 24, 32, 48, 64, 128, 256, 512};

// The status stays -1 when the shell could not be started or did not exit normally, so a
// comparison with 0 fails in those cases as well.
struct Outcome {
  int status = -1;
  std::string out;  // standard output and standard error together
};

// Single quotes keep spaces and dollar signs in a path from being read by the shell. The path
// itself must hold no single quote, since that would end the quoting early.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs the command through the system shell and waits for its end. The appended redirection
// belongs to the last command of a list or pipeline, and so does the exit status of a pipeline.
Outcome shell(const std::string& command) {
  Outcome r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  // Reads until fread returns 0, so the child cannot stall on a full pipe before pclose waits for
  // it. Appending by count keeps zero bytes and a short last block exact.
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
  const int raw = ::pclose(p);
  // pclose gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512, and
  // WEXITSTATUS turns it back into 2.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// Collects the lines that parse as JSON, in their order, and drops the rest. Text after the last
// newline is ignored: "{}\nhello\n{" gives one value, the empty object.
std::vector<json> jsonLines(const std::string& text) {
  std::vector<json> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    // The false argument turns parse exceptions off, so a plain text line comes back as a
    // discarded value and does not end the test.
    json j = json::parse(text.substr(start, end - start), nullptr, false);
    if (!j.is_discarded()) lines.push_back(std::move(j));
  }
  return lines;
}

// The text must equal the whole log message, not a part of it. The is_object check comes first
// because value() throws on a bare number or array, which is valid JSON too.
bool logged(const std::vector<json>& lines, const std::string& text) {
  for (const json& l : lines)
    if (l.is_object() && l.value("log", "") == text) return true;
  return false;
}

// Needs no object check, since contains() is simply false for other kinds of JSON value.
std::vector<json> errors(const std::vector<json>& lines) {
  std::vector<json> out;
  for (const json& l : lines)
    if (l.contains("error")) out.push_back(l);
  return out;
}

/// Width and height from a PNG's header; zeros for anything that is not a PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const fs::path& file) {
  const std::string bytes = platform::tests::readFile(file);
  // The signature takes 8 bytes and the chunk length 4, so the chunk name sits at 12, width at 16
  // and height at 20. That makes 24 bytes the least that can be read; a missing file reads as
  // empty and stops here.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // PNG stores the highest byte first: 0, 0, 1, 0 becomes 256. Without the cast a signed char
    // would spoil the 128 pixel icon, whose last byte 0x80 would extend to 0xFFFFFF80.
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

// Opens level 1 from the menu (consent answered), closes the briefing, waits out the first level
// start's tutorial and holds the throttle all the way to the flag.
const char* levelOne = R"(call @ConsentScript ConsentScript.No
load 1
waitscene 1
frames 2
press Canvas/briefPanel/OK
wait 10
get @GameManagerScript GameManagerScript.Vehicle
hold throttle 1
wait 50
get @GameManagerScript GameManagerScript.Vehicle
scene
)";

/// A prefix that this build folder was installed into with `cmake --install`.
class InstalledGame : public ::testing::Test {
protected:
  // Runs before each test, so a test may move or change its installed files without touching the
  // next one. A failed assertion here keeps the test body from running.
  void SetUp() override {
    const Outcome r = shell(std::string("'" CMAKE_COMMAND "' --install '" TORVANE_BUILD_DIR "' --prefix ") + quoted(usr));
    ASSERT_EQ(r.status, 0) << r.out;
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // on disk before a program reads it.
    std::ofstream(dir / "level1.script") << levelOne;
  }

  /// Runs the installed program with `arguments`, its data folder in the temporary folder.
  Outcome torvane(const std::string& arguments, const std::string& wrapper = "") const {
    return shell(wrapper + quoted(usr / "bin" / "torvane") + " --data-dir " + quoted(dir / "data") + " " + arguments);
  }

  platform::tests::TempDir dir;
  // Must stay declared after dir, from which it is initialized. The extra root level gives the
  // AppStream validator a folder that looks like the root of a system, with usr inside.
  const fs::path usr = dir / "root" / "usr";
};

TEST_F(InstalledGame, LaysOutTheProgramContentDesktopEntryMetainfoIconsAndLicences) {
  const fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  // Masking and comparing with the full mask asks for all three bits: 0755 passes, while 0744
  // leaves 0100 and fails.
  EXPECT_EQ(fs::status(usr / "bin" / "torvane").permissions() & exec, exec);
  for (const char* file : {"build.json", "scenes/NewMainMenu.json", "scenes/1.json", "prefabs/LevelBase.json",
                           "fonts/DejaVuSans.ttf", "fonts/DejaVuSans-LICENSE.txt", "sounds/engine.wav", "textures/RadarBG.png"})
    EXPECT_TRUE(fs::is_regular_file(usr / "share" / "torvane" / file)) << file;
  EXPECT_TRUE(fs::is_regular_file(usr / "share" / "applications" / (appId + ".desktop")));
  EXPECT_TRUE(fs::is_regular_file(usr / "share" / "metainfo" / (appId + ".metainfo.xml")));
  for (int size : iconSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    // A missing or damaged icon reports 0 by 0, so it fails the two size checks below without a
    // separate test for the file.
    const auto [w, h] = pngSize(usr / "share" / "icons" / "hicolor" / folder / "apps" / (appId + ".png"));
    EXPECT_EQ(w, static_cast<std::uint32_t>(size)) << folder;
    EXPECT_EQ(h, static_cast<std::uint32_t>(size)) << folder;
  }
  const std::string svg = platform::tests::readFile(usr / "share" / "icons" / "hicolor" / "scalable" / "apps" / (appId + ".svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  const fs::path doc = usr / "share" / "doc" / "torvane";
  EXPECT_NE(platform::tests::readFile(doc / "LICENSE").find("MIT License"), std::string::npos);
  EXPECT_NE(platform::tests::readFile(doc / "DejaVuSans-LICENSE.txt").find("Bitstream"), std::string::npos);
  const std::string copyright = platform::tests::readFile(doc / "copyright");
  EXPECT_NE(copyright.find("License: Expat"), std::string::npos) << copyright;
  EXPECT_NE(copyright.find("Files: content/fonts/DejaVuSans.ttf"), std::string::npos) << copyright;
  // The status seen here would be that of head, so the test compares the text. head keeps the
  // newline, hence the one in the expected line.
  const Outcome changelog = shell("gzip -dc " + quoted(doc / "changelog.gz") + " | head -1");
  EXPECT_EQ(changelog.out, "torvane (" TORVANE_VERSION ") unstable; urgency=medium\n");

  const Outcome version = torvane("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "torvane " TORVANE_VERSION "\n");
}

TEST_F(InstalledGame, TheManualPageIsOfThisVersionAndNamesEveryOption) {
  const Outcome page = shell("gzip -dc " + quoted(usr / "share" / "man" / "man6" / "torvane.6.gz"));
  ASSERT_EQ(page.status, 0) << page.out;
  // Manual pages write a literal hyphen as a backslash and a hyphen. Undoing that turns
  // \-\-data\-dir into --data-dir, the form in which the help text is searched for below.
  std::string text = std::regex_replace(page.out, std::regex(R"(\\-)"), "-");
  EXPECT_NE(text.find("\"torvane " TORVANE_VERSION "\""), std::string::npos) << "the page's header names another version";
  const Outcome help = torvane("--help");
  ASSERT_EQ(help.status, 0) << help.out;
  int options = 0;
  // The first group demands the start, a space or a comma before the dashes, and the second holds
  // the option alone: "-h, --help" gives "--help".
  const std::regex option(R"((^|[ ,])(--[a-z][a-z-]*))");
  for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option); it != std::sregex_iterator(); ++it) {
    ++options;
    EXPECT_NE(text.find((*it)[2].str()), std::string::npos) << (*it)[2] << " is missing from the manual page";
  }
  // Without a lower bound, a help text in which the pattern finds nothing would pass, as the loop
  // would check nothing. Repeated mentions of an option are counted again.
  EXPECT_GE(options, 11) << help.out;
}

TEST_F(InstalledGame, TheDesktopEntryAndMetainfoPassTheValidatorsAndAgreeWithWhatIsInstalled) {
  const fs::path desktop = usr / "share" / "applications" / (appId + ".desktop");
  const Outcome entry = shell("desktop-file-validate " + quoted(desktop));
  EXPECT_EQ(entry.status, 0) << entry.out;
  EXPECT_EQ(entry.out, "") << "hints and warnings count too";
  // With --no-net the result does not depend on the network.
  const Outcome meta = shell("appstreamcli validate --no-net --strict " + quoted(usr / "share" / "metainfo" / (appId + ".metainfo.xml")));
  EXPECT_EQ(meta.status, 0) << meta.out;
  // The tree as a software centre reads it: metainfo, desktop entry and icon found together.
  const Outcome tree = shell("appstreamcli validate-tree --no-net " + quoted(dir / "root"));
  EXPECT_EQ(tree.status, 0) << tree.out;

  const std::string entryText = platform::tests::readFile(desktop);
  std::smatch m;
  // The match ends at a space or newline, so "Exec=torvane %U" would give "torvane". The match
  // object points into the searched string, which is why both texts are kept in named variables.
  ASSERT_TRUE(std::regex_search(entryText, m, std::regex("\nExec=([^ \n]+)")));
  EXPECT_TRUE(fs::is_regular_file(usr / "bin" / m[1].str())) << "Exec names " << m[1];
  EXPECT_NE(entryText.find("\nIcon=" + appId + "\n"), std::string::npos);
  const std::string metaText = platform::tests::readFile(usr / "share" / "metainfo" / (appId + ".metainfo.xml"));
  EXPECT_NE(metaText.find("<launchable type=\"desktop-id\">" + appId + ".desktop</launchable>"), std::string::npos);
  // The newest release listed is this build's version.
  ASSERT_TRUE(std::regex_search(metaText, m, std::regex("<release version=\"([^\"]+)\"")));
  EXPECT_EQ(m[1].str(), TORVANE_VERSION);
}

TEST_F(InstalledGame, PlaysALevelHeadlessWithTheSourceTreeOutOfReach) {
  // Tries the same unshare options on a harmless command first. Mapping to root inside a new user
  // namespace is what lets an ordinary user mount there.
  if (shell("unshare --map-root-user --mount true").status != 0)
    GTEST_SKIP() << "this machine allows no mount namespace to hide the source tree in";
  // In a mount namespace of its own the source tree (and the build folder, wherever it is) is an
  // empty folder: whatever the program finds, it finds beside its installed self.
  // The build folder first: it may sit inside the source tree, and then the second mount covers both.
  std::string hide = "mount -t tmpfs none '" TORVANE_BUILD_DIR "' && mount -t tmpfs none '" TORVANE_SOURCE_DIR "' && ";
  // Proves that the source content is really hidden. If a mount or this check fails, the chain
  // stops before the program starts and the status assertion below reports it.
  hide += "test ! -e '" TORVANE_SOURCE_DIR "/content/build.json' && exec ";
  // The double quotes hand the whole chain to the inner sh, and the single quotes within them
  // protect the paths there. The inner redirection drops the program's own standard error, leaving
  // standard output for the JSON lines. The mounts vanish with the namespace.
  const std::string command = "unshare --map-root-user --mount sh -c \"" + hide + quoted(usr / "bin" / "torvane") +
                              " --headless --data-dir " + quoted(dir / "data") + " --script " +
                              quoted(dir / "level1.script") + " 2>/dev/null\"";
  const Outcome r = shell(command);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<json> lines = jsonLines(r.out);
  // The message is built on failure alone, so front() is not reached while the list is empty.
  EXPECT_TRUE(errors(lines).empty()) << errors(lines).front().dump();
  ASSERT_FALSE(lines.empty()) << r.out;
  EXPECT_EQ(lines.front(), json::parse(R"({"scene": "NewMainMenu", "index": 0, "frame": 0, "time": 0.0, "real": 0.0})"));
  // The message shows at most the last 2000 characters: output of 5000 is printed from 3000 on,
  // shorter output in full.
  EXPECT_TRUE(logged(lines, "UiComplete")) << "level 1 was not won: " << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
  // The script asks for the vehicle before and after the throttle is held, so two replies are due.
  // Index 2 of a position is z, and the count is asserted before both entries are read.
  std::vector<double> z;
  for (const json& l : lines)
    if (l.value("reply", "") == "get") z.push_back(l["value"]["position"][2].get<double>());
  ASSERT_EQ(z.size(), 2u) << r.out;
  EXPECT_GT(z[1] - z[0], 100.0) << "the car drove from the start to the flag";
}

TEST_F(InstalledGame, WithoutItsContentItSaysWhereItLookedAndTheContentOptionWins) {
  const fs::path moved = dir / "moved-content";
  // Both paths lie in the same temporary folder, so a rename is enough, and the same content can
  // serve the second run from its new place.
  fs::rename(usr / "share" / "torvane", moved);
  const Outcome lost = torvane("--headless --script " + quoted(dir / "level1.script"));
  EXPECT_EQ(lost.status, 2) << lost.out;
  EXPECT_NE(lost.out.find((usr / "share" / "torvane").string()), std::string::npos) << lost.out;
  EXPECT_NE(lost.out.find("--content"), std::string::npos) << lost.out;
  EXPECT_EQ(lost.out.find("\"scene\""), std::string::npos) << "no scene may open from anywhere else: " << lost.out;

  std::ofstream(dir / "menu.script") << "frames 2\nscene\n";
  const Outcome found = torvane("--headless --content " + quoted(moved) + " --script " + quoted(dir / "menu.script") + " 2>/dev/null");
  EXPECT_EQ(found.status, 0) << found.out;
  EXPECT_NE(found.out.find(R"("reply":"scene","line":2,"value":{"index":0,"name":"NewMainMenu")"), std::string::npos) << found.out;
}

TEST(DebianPackage, DeclaresItsDependenciesAndHoldsAGameThatPlaysFromItsFiles) {
  platform::tests::TempDir dir;
  const Outcome pack = shell("cd " + quoted(dir.path()) + " && '" CPACK_COMMAND "' --config '" TORVANE_BUILD_DIR
                         "/CPackConfig.cmake' -G DEB -B " + quoted(dir / "out"));
  ASSERT_EQ(pack.status, 0) << pack.out;
  const std::string arch = shell("dpkg --print-architecture").out;
  // dpkg ends its answer with a newline, which is cut off before it enters the file name:
  // "amd64\n" becomes "amd64".
  const fs::path deb = dir / "out" / ("torvane_" TORVANE_VERSION "_" + arch.substr(0, arch.find('\n')) + ".deb");
  ASSERT_TRUE(fs::is_regular_file(deb)) << pack.out;

  auto field = [&](const std::string& name) {
    const Outcome r = shell("dpkg-deb --field " + quoted(deb) + " " + name);
    // Strips the trailing newlines. For an empty answer find_last_not_of gives npos, and npos + 1
    // wraps to 0, so the result is an empty string.
    return r.out.substr(0, r.out.find_last_not_of('\n') + 1);
  };
  EXPECT_EQ(field("Package"), "torvane");
  EXPECT_EQ(field("Version"), TORVANE_VERSION);
  EXPECT_EQ(field("Section"), "games");
  const std::string depends = field("Depends");
  // The linked libraries come from dpkg-shlibdeps; OpenGL and Mesa's drivers, loaded at run time, are named by hand.
  for (const char* package : {"libc6", "libstdc++6", "libsdl2-2.0-0", "libbullet", "libepoxy0", "libgl1",
                              "libegl1", "libgl1-mesa-dri"})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " missing from Depends: " << depends;

  const fs::path root = dir / "root";
  // Extracts the files without installing the package, so no root rights are needed and the system
  // stays as it was.
  const Outcome unpack = shell("dpkg-deb -x " + quoted(deb) + " " + quoted(root));
  ASSERT_EQ(unpack.status, 0) << unpack.out;
  for (const char* file : {"usr/bin/torvane", "usr/share/torvane/build.json", "usr/share/doc/torvane/copyright",
                           "usr/share/applications/com.quillmarsh.torvane.desktop",
                           "usr/share/metainfo/com.quillmarsh.torvane.metainfo.xml",
                           "usr/share/icons/hicolor/64x64/apps/com.quillmarsh.torvane.png",
                           "usr/share/icons/hicolor/scalable/apps/com.quillmarsh.torvane.svg"})
    EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
  const Outcome tree = shell("appstreamcli validate-tree --no-net " + quoted(root));
  EXPECT_EQ(tree.status, 0) << tree.out;

  // The unpacked program finds the unpacked content beside it and opens level 1.
  std::ofstream(dir / "level.script") << "call @ConsentScript ConsentScript.No\nload 1\nwaitscene 1\nframes 10\nscene\n";
  const Outcome play = shell(quoted(root / "usr" / "bin" / "torvane") + " --headless --data-dir " + quoted(dir / "data") +
                         " --script " + quoted(dir / "level.script") + " 2>/dev/null");
  EXPECT_EQ(play.status, 0) << play.out;
  // The scene command is the fifth line of the script, and its reply has to name level 1 and not
  // the menu.
  EXPECT_NE(play.out.find(R"("reply":"scene","line":5,"value":{"index":1,"name":"1")"), std::string::npos) << play.out;
}

}  // namespace
}  // namespace install::tests
