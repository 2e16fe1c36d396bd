#include "platform/base/Log.h"

#include <cstdio>
#include <string>

namespace platform {

void Log::write(std::string_view line)
{
    if (echo_) {
        // One write per line, so lines from several processes sharing a terminal do not interleave.
        std::string text;
        text.reserve(line.size() + 1);
        text.append(line);
        text.push_back('\n');
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
    listeners_.notify(line);
}

int Log::addListener(Listener listener)
{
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
