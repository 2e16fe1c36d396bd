// Screen capture to PNG files in the player's data folder. The renderer of a run that draws hands
// this service a source of frames; a headless run has none, so a capture there fails with a log line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

/// A platform service (`engine.service<ScreenCapture>()`), made on first use and kept by the engine.
class ScreenCapture {
public:
  /// One drawn frame: `width` x `height` RGBA pixels, rows from the top.
  struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
  };
  /// Reads the frame on screen now; nothing when there is none to read.
  using FrameSource = std::function<std::optional<Frame>()>;

  explicit ScreenCapture(Engine& engine);

  /// Installs (or, with an empty function, removes) the source of frames; the renderer does this.
  void setFrameSource(FrameSource source) { source_ = std::move(source); }
  bool hasFrameSource() const { return static_cast<bool>(source_); }

  /// True for a plain PNG file name: no folder part, not empty, ending in ".png".
  static bool acceptableName(std::string_view fileName);

  /// Writes the frame on screen, each pixel enlarged `scale` times (less than 1 counts as 1), to
  /// `fileName` in the data folder (mode 0600), replacing an older file. False with a log line when the name is
  /// not a plain file name, there is no screen (headless), the frame is unusable or the file cannot
  /// be written.
  bool captureScreenshot(const std::string& fileName, int scale);

  /// Writes `bytes` to `file` through a fresh temporary file of mode 0600 and a rename; the reason
  /// when it cannot.
  static std::optional<std::string> writeOwnerOnly(const std::filesystem::path& file, std::string_view bytes);

private:
  Engine& engine_;
  FrameSource source_;
};

}  // namespace platform
