#pragma once
// Setting one authored field of a component by name, through the component's own field list.
// Animation tracks use this to reach sprite colours, alphas, flags and pictures without knowing the
// component types that own them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

// A value for a field: up to four numbers, or an asset. A field with more parts than `count`
// keeps the parts not given (three numbers set a colour's rgb and leave its alpha alone).
struct FieldValue {
    float v[4] = {0, 0, 0, 0};
    int count = 0;
    bool isAsset = false;
    std::shared_ptr<void> asset;

    static FieldValue Number(float x) { return FieldValue{{x, 0, 0, 0}, 1}; }
    static FieldValue Of(bool b) { return Number(b ? 1.0f : 0.0f); }
    static FieldValue Of(Vec2 p) { return FieldValue{{p.x, p.y, 0, 0}, 2}; }
    static FieldValue Of(Vec3 p) { return FieldValue{{p.x, p.y, p.z, 0}, 3}; }
    static FieldValue Of(Color c) { return FieldValue{{c.r, c.g, c.b, c.a}, 4}; }
    static FieldValue Asset(std::shared_ptr<void> a) { return FieldValue{{0, 0, 0, 0}, 0, true, std::move(a)}; }
};

// The kinds of field a value can be written to.
enum class FieldKind { None, Bool, Int, Float, Double, Vec2, Vec3, Color, Asset };

// One field of one component, looked up once and then set cheaply (no allocation, no field-list
// walk, except for int fields: enums reach visitors through a temporary, so those are written by
// visiting the list again). Turns inert when the component is destroyed.
class FieldBinding {
public:
    FieldBinding() = default;
    // Empty (kind None) when the component lists no field of that name or of a supported kind.
    static FieldBinding Find(Component& component, std::string_view field);

    FieldKind kind() const { return kind_; }
    // The asset type of an asset field (what a catalogue lookup must produce).
    std::type_index assetType() const { return assetType_; }
    explicit operator bool() const { return kind_ != FieldKind::None; }
    Component* component() const { return component_.get(); }

    // False when the component is gone or the value does not fit the field (numbers for an asset
    // field or the reverse).
    bool Set(const FieldValue& value) const;

private:
    Ref<Component> component_;
    std::string name_;
    FieldKind kind_ = FieldKind::None;
    void* target_ = nullptr;  // the member itself, for every kind but Int and Asset
    std::function<void(std::shared_ptr<void>)> setAsset_;
    std::type_index assetType_ = typeid(void);
};

// One-off form: finds the field and sets it. False (without logging) when it is missing or the
// value does not fit.
bool SetField(Component& component, std::string_view field, const FieldValue& value);

}  // namespace engine
