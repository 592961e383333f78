#pragma once
// Everything a UI layout pass reads, written down in order: the rectangles' fields, which objects
// are active and in what order, the texts, pictures and groups that size them, the screen and the
// canvases. Two passes over equal inputs give equal results, so a pass whose inputs match the last
// one's (and that changed nothing itself) is skipped. Fields are public and written directly all
// over the game, so the inputs are compared rather than flagged by setters. A record is compared
// with the last one while it is written, so an unchanged frame only reads.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"

namespace engine {

class LayoutInputs final : public FieldVisitor {
public:
    // Starts a new record, compared as it is written with `against` (a record that holds its own
    // words, or null).
    void Begin(const LayoutInputs* against) {
        words_.clear();
        same_ = against != nullptr;
        match_ = same_ ? against->words_.data() : nullptr;
        matchSize_ = same_ ? against->words_.size() : 0;
        n_ = 0;
    }
    // Everything written since Begin equals `against`, word for word.
    bool Matches() const { return same_ && n_ == matchSize_; }
    // Takes its own copy of what it holds, so that `against` may change.
    void Keep();

    void Add(uint32_t v) {
        if (n_ < matchSize_ && match_[n_] == v) {
            ++n_;
            return;
        }
        Append(v);
    }
    void Add(int v) { Add(static_cast<uint32_t>(v)); }
    void Add(bool v) { Add(v ? 1u : 0u); }
    // The bits, by memcpy: the browser build's standard library has no std::bit_cast.
    void Add(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Add(bits);
    }
    void Add(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Add(bits);
    }
    void Add(uint64_t v) {
        Add(static_cast<uint32_t>(v));
        Add(static_cast<uint32_t>(v >> 32));
    }
    void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    void Add(Vec2 v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(Vec3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(std::string_view s);

    // Every field of a component, for parts that do not say which of theirs the layout reads.
    void Visit(std::string_view, bool& v) override { Add(v); }
    void Visit(std::string_view, int& v) override { Add(v); }
    void Visit(std::string_view, float& v) override { Add(v); }
    void Visit(std::string_view, double& v) override { Add(v); }
    void Visit(std::string_view, std::string& v) override { Add(std::string_view(v)); }
    void Visit(std::string_view, Vec2& v) override { Add(v); }
    void Visit(std::string_view, Vec3& v) override { Add(v); }
    void Visit(std::string_view, Color& v) override;
    void Visit(std::string_view, Rect& v) override;
    void VisitObjectRef(std::string_view, Ref<SceneObject>& v) override;
    void VisitComponentRef(std::string_view, ComponentRefSlot& slot) override;
    void VisitAsset(std::string_view, AssetSlot& slot) override;
    bool BeginArray(std::string_view, size_t& count) override {
        Add(static_cast<uint64_t>(count));
        return true;
    }
    void EndArray() override {}
    bool BeginObject(std::string_view) override { return true; }
    void EndObject() override {}
    bool Reading() const override { return false; }

private:
    void Diverge();
    void Append(uint32_t v);

    std::vector<uint32_t> words_;
    const uint32_t* match_ = nullptr;
    size_t matchSize_ = 0;  // 0 once the record differs: every word is then appended
    bool same_ = false;
    size_t n_ = 0;  // words matched so far
};

}  // namespace engine
