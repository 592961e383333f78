#pragma once
// Scene objects, their transforms and their components.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include <functional>

namespace engine {

class Component;
class Engine;
class Scene;
class SceneObject;

// Placement of a scene object relative to its parent. Rotation is Euler angles in degrees.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return owner_; }
    Transform* parent() const;
    // Moves this object under `newParent` (nullptr: to the root of its scene). With
    // `worldPositionStays` the world placement is kept, otherwise the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A descendant by a "/"-separated path of names, e.g. "Panel/Button".
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    Vec3 localPosition() const { return localPosition_; }
    Vec3 localEulerAngles() const { return localEuler_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalEulerAngles(Vec3 e);
    void SetLocalScale(Vec3 s);

    Vec3 position() const;
    void SetPosition(Vec3 p);
    // World rotation; exact for objects rotated about z only, as 2D scenes are.
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 e);
    Vec3 lossyScale() const;

    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    Vec3 right() const { return localToWorld().MultiplyVector({1, 0, 0}).Normalized(); }
    Vec3 up() const { return localToWorld().MultiplyVector({0, 1, 0}).Normalized(); }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().InverseAffine(); }
    Vec3 TransformPoint(Vec3 p) const { return localToWorld().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return worldToLocal().MultiplyPoint(p); }
    Vec3 TransformVector(Vec3 v) const { return localToWorld().MultiplyVector(v); }
    Vec3 InverseTransformVector(Vec3 v) const { return worldToLocal().MultiplyVector(v); }

    // Bumped whenever this placement or an ancestor's changes; renderers and colliders compare it.
    unsigned version() const;

private:
    friend class SceneObject;
    void MarkDirty();
    SceneObject& owner_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{};
    mutable bool dirty_ = true;
    unsigned version_ = 1;
};

class SceneObject final : public Object {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return engine_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // True once Destroy has been requested (the object goes at the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned), CallbackMaskOf<T>());
        return raw;
    }
    // Used by the component registry, which knows the mask of each registered type.
    Component* AttachComponent(std::unique_ptr<Component> component, unsigned callbackMask);
    // Which per-frame callbacks T overrides (see ComponentCallback).
    template <class T>
    static unsigned CallbackMaskOf();

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponentByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Children in sibling order (owned by this object).
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject* parentObject() const { return parent_; }
    // Path from the scene root, names joined with "/".
    std::string Path() const;

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend class Component;

    void UpdateActiveInHierarchy(bool parentActive);
    void SetScene(Scene* scene);

    Engine& engine_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool destroyed_ = false;
};

// Which per-frame callbacks a component type overrides; only those lists are walked each frame.
enum ComponentCallback : unsigned {
    kCallsUpdate = 1u << 0,
    kCallsFixedUpdate = 1u << 1,
    kCallsLateUpdate = 1u << 2,
};

class FieldVisitor;

// Named values of a component's run-time state, as the automation tree shows them beside the
// authored fields. Only what a test needs to see: how far a trace has come, how many areas are
// painted, which pieces are placed. Plain values only, so core headers stay free of any JSON type.
class StateWriter {
public:
    virtual ~StateWriter() = default;
    virtual void Flag(std::string_view name, bool value) = 0;
    virtual void Count(std::string_view name, long long value) = 0;
    virtual void Number(std::string_view name, double value) = 0;
    virtual void Text(std::string_view name, std::string_view value) = 0;
    virtual void Point(std::string_view name, Vec3 value) = 0;
};

// Argument of a method called by name (animation events, authored callbacks).
struct MethodArg {
    enum class Kind { None, Int, Float, String, Bool, Object } kind = Kind::None;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Ref<SceneObject> object;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    Engine& engine() const { return object_->engine(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

    template <class T>
    T* GetComponent() const { return object_->GetComponent<T>(); }

    // The type's registered name, used in templates, the tree dump and `find`.
    virtual const char* TypeName() const { return "Component"; }
    // The authored fields, listed once; serves template loading and the tree dump. It also declares
    // the methods templates may call by name (animation events, authored callbacks): see Fields.h.
    virtual void Fields(FieldVisitor&) {}
    // What the component has done so far, for the automation tree (its "state", beside "fields").
    // Kept apart from Fields so that cloning and templates never see it. A game component writes
    // the few values a test checks, e.g.
    //
    //   void RuntimeState(StateWriter& w) const override {
    //       w.Number("progress", progress_);       // 0..1 of the trace
    //       w.Count("areasPainted", painted_);
    //       w.Count("piecesPlaced", placed_);
    //   }
    virtual void RuntimeState(StateWriter&) const {}

    // Lifecycle, in the order the engine calls them.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFixedUpdate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    bool started() const { return started_; }

    // Routines owned by this component; they stop when its object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine) { return engine::StartRoutine(this, std::move(routine)); }
    void StopRoutine(RoutineHandle& handle) { engine::StopRoutine(handle); }
    void StopAllRoutines() { engine::StopAllRoutines(this); }

    // Timed calls by name: `fn` runs after `delay` seconds of game time (then every `repeatRate`
    // seconds when it is above zero) unless cancelled; cancelled too with the object's deactivation.
    void Invoke(std::string name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, float delay, float repeatRate, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* object_ = nullptr;
    unsigned callbackMask_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool wasEnabled_ = false;  // OnEnable has run without a matching OnDisable
    bool destroyed_ = false;
    int updateSlot_ = -1, fixedSlot_ = -1, lateSlot_ = -1;
};

// Declares the registered type name inside a component class.
#define TOBBI_COMPONENT(Type)                           \
    static const char* StaticTypeName() { return #Type; } \
    const char* TypeName() const override { return #Type; }

template <class T>
unsigned SceneObject::CallbackMaskOf() {
    // A type that overrides a callback has a member pointer of its own (or an intermediate base's) type.
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), decltype(&Component::OnUpdate)>) mask |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), decltype(&Component::OnFixedUpdate)>)
        mask |= kCallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), decltype(&Component::OnLateUpdate)>)
        mask |= kCallsLateUpdate;
    return mask;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine
