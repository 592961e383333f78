#pragma once
// Authored fields. Each component lists its fields once:
//
//   void Fields(FieldVisitor& v) override { v("speed", speed); v("target", target); v("clips", clips); }
//
// and the same list serves template loading, cloning and the `tree` dump. Supported field types:
// bool, int, float, double, std::string, enums (as integers), Vec2, Vec3, Color, Rect, Ref<SceneObject>,
// Ref<SomeComponent>, std::shared_ptr<SomeAsset> (by catalogue path), std::vector of any of these,
// structs with their own `void Fields(FieldVisitor&)`, and types with a custom
// `void VisitField(FieldVisitor&, std::string_view name)`.
//
// Beside its fields a component declares the methods templates may call by name (button clicks,
// animation events):
//
//   v.Method("HideParentalGate", [this] { HideParentalGate(); });
//   v.Method("OnButtonClicked", [this](int number) { OnButtonClicked(number); });
//
// A template that calls a method its target does not declare is refused when it loads.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

// A component reference field, type-erased for visitors.
struct ComponentRefSlot {
    const char* typeName;                                  // for messages
    std::function<bool(Component*)> accepts;               // is this component of the field's type?
    std::function<Component*()> get;
    std::function<void(Component*)> set;
};

// An asset field, type-erased for visitors.
struct AssetSlot {
    std::type_index type;
    std::function<std::shared_ptr<void>()> get;
    std::function<void(std::shared_ptr<void>)> set;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(std::string_view name, bool& v) = 0;
    virtual void Visit(std::string_view name, int& v) = 0;
    virtual void Visit(std::string_view name, float& v) = 0;
    virtual void Visit(std::string_view name, double& v) = 0;
    virtual void Visit(std::string_view name, std::string& v) = 0;
    virtual void Visit(std::string_view name, Vec2& v) = 0;
    virtual void Visit(std::string_view name, Vec3& v) = 0;
    virtual void Visit(std::string_view name, Color& v) = 0;
    virtual void Visit(std::string_view name, Rect& v) = 0;
    virtual void VisitObjectRef(std::string_view name, Ref<SceneObject>& v) = 0;
    virtual void VisitComponentRef(std::string_view name, ComponentRefSlot& slot) = 0;
    virtual void VisitAsset(std::string_view name, AssetSlot& slot) = 0;
    // Arrays: a reader sets `count` to the authored length (the caller then resizes); a writer gets
    // the current length. Elements are visited with empty names. False: the field is absent.
    virtual bool BeginArray(std::string_view name, size_t& count) = 0;
    virtual void EndArray() = 0;
    // Nested records. False: the field is absent.
    virtual bool BeginObject(std::string_view name) = 0;
    virtual void EndObject() = 0;
    // Whether values flow from the visitor into the fields (loading) or out of them (dumping).
    virtual bool Reading() const = 0;

    template <class T>
    void operator()(std::string_view name, T& value);

    // A method templates may call. `fn` takes nothing, or the call's argument as bool, int, float,
    // std::string, SceneObject* or const MethodArg& (numbers and flags convert into each other).
    template <class F>
    void Method(std::string_view name, F&& fn);

    // An authored call this record makes: `method` on `target` (null: the object the record belongs
    // to), on its component of type `component`, or on any of them when that is empty.
    virtual void VisitCall(const Ref<SceneObject>* target, std::string_view component, std::string_view method) {
        (void)target, (void)component, (void)method;
    }

protected:
    // Visitors that look for methods override these: VisitMethod answers whether it wants the
    // method's callable, which then arrives through TakeMethod.
    virtual bool VisitMethod(std::string_view name) {
        (void)name;
        return false;
    }
    virtual void TakeMethod(std::function<void(const MethodArg&)> call) { (void)call; }
};

namespace fields_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Target = T;
};
template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };
template <class T>
concept HasVisitField = requires(T& t, FieldVisitor& v, std::string_view n) { t.VisitField(v, n); };
}  // namespace fields_detail

