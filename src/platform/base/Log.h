// The game's diagnostic log: plain text lines without levels, echoed to stderr and handed to any
// attached listener (tests, the automation driver).
#pragma once

#include "platform/base/ListenerList.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
public:
    using Listener = std::function<void(std::string_view)>;

    Log();

    /// Writes one line: echoes `line` and a newline to stderr when echo is on, then calls every
    /// listener in the order added. The view is only valid during the call.
    void write(std::string_view line);

    /// Attaches `listener` and returns an id for removeListener(). Safe to call from a listener; the
    /// new listener first hears the next line. The first listener ever attached first hears, at
    /// once, the start-up lines: those written before it while the echo was off (up to
    /// maxStartupLines), which would otherwise reach nobody.
    int addListener(Listener listener);

    /// Detaches the listener with `id` (unknown ids are ignored). Safe to call from a listener,
    /// including the one being removed.
    void removeListener(int id);

    /// Turns the stderr echo on or off; it is on by default.
    void setEchoToStderr(bool echo);

    /// The most start-up lines kept for the first listener; later ones are counted, not kept.
    static constexpr std::size_t maxStartupLines = 256;

private:
    ListenerList<std::string_view> listeners_;
    bool echo_ = true;
    // Until a listener is attached, the lines nobody heard (a scripted run attaches its driver only
    // once the engine is made, after the preference file was read).
    bool everListened_ = false;
    std::vector<std::string> startupLines_;  // with room for maxStartupLines from the start
    std::string echoLine_;  // the line and its newline, made in place for the one write
    std::size_t droppedStartupLines_ = 0;
};

} // namespace platform
