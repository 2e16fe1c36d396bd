/*
 * Turns the frame now on screen into a PNG file in the engine's data folder. A capture runs as a
 * chain of checks and steps: name, frame, scale, enlargement, encoding in memory, then the file
 * write. The first one that fails logs its reason and returns false. Nothing touches the disk
 * until the whole PNG is encoded, so an earlier failure leaves an existing picture of that name as
 * it was.
 */
#include "platform/render/ScreenCapture.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/FileDescriptor.h"
#include "platform/core/Engine.h"

// The writer's functions stay private to this file, so another user of stb in the engine cannot
// clash with them.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

namespace {
// The largest picture side written; a bigger scale would only exhaust memory.
constexpr long long maxSide = 16384;
}  // namespace

ScreenCapture::ScreenCapture(Engine& engine) : engine_(engine) {}

bool ScreenCapture::acceptableName(std::string_view fileName) {
  constexpr std::string_view ext = ".png";
  // The size test comes first so that `substr` cannot start before the beginning. It also refuses
  // a bare ".png", while "a.png" passes.
  if (fileName.size() <= ext.size() || fileName.substr(fileName.size() - ext.size()) != ext) return false;
  if (fileName.find('/') != std::string_view::npos || fileName.find('\\') != std::string_view::npos) return false;
  if (fileName.find('\0') != std::string_view::npos || fileName.front() == '.') return false;
  return true;
}

bool ScreenCapture::captureScreenshot(const std::string& fileName, int scale) {
  if (!acceptableName(fileName)) {
    engine_.log().write(fmt::format("Screenshot \"{}\" not taken: the name must be a plain .png file name", fileName));
    return false;
  }
  // Calling an empty `std::function` would throw, so a missing source is treated like a source
  // that returns no frame.
  std::optional<Frame> frame = source_ ? source_() : std::nullopt;
  if (!frame) {
    engine_.log().write(fmt::format("Screenshot {} not taken: this run has no screen to capture", fileName));
    return false;
  }
  const long long pixels = static_cast<long long>(frame->width) * frame->height;
  // The signs are tested separately because two negative sides multiply to a positive count. The
  // size must match exactly, since the copy below indexes `rgba` without bounds checks.
  if (frame->width <= 0 || frame->height <= 0 || frame->rgba.size() != static_cast<std::size_t>(pixels) * 4) {
    engine_.log().write(fmt::format("Screenshot {} not taken: the frame read from the screen is unusable", fileName));
    return false;
  }
  if (scale < 1) scale = 1;
  const long long width = static_cast<long long>(frame->width) * scale;
  const long long height = static_cast<long long>(frame->height) * scale;
  // With a frame 1920 wide, scale 8 gives 15360 and passes; scale 9 gives 17280 and is refused.
  // The cap also keeps the `int` casts for the encoder in range.
  if (width > maxSide || height > maxSide) {
    engine_.log().write(fmt::format("Screenshot {} not taken: scale {} is too large", fileName, scale));
    return false;
  }
  std::vector<std::uint8_t> out;
  if (scale == 1) {
    out = std::move(frame->rgba);
  } else {
    out.resize(static_cast<std::size_t>(width * height * 4));
    for (long long y = 0; y < height; ++y)
      for (long long x = 0; x < width; ++x) {
        // Integer division repeats each source pixel over a `scale` by `scale` block. For a frame
        // 3 wide at scale 2, output pixel (5, 1) reads source pixel (2, 0): `from` is 8 and `to`
        // is 44.
        const std::size_t from = static_cast<std::size_t>(((y / scale) * frame->width + x / scale) * 4);
        const std::size_t to = static_cast<std::size_t>((y * width + x) * 4);
        for (int c = 0; c < 4; ++c) out[to + c] = frame->rgba[from + c];
      }
  }
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, static_cast<int>(width), static_cast<int>(height), 4, out.data(),
                              static_cast<int>(width * 4))) {
    engine_.log().write(fmt::format("Screenshot {} not taken: the picture cannot be encoded", fileName));
    return false;
  }
  // Joining an absolute path would discard the data folder, so this relies on the slash check in
  // `acceptableName`.
  if (const auto error = writeOwnerOnly(engine_.dataDir() / fileName, png)) {
    engine_.log().write(fmt::format("Screenshot {} not taken: {}", fileName, *error));
    return false;
  }
  return true;
}

std::optional<std::string> ScreenCapture::writeOwnerOnly(const std::filesystem::path& file, std::string_view bytes) {
  // Written whole under a temporary name made fresh with mode 0600 (never through a link left
  // there), then renamed: a crash leaves no half picture under the real name, and like everything
  // in the data folder the picture is readable by the player only.
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  const auto failed = [&](std::string_view what) {
    // Taken before the unlink, which can itself change `errno`.
    const std::string reason = errnoText();
    ::unlink(tmp.c_str());
    return fmt::format("cannot {} {} ({})", what, tmp.string(), reason);
  };
  ::unlink(tmp.c_str());
  // `O_EXCL` fails if the name exists, hence the unlink just before, which clears a leftover from
  // an interrupted run.
  FileDescriptor fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd.valid()) return failed("create");
  // The umask can strip bits from the mode given to `open`; this sets it exactly.
  if (::fchmod(fd.get(), 0600) != 0) return failed("set the mode of");
  if (!fd.writeAll(bytes)) return failed("write");
  // Closed before the rename so that an error reported only at close still leaves the older
  // picture in place.
  if (!fd.close()) return failed("close");
  if (::rename(tmp.c_str(), file.c_str()) != 0) return failed("rename");
  return std::nullopt;
}

}  // namespace platform
