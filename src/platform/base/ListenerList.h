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
        slots_.push_back(std::make_unique<Slot>(Slot{id, std::move(callback), false}));
        return id;
    }

    /// Detaches the callback with `id`; an unknown id is ignored. One removed during notify() is not
    /// called again, not even later in the same notify().
    void remove(int id)
    {
        for (const auto& slot : slots_) {
            if (slot->id == id && !slot->removed) {
                slot->removed = true;
                stale_ = true;
                break;
            }
        }
        if (depth_ == 0) {
            compact();
        }
    }

    /// How many callbacks are attached.
    std::size_t size() const { return slots_.size(); }

    /// Calls every attached callback in the order added.
    void notify(Args... args) const
    {
        if (slots_.empty()) {
            return;
        }
        // No copy of the list: while any notify() runs, removed slots stay where they are (a
        // callback that removes itself keeps running) and new ones go after the count taken here;
        // the last notify() to end erases what was removed. Each slot lives on the heap, so adding
        // never moves a callback that is running.
        struct Depth {
            const ListenerList& list;
            explicit Depth(const ListenerList& l) : list(l) { ++list.depth_; }
            ~Depth()
            {
                if (--list.depth_ == 0) {
                    list.compact();
                }
            }
        } depth(*this);
        const std::size_t count = slots_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Slot& slot = *slots_[i];
            if (!slot.removed) {
                slot.callback(args...);
            }
        }
    }

private:
    struct Slot {
        int id;
        Callback callback;
        bool removed;
    };

    void compact() const
    {
        if (stale_) {
            std::erase_if(slots_, [](const auto& slot) { return slot->removed; });
            stale_ = false;
        }
    }

    // Mutable so that a notify() may erase what its callbacks removed once it ends.
    mutable std::vector<std::unique_ptr<Slot>> slots_;
    mutable int depth_ = 0;
    mutable bool stale_ = false;
    int nextId_ = 1;
};

} // namespace platform
