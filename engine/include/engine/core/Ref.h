#pragma once
// Safe references to scene objects and components. A Ref turns empty when its target is destroyed,
// so a component may keep pointers to others without knowing their lifetimes.
#include <memory>
#include <type_traits>

namespace engine {

struct LifeToken {
    bool alive = true;
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }
    bool Alive() const { return life_->alive; }

protected:
    // Called when the object is destroyed; references see it as gone from then on.
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null reference converts naturally
    Ref(T* p) : ptr_(p), life_(p ? LifeOf(p) : nullptr) {}  // NOLINT: raw pointers convert naturally
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? LifeOf(o.get()) : nullptr) {}  // NOLINT

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    template <class U>
    static std::shared_ptr<LifeToken> LifeOf(U* p) {
        return static_cast<const Object*>(p)->Life();
    }
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
