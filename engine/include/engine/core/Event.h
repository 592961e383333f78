#pragma once
// A list of callbacks raised in subscription order. Callbacks may subscribe or unsubscribe (themselves
// or others) while the event is being raised: an unsubscribed callback is not called again, and one
// subscribed during a raise is first called on the next raise.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    int Subscribe(Callback fn) {
        if (!fn) return 0;
        slots_.push_back(std::make_shared<Slot>(Slot{nextId_, std::move(fn)}));
        return nextId_++;
    }
    int operator+=(Callback fn) { return Subscribe(std::move(fn)); }

    void Unsubscribe(int token) {
        for (auto& s : slots_)
            if (s && s->id == token) {
                s->fn = nullptr;
                s->id = 0;
            }
        if (depth_ == 0) Compact();
    }
    void Clear() {
        for (auto& s : slots_)
            if (s) s->fn = nullptr;
        if (depth_ == 0) slots_.clear();
    }

    void Raise(Args... args) {
        ++depth_;
        const size_t n = slots_.size();
        for (size_t i = 0; i < n && i < slots_.size(); ++i) {
            // Hold the slot so that a callback clearing the list cannot free the function it runs in.
            std::shared_ptr<Slot> slot = slots_[i];
            if (slot && slot->fn) slot->fn(args...);
        }
        if (--depth_ == 0) Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    bool Empty() const {
        for (auto& s : slots_)
            if (s && s->fn) return false;
        return true;
    }
    size_t Count() const {
        size_t c = 0;
        for (auto& s : slots_)
            if (s && s->fn) ++c;
        return c;
    }

private:
    struct Slot {
        int id;
        Callback fn;
    };
    void Compact() {
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s || !s->fn; });
    }
    std::vector<std::shared_ptr<Slot>> slots_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
