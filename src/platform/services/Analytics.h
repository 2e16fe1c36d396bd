// The analytics service: the engine's custom events (a name) and the analytics SDK's events (a name
// with one string parameter), appended to a JSON-lines file and handed to listeners.
#pragma once

#include "platform/base/FileDescriptor.h"
#include "platform/base/ListenerList.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

class Log;

/// One analytics event. Custom events have neither `param` nor `value`; SDK events have both.
struct AnalyticsEvent {
    std::string name;
    std::optional<std::string> param;
    std::optional<std::string> value;
};

class Analytics {
public:
    using Listener = std::function<void(const AnalyticsEvent&)>;

    /// Appends events to `file` (opened on the first event, created mode 0600 if missing, an
    /// existing one set to 0600) and reports a file failure to `log`, which must outlive this object.
    Analytics(std::filesystem::path file, Log& log);
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    /// Records an engine custom event: one line {"event": name} in the file, then the listeners.
    void customEvent(std::string name);

    /// Records an SDK event with one parameter: one line {"event", "param", "value"} in the file,
    /// then the listeners.
    void sdkEvent(std::string name, std::string param, std::string value);

    /// Attaches `listener`, called with every later event in the order added; returns an id for
    /// removeListener(). Safe to call from a listener.
    int addListener(Listener listener);

    /// Detaches the listener with `id` (unknown ids are ignored). Safe to call from a listener.
    void removeListener(int id);

private:
    void record(const AnalyticsEvent& event);
    void appendToFile(const AnalyticsEvent& event);

    std::filesystem::path file_;
    Log& log_;
    FileDescriptor out_;
    // After the first failure the file is left alone for the rest of the run: one log line, and
    // no file with holes in it.
    bool fileFailed_ = false;
    ListenerList<const AnalyticsEvent&> listeners_;
};

} // namespace platform
