/*
 * Keeps the tree of scene objects, their placement and their active state. Each object owns its
 * children and components, while a scene owns the objects without a parent; transforms reach the
 * tree through their owner. Changes to placement travel down as dirty marks, and world matrices
 * are rebuilt only when read. Active state also travels down, with the engine told of each change.
 * Components hand their timed calls to the engine's routine scheduler.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {

// --- Transform -------------------------------------------------------------------------------------

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

int Transform::childCount() const { return static_cast<int>(owner_.children_.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_.children_[static_cast<size_t>(index)]->transform_;
}

// Gives the list that owns the object: its parent's children, or the scene's roots when it has no
// parent. The position in that list is the sibling index. Null means the object has neither parent
// nor scene.
static std::vector<std::unique_ptr<SceneObject>>* SiblingList(SceneObject& o) {
    if (o.parentObject()) return const_cast<std::vector<std::unique_ptr<SceneObject>>*>(&o.parentObject()->children());
    if (o.scene()) return const_cast<std::vector<std::unique_ptr<SceneObject>>*>(&o.scene()->roots());
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    auto* list = SiblingList(owner_);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == &owner_) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto* list = SiblingList(owner_);
    if (!list || list->empty()) return;
    const int from = GetSiblingIndex();
    // The index is the final position, counted after the object is taken out. Moving A to 2 in A B
    // C D leaves B C D, then gives B C A D; size - 1 is therefore the end.
    index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == index) return;
    auto owned = std::move((*list)[static_cast<size_t>(from)]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + index, std::move(owned));
    MarkDirty();  // drawing order of UI follows sibling order
}

// The clamp in SetSiblingIndex turns this oversized index into the last position.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Walks down one name at a time, and an empty path returns this transform. The first child with a
// matching name is taken without going back: if two children are called Arm and only the second
// has a Hand, "Arm/Hand" gives null.
Transform* Transform::Find(std::string_view path) const {
    const SceneObject* node = &owner_;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : node->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(&node->transform_);
}

// A transform counts as a child of itself, which lets SetParent refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject* np = newParent ? &newParent->owner_ : nullptr;
    if (np == owner_.parent_) return;
    if (np && newParent->IsChildOf(this)) return;  // would make a cycle
    // World values depend on the parent chain, so they must be read before the object is detached.
    const Mat4 world = localToWorld();
    const Vec3 worldPos = position();
    const Vec3 worldRot = eulerAngles();
    const Vec3 worldScale = lossyScale();
    (void)world;

    auto* from = SiblingList(owner_);
    std::unique_ptr<SceneObject> owned;
    if (from) {
        auto it = std::find_if(from->begin(), from->end(), [&](auto& p) { return p.get() == &owner_; });
        if (it != from->end()) {
            owned = std::move(*it);
            from->erase(it);
        }
    }
    if (!owned) return;
    // Set before the world values are restored, because SetPosition and SetEulerAngles convert
    // through the current parent.
    owner_.parent_ = np;
    // Without a new parent the object joins the roots of the scene it is already in.
    Scene* scene = np ? np->scene_ : owner_.scene_;
    if (np)
        np->children_.push_back(std::move(owned));
    else if (scene)
        scene->roots_.push_back(std::move(owned));
    owner_.SetScene(scene);

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetEulerAngles(worldRot);
        // The local scale is the world scale divided by the new parent's: 6 under a parent of 2
        // becomes 3. A parent scale near zero cannot be divided out, so the world value is stored
        // as it is.
        const Vec3 ps = np ? np->transform_.lossyScale() : Vec3::One();
        auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // Needed even when the local values are kept, since the cached matrix still belongs to the old
    // parent.
    MarkDirty();
    owner_.UpdateActiveInHierarchy(np ? np->activeInHierarchy_ : true);
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(Vec3 e) {
    localEuler_ = e;
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

Vec3 Transform::position() const {
    const Mat4& m = localToWorld();
    return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

void Transform::SetPosition(Vec3 p) {
    const Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

// World angles are the sum of the local angles up the chain, and SetEulerAngles subtracts the same
// sum. With a parent at 30 degrees and a child at 15 about Y this reads 45, and setting 45 stores
// 15 again.
Vec3 Transform::eulerAngles() const {
    Vec3 e = localEuler_;
    for (const Transform* t = parent(); t; t = t->parent()) e = e + t->localEuler_;
    return e;
}

void Transform::SetEulerAngles(Vec3 e) {
    const Transform* par = parent();
    SetLocalEulerAngles(par ? e - par->eulerAngles() : e);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent(); t; t = t->parent()) s = Vec3::Scale(s, t->localScale_);
    return s;
}

// Rebuilds the cached matrix only when dirty, refreshing dirty parents through the recursion. A
// clean transform is returned without looking at its parents, so every change to a local value or
// to the parent must go through MarkDirty, which also marks the descendants.
const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        const Mat4 local = Mat4::TRS(localPosition_, localEuler_, localScale_);
        const Transform* par = parent();
        world_ = par ? par->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

unsigned Transform::version() const { return version_; }

void Transform::MarkDirty() {
    dirty_ = true;
    // Raised even when already dirty, so comparing versions reveals a change whether or not the
    // matrix was read in between.
    ++version_;
    for (auto& c : owner_.children_) c->transform_.MarkDirty();
}

// --- SceneObject -----------------------------------------------------------------------------------

SceneObject::SceneObject(Engine& engine, std::string n) : name(std::move(n)), engine_(engine), transform_(*this) {
    engine_.ObjectCreated();
}

SceneObject::~SceneObject() {
    MarkDead();
    children_.clear();
    components_.clear();
    engine_.ObjectFreed();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Stops where the result stays the same, because descendants depend on nothing else above them.
// Activating a child under an inactive parent therefore only sets its own flag; it takes effect
// when the parent becomes active.
void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroyed_;
    if (now == activeInHierarchy_) return;
    // Stored before the engine is told, so callbacks read the new state. The walk below passes the
    // member instead of now, as a callback may have changed it again.
    activeInHierarchy_ = now;
    engine_.OnActiveChanged(*this, now);
    // The callbacks above may have reparented or activated children: walk by index.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void SceneObject::SetScene(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetScene(scene);
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, unsigned callbackMask) {
    Component* raw = component.get();
    // The owner and the mask must be in place before OnComponentAttached receives the component.
    // The raw pointer stays valid because the object keeps the component on the heap.
    raw->object_ = this;
    raw->callbackMask_ = callbackMask;
    components_.push_back(std::move(component));
    engine_.OnComponentAttached(*raw);
    return raw;
}

Component* SceneObject::GetComponentByTypeName(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->destroyed_ && typeName == c->TypeName()) return c.get();
    return nullptr;
}

// Gives "Root/Arm/Hand", the form that Scene::Find takes.
std::string SceneObject::Path() const {
    std::string p = name;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

// --- Component -------------------------------------------------------------------------------------

Component::~Component() { MarkDead(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->engine().OnComponentEnabledChanged(*this);
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    engine().routines().AddInvoke(this, std::move(name), delay, 0, std::move(fn));
}
void Component::InvokeRepeating(std::string name, float delay, float repeatRate, std::function<void()> fn) {
    // The scheduler reads a repeat of 0 as a single call, so a zero or negative rate is raised to
    // a tiny interval to keep repeating.
    engine().routines().AddInvoke(this, std::move(name), delay, std::max(repeatRate, 1e-4f), std::move(fn));
}
void Component::CancelInvoke(std::string_view name) {
    // An empty name means every call of the owner to the scheduler, so it is ignored here; the
    // overload without a name cancels them all.
    if (!name.empty()) engine().routines().CancelInvoke(this, name);
}
void Component::CancelInvoke() { engine().routines().CancelInvoke(this, {}); }
bool Component::IsInvoking(std::string_view name) const { return engine().routines().IsInvoking(this, name); }

}  // namespace engine
