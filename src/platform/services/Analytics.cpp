#include "platform/services/Analytics.h"

#include "platform/base/Log.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace platform {

Analytics::Analytics(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

void Analytics::customEvent(std::string name)
{
    record(AnalyticsEvent{std::move(name), std::nullopt, std::nullopt});
}

void Analytics::sdkEvent(std::string name, std::string param, std::string value)
{
    record(AnalyticsEvent{std::move(name), std::move(param), std::move(value)});
}

int Analytics::addListener(Listener listener)
{
    return listeners_.add(std::move(listener));
}

void Analytics::removeListener(int id)
{
    listeners_.remove(id);
}

void Analytics::record(const AnalyticsEvent& event)
{
    appendToFile(event);
    listeners_.notify(event);
}

void Analytics::appendToFile(const AnalyticsEvent& event)
{
    if (fileFailed_) {
        return;
    }
    if (!out_.valid()) {
        out_ = FileDescriptor(::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
        if (!out_.valid()) {
            const std::string reason = errnoText();
            fileFailed_ = true;
            log_.write(fmt::format("Analytics: cannot open {} ({}); events are not saved for the rest of this run",
                                   file_.string(), reason));
            return;
        }
        // A file left by an older build or another tool may be readable by others; like everything in
        // the data folder it is the player's alone. Should this fail, events are still saved.
        struct stat info {};
        if (::fstat(out_.get(), &info) == 0 && (info.st_mode & 07777) != 0600) {
            ::fchmod(out_.get(), 0600);
        }
    }
    nlohmann::json line = {{"event", event.name}};
    if (event.param) {
        line["param"] = *event.param;
    }
    if (event.value) {
        line["value"] = *event.value;
    }
    // Names come from scene data; a stray byte that is not UTF-8 must not throw out of the game.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    // One write per line on an O_APPEND descriptor: the line reaches the file whole, at once.
    if (!out_.writeAll(text)) {
        const std::string reason = errnoText();
        fileFailed_ = true;
        out_.close();
        log_.write(fmt::format("Analytics: cannot write {} ({}); events are not saved for the rest of this run",
                               file_.string(), reason));
    }
}

} // namespace platform