// Takes no value and descends into nothing: the base of visitors that look for one field or method.
class SkippingVisitor : public FieldVisitor {
public:
    void Visit(std::string_view, bool&) override {}
    void Visit(std::string_view, int&) override {}
    void Visit(std::string_view, float&) override {}
    void Visit(std::string_view, double&) override {}
    void Visit(std::string_view, std::string&) override {}
    void Visit(std::string_view, Vec2&) override {}
    void Visit(std::string_view, Vec3&) override {}
    void Visit(std::string_view, Color&) override {}
    void Visit(std::string_view, Rect&) override {}
    void VisitObjectRef(std::string_view, Ref<SceneObject>&) override {}
    void VisitComponentRef(std::string_view, ComponentRefSlot&) override {}
    void VisitAsset(std::string_view, AssetSlot&) override {}
    bool BeginArray(std::string_view, size_t&) override { return false; }
    void EndArray() override {}
    bool BeginObject(std::string_view) override { return false; }
    void EndObject() override {}
    bool Reading() const override { return false; }
};

// Runs the method `component` declares as `name` with `arg`; false when it declares none by that name.
bool CallMethod(Component& component, std::string_view name, const MethodArg& arg);
bool DeclaresMethod(Component& component, std::string_view name);

namespace fields_detail {
bool ArgBool(const MethodArg& a);
int ArgInt(const MethodArg& a);
float ArgFloat(const MethodArg& a);

// The parameter type of a one-parameter lambda or function object.
template <class M>
struct MemberParam;
template <class C, class R, class A>
struct MemberParam<R (C::*)(A) const> {
    using type = std::remove_cvref_t<A>;
};
template <class C, class R, class A>
struct MemberParam<R (C::*)(A)> {
    using type = std::remove_cvref_t<A>;
};

template <class F>
std::function<void(const MethodArg&)> MethodCall(F fn) {
    if constexpr (std::is_invocable_v<F&>) {
        return [fn](const MethodArg&) mutable { fn(); };
    } else {
        using P = typename MemberParam<decltype(&F::operator())>::type;
        if constexpr (std::is_same_v<P, MethodArg>)
            return [fn](const MethodArg& a) mutable { fn(a); };
        else if constexpr (std::is_same_v<P, bool>)
            return [fn](const MethodArg& a) mutable { fn(ArgBool(a)); };
        else if constexpr (std::is_same_v<P, int>)
            return [fn](const MethodArg& a) mutable { fn(ArgInt(a)); };
        else if constexpr (std::is_same_v<P, float>)
            return [fn](const MethodArg& a) mutable { fn(ArgFloat(a)); };
        else if constexpr (std::is_same_v<P, std::string>)
            return [fn](const MethodArg& a) mutable { fn(a.s); };
        else if constexpr (std::is_same_v<P, SceneObject*>)
            return [fn](const MethodArg& a) mutable { fn(a.object.get()); };
        else
            static_assert(std::is_same_v<P, void>, "a method takes nothing, bool, int, float, std::string, "
                                                   "SceneObject* or const MethodArg&");
    }
}
}  // namespace fields_detail

template <class F>
void FieldVisitor::Method(std::string_view name, F&& fn) {
    if (VisitMethod(name)) TakeMethod(fields_detail::MethodCall(std::decay_t<F>(std::forward<F>(fn))));
}

template <class T>
void FieldVisitor::operator()(std::string_view name, T& value) {
    using namespace fields_detail;
    if constexpr (HasVisitField<T>) {
        value.VisitField(*this, name);
    } else if constexpr (std::is_enum_v<T>) {
        int v = static_cast<int>(value);
        Visit(name, v);
        value = static_cast<T>(v);
    } else if constexpr (IsVector<T>::value) {
        size_t count = value.size();
        if (!BeginArray(name, count)) return;
        if (Reading()) value.resize(count);
        for (size_t i = 0; i < value.size(); ++i) {
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                bool b = value[i];
                (*this)("", b);
                value[i] = b;
            } else {
                (*this)("", value[i]);
            }
        }
        EndArray();
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        if constexpr (std::is_same_v<Target, SceneObject>) {
            VisitObjectRef(name, value);
        } else {
            static_assert(std::is_base_of_v<Component, Target>, "Ref fields point at scene objects or components");
            ComponentRefSlot slot{
                typeid(Target).name(),
                [](Component* c) { return dynamic_cast<Target*>(c) != nullptr; },
                [&value]() -> Component* { return value.get(); },
                [&value](Component* c) { value = dynamic_cast<Target*>(c); },
            };
            VisitComponentRef(name, slot);
        }
    } else if constexpr (IsSharedPtr<T>::value) {
        using Target = typename IsSharedPtr<T>::Target;
        AssetSlot slot{
            std::type_index(typeid(Target)),
            [&value]() -> std::shared_ptr<void> { return std::const_pointer_cast<std::remove_const_t<Target>>(value); },
            [&value](std::shared_ptr<void> p) { value = std::static_pointer_cast<Target>(p); },
        };
        VisitAsset(name, slot);
    } else if constexpr (HasFields<T>) {
        if (!BeginObject(name)) return;
        value.Fields(*this);
        EndObject();
    } else {
        Visit(name, value);
    }
}

// An authored list of calls (target object, component type, method name, argument) plus callbacks
// added in code. Templates wire buttons, toggles and triggers with it.
struct PersistentCall {
    Ref<SceneObject> target;
    std::string component;  // type name; empty: the first component that knows the method
    std::string method;
    std::string argKind;  // "", "int", "float", "string", "bool", "object"
    int intArg = 0;
    float floatArg = 0;
    std::string stringArg;
    bool boolArg = false;
    Ref<SceneObject> objectArg;

    void Fields(FieldVisitor& v) {
        v("target", target);
        v("component", component);
        v("method", method);
        v("argKind", argKind);
        v("int", intArg);
        v("float", floatArg);
        v("string", stringArg);
        v("bool", boolArg);
        v("object", objectArg);
        v.VisitCall(&target, component, method);
    }
    MethodArg Arg() const;
    // Calls the method; false (after logging) when the target or the method is missing.
    bool Call() const;
};

template <class... Args>
class ActionList {
public:
    std::vector<PersistentCall> calls;
    Event<Args...> listeners;

    int AddListener(std::function<void(Args...)> fn) { return listeners.Subscribe(std::move(fn)); }
    void RemoveListener(int token) { listeners.Unsubscribe(token); }
    void RemoveAllListeners() { listeners.Clear(); }
    // Authored calls first, then the callbacks added in code. Authored calls with no argument of
    // their own receive the first event argument when it is an int, float, bool or string.
    void Invoke(Args... args) {
        for (size_t i = 0; i < calls.size(); ++i) {
            PersistentCall c = calls[i];
            if constexpr (sizeof...(Args) == 1) {
                if (c.argKind.empty()) ForwardArg(c, args...);
            }
            c.Call();
        }
        listeners.Raise(args...);
    }
    void VisitField(FieldVisitor& v, std::string_view name) { v(name, calls); }

private:
    template <class A>
    static void ForwardArg(PersistentCall& c, const A& a) {
        using D = std::decay_t<A>;
        if constexpr (std::is_same_v<D, bool>) {
            c.argKind = "bool";
            c.boolArg = a;
        } else if constexpr (std::is_integral_v<D>) {
            c.argKind = "int";
            c.intArg = static_cast<int>(a);
        } else if constexpr (std::is_floating_point_v<D>) {
            c.argKind = "float";
            c.floatArg = static_cast<float>(a);
        } else if constexpr (std::is_convertible_v<D, std::string>) {
            c.argKind = "string";
            c.stringArg = a;
        }
    }
};

// Fills what it can of `record` from JSON text; false with the problems in `error` ("; "-joined).
bool FromJsonText(std::string_view text, const std::function<void(FieldVisitor&)>& visit, std::string* error);

template <class T>
    requires fields_detail::HasFields<T>
bool FromJson(const std::string& text, T& record, std::string* error = nullptr) {
    return FromJsonText(text, [&record](FieldVisitor& v) { record.Fields(v); }, error);
}

}  // namespace engine
