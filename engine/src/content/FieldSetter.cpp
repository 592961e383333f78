#include "engine/content/FieldSetter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Fields.h"

namespace engine {
namespace {

// Walks the top level of a field list and stops at the first field of the wanted name. Nested
// records and arrays are skipped: a track names a component's own fields only.
class FieldLocator final : public FieldVisitor {
public:
    explicit FieldLocator(std::string_view wanted) : wanted_(wanted) {}

    FieldKind kind = FieldKind::None;
    void* target = nullptr;
    std::function<void(std::shared_ptr<void>)> setAsset;
    std::type_index assetType = typeid(void);

    void Visit(std::string_view n, bool& v) override { Take(n, FieldKind::Bool, &v); }
    void Visit(std::string_view n, int& v) override { Take(n, FieldKind::Int, &v); }
    void Visit(std::string_view n, float& v) override { Take(n, FieldKind::Float, &v); }
    void Visit(std::string_view n, double& v) override { Take(n, FieldKind::Double, &v); }
    void Visit(std::string_view n, std::string&) override { Skip(n); }
    void Visit(std::string_view n, Vec2& v) override { Take(n, FieldKind::Vec2, &v); }
    void Visit(std::string_view n, Vec3& v) override { Take(n, FieldKind::Vec3, &v); }
    void Visit(std::string_view n, Color& v) override { Take(n, FieldKind::Color, &v); }
    void Visit(std::string_view n, Rect&) override { Skip(n); }
    void VisitObjectRef(std::string_view n, Ref<SceneObject>&) override { Skip(n); }
    void VisitComponentRef(std::string_view n, ComponentRefSlot&) override { Skip(n); }
    void VisitAsset(std::string_view n, AssetSlot& slot) override {
        if (!Wanted(n)) return;
        found_ = true;
        kind = FieldKind::Asset;
        // The slot's setter refers to the member itself, so it stays valid with the component.
        setAsset = slot.set;
        assetType = slot.type;
    }
    bool BeginArray(std::string_view n, size_t&) override {
        Skip(n);
        return false;
    }
    void EndArray() override {}
    bool BeginObject(std::string_view n) override {
        Skip(n);
        return false;
    }
    void EndObject() override {}
    bool Reading() const override { return false; }

private:
    bool Wanted(std::string_view n) const { return !found_ && n == wanted_; }
    void Take(std::string_view n, FieldKind k, void* p) {
        if (!Wanted(n)) return;
        found_ = true;
        kind = k;
        target = p;
    }
    // A field of that name but of a kind no value can be written to.
    void Skip(std::string_view n) {
        if (Wanted(n)) found_ = true;
    }
    std::string_view wanted_;
    bool found_ = false;
};

// Writes one int field by visiting the list again; enum fields only exist as a temporary int
// during a visit, so a pointer kept from an earlier visit would dangle.
class IntWriter final : public SkippingVisitor {
public:
    IntWriter(std::string_view wanted, int value) : wanted_(wanted), value_(value) {}
    bool done = false;

    using SkippingVisitor::Visit;
    void Visit(std::string_view n, int& v) override {
        if (done || n != wanted_) return;
        v = value_;
        done = true;
    }

private:
    std::string_view wanted_;
    int value_;
};

// Only the parts the value gives; the rest of the field stays as it is.
void SetParts(Vec2& out, const FieldValue& value) {
    float* parts[] = {&out.x, &out.y};
    for (int i = 0; i < std::min(value.count, 2); ++i) *parts[i] = value.v[i];
}
void SetParts(Vec3& out, const FieldValue& value) {
    float* parts[] = {&out.x, &out.y, &out.z};
    for (int i = 0; i < std::min(value.count, 3); ++i) *parts[i] = value.v[i];
}
void SetParts(Color& out, const FieldValue& value) {
    float* parts[] = {&out.r, &out.g, &out.b, &out.a};
    for (int i = 0; i < std::min(value.count, 4); ++i) *parts[i] = value.v[i];
}

}  // namespace

FieldBinding FieldBinding::Find(Component& component, std::string_view field) {
    FieldLocator locator(field);
    component.Fields(locator);
    FieldBinding b;
    if (locator.kind == FieldKind::None) return b;
    b.component_ = &component;
    b.name_ = std::string(field);
    b.kind_ = locator.kind;
    b.target_ = locator.target;
    b.setAsset_ = std::move(locator.setAsset);
    b.assetType_ = locator.assetType;
    return b;
}

bool FieldBinding::Set(const FieldValue& value) const {
    Component* c = component_.get();
    if (!c || kind_ == FieldKind::None) return false;
    if (value.isAsset != (kind_ == FieldKind::Asset)) return false;
    if (kind_ != FieldKind::Asset && value.count < 1) return false;
    const float x = value.v[0];
    switch (kind_) {
        case FieldKind::None: return false;
        case FieldKind::Bool: *static_cast<bool*>(target_) = x >= 0.5f; return true;
        case FieldKind::Float: *static_cast<float*>(target_) = x; return true;
        case FieldKind::Double: *static_cast<double*>(target_) = x; return true;
        case FieldKind::Vec2: SetParts(*static_cast<Vec2*>(target_), value); return true;
        case FieldKind::Vec3: SetParts(*static_cast<Vec3*>(target_), value); return true;
        case FieldKind::Color: SetParts(*static_cast<Color*>(target_), value); return true;
        case FieldKind::Int: {
            IntWriter writer(name_, static_cast<int>(std::lround(x)));
            c->Fields(writer);
            return writer.done;
        }
        case FieldKind::Asset:
            if (!setAsset_) return false;
            setAsset_(value.asset);
            return true;
    }
    return false;
}

bool SetField(Component& component, std::string_view field, const FieldValue& value) {
    return FieldBinding::Find(component, field).Set(value);
}

}  // namespace engine
