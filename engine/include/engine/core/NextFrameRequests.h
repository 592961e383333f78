#pragma once
// Requests answered on a later frame than the one that made them (asset loads, scene loads): whoever
// asks can finish its own frame first, and an answer never arrives in the middle of the asking code.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class NextFrameRequests {
public:
    void Add(T request, int frame) { pending_.push_back({std::move(request), frame}); }

    // The requests made before `frame`, in the order they were made; later ones stay. Requests added
    // while the caller answers these wait for the next call.
    std::vector<T> TakeDue(int frame) {
        std::vector<T> due;
        size_t kept = 0;
        for (size_t i = 0; i < pending_.size(); ++i) {
            if (pending_[i].frame < frame) {
                due.push_back(std::move(pending_[i].request));
                continue;
            }
            if (kept != i) pending_[kept] = std::move(pending_[i]);
            ++kept;
        }
        pending_.resize(kept);
        return due;
    }
    // Every request, due or not (the owner going away).
    std::vector<T> TakeAll() {
        std::vector<T> all;
        all.reserve(pending_.size());
        for (Pending& p : pending_) all.push_back(std::move(p.request));
        pending_.clear();
        return all;
    }

    bool empty() const { return pending_.empty(); }
    size_t size() const { return pending_.size(); }

private:
    struct Pending {
        T request;
        int frame;
    };
    std::vector<Pending> pending_;
};

}  // namespace engine
