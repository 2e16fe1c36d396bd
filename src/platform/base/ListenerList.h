// An ordered list of callbacks that stays safe to change while it is being called. The log and the
// analytics service hand each line or event to theirs; listeners often detach themselves on the spot.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform {

template <typename... Args>
class ListenerList {
public:
    using Callback = std::function<void(Args...)>;

    /// Appends `callback` and returns its id for remove(). One added during notify() is first called
    /// by the next notify().
    int add(Callback callback)
    {
        const int id = nextId_++;
        slots_.push_back(std::make_shared<Slot>(Slot{id, std::move(callback), false}));
        return id;
    }

    /// Detaches the callback with `id`; an unknown id is ignored. One removed during notify() is not
    /// called again, not even later in the same notify().
    void remove(int id)
    {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                slots_.erase(it);
                return;
            }
        }
    }

    /// How many callbacks are attached.
    std::size_t size() const { return slots_.size(); }

    /// Calls every attached callback in the order added.
    void notify(Args... args) const
    {
        // Iterate over a copy: a callback may add or remove entries, and the shared slots keep a
        // callback alive while it runs even if it removes itself.
        const auto snapshot = slots_;
        for (const auto& slot : snapshot) {
            if (!slot->removed) {
                slot->callback(args...);
            }
        }
    }

private:
    struct Slot {
        int id;
        Callback callback;
        bool removed;
    };

    std::vector<std::shared_ptr<Slot>> slots_;
    int nextId_ = 1;
};

} // namespace platform
