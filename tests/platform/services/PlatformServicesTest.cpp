// The platform services of the front end: the URL opener, the screen capture and the asynchronous
// scene load that reads a scene's file off the main thread.
#include <fstream>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/EngineHarness.h"
#include "platform/FileHelpers.h"
#include "platform/render/ScreenCapture.h"
#include "platform/scene/AsyncSceneLoader.h"
#include "platform/services/UrlOpener.h"

namespace platform::tests {
namespace {

TEST(UrlOpener, AcceptsOnlyHttpsAddressesWithAHost) {
  struct Case {
    const char* url;
    bool ok;
  };
  for (const Case& c : std::vector<Case>{{"https://play.google.com/store/apps/details?id=com.quillmarsh.torvane", true},
                                         {"https://a.b/x;y&$(z)", true},
                                         {"http://play.google.com/", false},
                                         {"file:///etc/passwd", false},
                                         {"https://", false},
                                         {"https:///path", false},
                                         {"https://a b", false},
                                         {"https://a\nb", false},
                                         {"-https://a", false},
                                         {"javascript:alert(1)", false}})
    EXPECT_EQ(UrlOpener::acceptable(c.url), c.ok) << c.url;
}

// Without the system browser, open() still returns true for a good address and passes it to the
// urlOpened signal. A refused address must give false, no signal and a log line, so the list ends
// with one entry after two calls.
TEST(UrlOpener, HeadlessOnlyReportsTheAddressAndRefusalsAreLogged) {
  EngineHarness h;
  std::vector<std::string> opened;
  h.engine().signals().urlOpened.add([&](const std::string& url) { opened.push_back(url); });
  auto& opener = h.engine().urls();
  EXPECT_FALSE(opener.usesSystemBrowser());
  EXPECT_TRUE(opener.open("https://quillmarsh.com/torvane/privacy"));
  EXPECT_FALSE(opener.open("ftp://quillmarsh.com/"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://quillmarsh.com/torvane/privacy"});
  EXPECT_TRUE(h.logged({"Address \"ftp://quillmarsh.com/\" not opened"}));
}

// A small shell script plays the browser: it writes its argument count and first argument to
// seen.txt, so "1|" plus the unchanged address proves that nothing was split, expanded or added on
// the way.
TEST(UrlOpener, TheBrowserGetsTheAddressAsItsOneArgumentWithoutAShell) {
  EngineHarness h;
  const auto program = h.dir() / "browser";
  const auto seen = h.dir() / "seen.txt";
  // The stream is a temporary, so the script is flushed and closed by the end of this statement.
  // That has to happen before it is run, since Linux refuses to execute a file still open for
  // writing.
  std::ofstream(program) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << "'\n";
  ::chmod(program.c_str(), 0700);
  auto& opener = h.engine().urls();
  opener.setUseSystemBrowser(true);
  opener.setBrowserProgram(program.string());
  // A shell would end the command at ";", turn ${IFS} into a blank and so run "touch pwned", then
  // replace $(id) with that command's output.
  const std::string url = "https://a.example/x;touch${IFS}pwned&y=$(id)";
  ASSERT_TRUE(opener.open(url));
  // The browser is a separate process, so seen.txt may be absent or half written until it has been
  // waited for.
  opener.waitForBrowsers();
  EXPECT_EQ(readFile(seen), "1|" + url);
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// A failed start has to come back from open() itself as false, not just turn up later. The program
// path lies in the harness's own folder, where nothing of that name was created.
TEST(UrlOpener, ABrowserThatCannotStartIsLogged) {
  EngineHarness h;
  auto& opener = h.engine().urls();
  opener.setUseSystemBrowser(true);
  opener.setBrowserProgram((h.dir() / "no-such-browser").string());
  EXPECT_FALSE(opener.open("https://a.example/"));
  EXPECT_TRUE(h.logged({"not opened", "could not be started"}));
}

// A frame is width, height and then four bytes a pixel (red, green, blue, alpha), row by row: 2 x
// 2 x 4 = 16 bytes.
ScreenCapture::Frame checker() {
  // 2 x 2: red, green / blue, white.
  return {2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
}

TEST(ScreenCapture, WritesAScaledPngIntoTheDataFolder) {
  EngineHarness h;
  auto& capture = h.engine().service<ScreenCapture>();
  capture.setFrameSource([] { return std::optional<ScreenCapture::Frame>(checker()); });
  ASSERT_TRUE(capture.captureScreenshot("Shot.png", 3));
  const std::string png = readFile(h.engine().dataDir() / "Shot.png");
  // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type (8 bytes), width
  // (4) and height (4). The reads below therefore need 24 bytes.
  ASSERT_GE(png.size(), 24u);
  // Byte 0 of the signature is not a letter, so the name starts at byte 1.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // PNG stores numbers with the high byte first: 00 00 00 06 reads as 6. The cast to unsigned char
  // comes first because a plain char may be signed, and a byte of 0x80 or more would then fill the
  // upper bits with ones.
  auto be32 = [&](std::size_t at) {
    return (unsigned(static_cast<unsigned char>(png[at])) << 24) | (unsigned(static_cast<unsigned char>(png[at + 1])) << 16) |
           (unsigned(static_cast<unsigned char>(png[at + 2])) << 8) | unsigned(static_cast<unsigned char>(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 6u) << "width 2 x 3";
  EXPECT_EQ(be32(20), 6u) << "height 2 x 3";
}

TEST(ScreenCapture, RefusesNamesWithFoldersAndFailsWithoutAScreen) {
  EngineHarness h;
  auto& capture = h.engine().service<ScreenCapture>();
  // The name is a good one; the call fails because no frame source has been set yet. The name
  // checks below need a working source, or they would fail for this reason instead.
  EXPECT_FALSE(capture.captureScreenshot("Screenshot1.png", 1));
  EXPECT_TRUE(h.logged({"Screenshot Screenshot1.png not taken: this run has no screen to capture"}));
  capture.setFrameSource([] { return std::optional<ScreenCapture::Frame>(checker()); });
  for (const char* name : {"../Shot.png", "/tmp/Shot.png", "a/b.png", ".png", "Shot.txt", ""})
    EXPECT_FALSE(capture.captureScreenshot(name, 1)) << name;
  // "../Shot.png" taken relative to the data folder would have landed here.
  EXPECT_FALSE(std::filesystem::exists(h.engine().dataDir().parent_path() / "Shot.png"));
  // A 3 x 3 frame needs 3 x 3 x 4 = 36 bytes and this one brings 3, so encoding it would read past
  // the end.
  capture.setFrameSource([] { return std::optional<ScreenCapture::Frame>(ScreenCapture::Frame{3, 3, {1, 2, 3}}); });
  EXPECT_FALSE(capture.captureScreenshot("Torn.png", 1));
  EXPECT_TRUE(h.logged({"Torn.png", "unusable"}));
}

struct FileScenes {
  EngineHarness h;
  // Static because it runs while h is still being constructed: the scene files must be on disk and
  // the settings filled in before the engine starts.
  static BuildSettings build(const std::filesystem::path& content) {
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "Menu.json") << R"({"objects": [{"id": 1, "name": "MenuRoot"}]})";
    std::ofstream(content / "scenes" / "7.json") << R"({"objects": [{"id": 1, "name": "Before"}]})";
    BuildSettings b;
    b.contentDir = content;
    b.scenes = {{"Menu", content / "scenes" / "Menu.json", std::nullopt}, {"7", content / "scenes" / "7.json", std::nullopt}};
    return b;
  }
  // The content folder belongs to the caller and must outlive this object, so the tests declare
  // their TempDir first.
  explicit FileScenes(const std::filesystem::path& content) : h(60, build(content)) {}
};

// Progress stops at 0.9 once the file is read, and activate() moves it to 1.0. The scene itself
// changes in the frames that follow, not inside activate().
TEST(AsyncSceneLoad, ReadsAheadAndOpensWhatItReadWhenActivated) {
  TempDir content;
  FileScenes w(content.path());
  ASSERT_TRUE(w.h.engine().openFirstScene("Menu"));
  auto op = w.h.engine().readAhead().loadAsync("7");
  ASSERT_TRUE(op);
  op->waitUntilReady();
  EXPECT_TRUE(op->isReady());
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  // The file changes after it was read: the load opens the version read ahead of time.
  std::ofstream(content.path() / "scenes" / "7.json") << R"({"objects": [{"id": 1, "name": "After"}]})";
  w.h.frames();
  EXPECT_EQ(w.h.engine().scenes().activeName(), "Menu") << "nothing opens before activation";
  op->activate();
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  w.h.frames();
  EXPECT_EQ(w.h.engine().scenes().activeName(), "7");
  EXPECT_NE(w.h.engine().findByName("Before"), nullptr);
  EXPECT_EQ(w.h.engine().findByName("MenuRoot"), nullptr);
  op->activate();  // once only
  w.h.frames();
  // The file on disk now says "After", so a second activation that loaded again would have
  // replaced this object.
  EXPECT_NE(w.h.engine().findByName("Before"), nullptr);

  // The preloaded document was used once: a later load reads the file again.
  ASSERT_TRUE(w.h.engine().scenes().load("7"));
  w.h.frames();
  EXPECT_NE(w.h.engine().findByName("After"), nullptr);
}

TEST(AsyncSceneLoad, ANameOutsideTheCatalogueIsRefusedAndABrokenFileLeftToTheLoad) {
  TempDir content;
  FileScenes w(content.path());
  ASSERT_TRUE(w.h.engine().openFirstScene("Menu"));
  EXPECT_EQ(w.h.engine().readAhead().loadAsync("../7"), nullptr);
  EXPECT_TRUE(w.h.logged({"Scene \"../7\" is not in the build catalogue; the load is refused"}));

  // The file is cut short before the read starts. waitUntilReady() must still return, and the
  // fault is reported by the load that activation starts.
  std::ofstream(content.path() / "scenes" / "7.json") << R"({"objects": [)";
  auto op = w.h.engine().readAhead().loadAsync("7");
  ASSERT_TRUE(op);
  op->waitUntilReady();
  op->activate();
  w.h.frames();
  EXPECT_EQ(w.h.engine().scenes().activeName(), "Menu") << "the game stays on the scene it had";
  EXPECT_TRUE(w.h.logged({"scenes/7.json", "not valid JSON"}));
}

TEST(AsyncSceneLoad, AnOperationDroppedBeforeActivationOpensNothing) {
  TempDir content;
  FileScenes w(content.path());
  ASSERT_TRUE(w.h.engine().openFirstScene("Menu"));
  // Drops the operation at once, possibly while the file is still being read; the three frames
  // give a late result time to show up.
  w.h.engine().readAhead().loadAsync("7").reset();
  w.h.frames(3);
  EXPECT_EQ(w.h.engine().scenes().activeName(), "Menu");
}

}  // namespace
}  // namespace platform::tests
