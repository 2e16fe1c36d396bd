#include "platform/base/Log.h"

#include <cstdio>
#include <fmt/format.h>
#include <string>

namespace platform {

Log::Log()
{
    startupLines_.reserve(maxStartupLines);
}

void Log::write(std::string_view line)
{
    if (echo_) {
        // One write per line, so lines from several processes sharing a terminal do not interleave.
        echoLine_.assign(line);
        echoLine_.push_back('\n');
        std::fwrite(echoLine_.data(), 1, echoLine_.size(), stderr);
        std::fflush(stderr);
    }
    if (!everListened_ && !echo_) {
        if (startupLines_.size() < maxStartupLines) {
            startupLines_.emplace_back(line);
        } else {
            ++droppedStartupLines_;
        }
    }
    listeners_.notify(line);
}

int Log::addListener(Listener listener)
{
    if (everListened_) {
        return listeners_.add(std::move(listener));
    }
    // Set before the replay so that a line the listener writes meanwhile is not stored again.
    everListened_ = true;
    const std::vector<std::string> early = std::move(startupLines_);
    startupLines_.clear();
    for (const std::string& line : early) {
        listener(line);
    }
    if (droppedStartupLines_ > 0) {
        listener(fmt::format("Log: {} more start-up lines were not kept", droppedStartupLines_));
        droppedStartupLines_ = 0;
    }
    return listeners_.add(std::move(listener));
}

void Log::removeListener(int id)
{
    listeners_.remove(id);
}

void Log::setEchoToStderr(bool echo)
{
    echo_ = echo;
}

} // namespace platform
