/*
 * Deals the positions of the listed objects out among them at random, and separately moves a
 * parent's children about in their sibling order. Each runs on enabling if its flag is set, or on
 * request.
 */
#include "templates/sequence/PositionShuffler.h"

#include "app/CustomExtensions.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace VantroBase::Core::Scripts {

void PositionShuffler::Fields(engine::FieldVisitor& v) {
    v("transforms", transforms);
    v("shuffleAtAwake", shuffleAtAwake);
    v("shuffleChildren", shuffleChildren);
    v("parentOfChildrenToShuffle", parentOfChildrenToShuffle);
    v.Method("Shuffle", [this] { Shuffle(); });
    v.Method("Shuffle_Children", [this] { Shuffle_Children(); });
}

void PositionShuffler::OnEnable() {
    if (shuffleAtAwake) Shuffle();
    if (shuffleChildren) Shuffle_Children();
}

void PositionShuffler::Shuffle() {
    engine::log::Info("Shuffled");
    // All positions are copied before anything moves; otherwise a place could be overwritten
    // before it was read.
    std::vector<engine::Vec3> places;
    for (const auto& t : transforms)
        if (t) places.push_back(t->transform().position());
    CustomExtensions::Shuffle(places);
    // Advances only for live entries, as the collecting loop did. With A, an empty entry and C
    // there are two places, and C takes places[1].
    size_t i = 0;
    for (const auto& t : transforms)
        if (t) t->transform().SetPosition(places[i++]);
}

void PositionShuffler::Shuffle_Children() {
    engine::log::Info("Shuffled Children");
    engine::SceneObject* parent = parentOfChildrenToShuffle.get();
    if (!parent) return;
    const int n = parent->transform().childCount();
    std::vector<int> order;
    for (int i = 0; i < n; ++i) order.push_back(i);
    // Holds each index from 0 to n - 1 once, so every target is a valid sibling index.
    CustomExtensions::Shuffle(order);
    // One move after another: each sees the order the earlier ones left.
    for (int i = 0; i < n; ++i)
        if (engine::Transform* child = parent->transform().GetChild(i)) child->SetSiblingIndex(order[static_cast<size_t>(i)]);
}

}  // namespace VantroBase::Core::Scripts

using VantroBase::Core::Scripts::PositionShuffler;
TOBBI_REGISTER_COMPONENT(PositionShuffler);
