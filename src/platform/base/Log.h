// The game's diagnostic log: plain text lines without levels, echoed to stderr and handed to any
// attached listener (tests, the automation driver).
#pragma once

#include "platform/base/ListenerList.h"

#include <functional>
#include <string_view>

namespace platform {

class Log {
public:
    using Listener = std::function<void(std::string_view)>;

    /// Writes one line: echoes `line` and a newline to stderr when echo is on, then calls every
    /// listener in the order added. The view is only valid during the call.
    void write(std::string_view line);

    /// Attaches `listener` and returns an id for removeListener(). Safe to call from a listener; the
    /// new listener first hears the next line.
    int addListener(Listener listener);

    /// Detaches the listener with `id` (unknown ids are ignored). Safe to call from a listener,
    /// including the one being removed.
    void removeListener(int id);

    /// Turns the stderr echo on or off; it is on by default.
    void setEchoToStderr(bool echo);

private:
    ListenerList<std::string_view> listeners_;
    bool echo_ = true;
};

} // namespace platform
