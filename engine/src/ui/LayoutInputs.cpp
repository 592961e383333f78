/*
 * Records layout inputs as a run of words and compares them with an earlier run, copying the
 * matched part into its own storage only once they differ.
 */
#include "engine/ui/LayoutInputs.h"

#include <algorithm>
#include <cstring>

namespace engine {

void LayoutInputs::Diverge() {
    // The first n_ words matched, so they are copied before new ones are appended.
    words_.assign(match_, match_ + n_);
    same_ = false;
    matchSize_ = 0;
}

void LayoutInputs::Append(uint32_t v) {
    if (same_) Diverge();
    words_.push_back(v);
}

void LayoutInputs::Keep() {
    // Must come before match_ is cleared, since Diverge copies from it.
    if (same_) Diverge();
    match_ = nullptr;
}

void LayoutInputs::Add(std::string_view s) {
    Add(static_cast<uint64_t>(s.size()));
    // Four bytes a word; the length above keeps "ab" + "c" apart from "a" + "bc".
    for (size_t i = 0; i < s.size(); i += 4) {
        // Zeroed so that a last piece shorter than four bytes has fixed padding.
        uint32_t word = 0;
        std::memcpy(&word, s.data() + i, std::min<size_t>(4, s.size() - i));
        Add(word);
    }
}

void LayoutInputs::Visit(std::string_view, Color& v) {
    Add(v.r);
    Add(v.g);
    Add(v.b);
    Add(v.a);
}

void LayoutInputs::Visit(std::string_view, Rect& v) {
    Add(v.x);
    Add(v.y);
    Add(v.w);
    Add(v.h);
}

// References count by address, so a change inside the object goes unnoticed here.
void LayoutInputs::VisitObjectRef(std::string_view, Ref<SceneObject>& v) { Add(static_cast<const void*>(v.get())); }

void LayoutInputs::VisitComponentRef(std::string_view, ComponentRefSlot& slot) {
    Add(static_cast<const void*>(slot.get ? slot.get() : nullptr));
}

void LayoutInputs::VisitAsset(std::string_view, AssetSlot& slot) {
    Add(static_cast<const void*>(slot.get ? slot.get().get() : nullptr));
}

}  // namespace engine
