#include "platform/scene/SceneLoadOperation.h"

#include <algorithm>
#include <fstream>

#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneManager.h"

namespace platform {

namespace {
// Reading is the first nine tenths of the progress; parsing completes them; activation the rest.
constexpr float readShare = 0.8f;
constexpr float readyProgress = 0.9f;
constexpr std::size_t chunk = 16 * 1024;
}  // namespace

SceneLoadOperation::SceneLoadOperation(SceneManager& scenes, std::string name, int index, Source source)
    : scenes_(scenes), name_(std::move(name)), index_(index), shared_(std::make_shared<Shared>()) {
  worker_ = std::async(std::launch::async, &SceneLoadOperation::work, shared_, std::move(source));
}

SceneLoadOperation::~SceneLoadOperation() {
  shared_->cancel = true;
  if (worker_.valid()) worker_.wait();
}

SceneLoadOperation::Result SceneLoadOperation::work(std::shared_ptr<Shared> shared, Source source) {
  if (source.document) {
    shared->progress = readyProgress;
    return std::move(source.document);
  }
  std::ifstream in(source.file, std::ios::binary);
  if (!in) return std::nullopt;
  std::error_code ec;
  const auto size = std::filesystem::file_size(source.file, ec);
  std::string text;
  std::string buffer(chunk, '\0');
  // Past the limit the read stops; the parse below then refuses the file, and the load on the main
  // thread reads it again and says why.
  while (in && !shared->cancel && text.size() <= SceneFile::maxBytes) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    if (!ec && size > 0)
      shared->progress = readShare * static_cast<float>(std::min<double>(1.0, double(text.size()) / double(size)));
  }
  if (shared->cancel || in.bad()) return std::nullopt;
  shared->progress = readShare;
  try {
    nlohmann::json doc = SceneFile::parse(text, source.file.string());
    shared->progress = readyProgress;
    return doc;
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

float SceneLoadOperation::progress() const { return activated_ ? 1.0f : shared_->progress.load(); }

float SceneLoadOperation::readiness() const {
  if (activated_ || isReady()) return 1.0f;
  return std::clamp(shared_->progress.load() / readyProgress, 0.0f, 1.0f);
}

bool SceneLoadOperation::isReady() const {
  return !worker_.valid() || worker_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void SceneLoadOperation::waitUntilReady() const {
  if (worker_.valid()) worker_.wait();
}

void SceneLoadOperation::activate() {
  if (activated_) return;
  activated_ = true;
  if (worker_.valid()) {
    Result document = worker_.get();  // the hand-over of the worker's result to the main thread
    if (document) scenes_.preload(index_, std::move(*document));
  }
  scenes_.load(index_);
}

}  // namespace platform
