/*
 * Collects the renderers, cameras, sorting groups and masks of the scenes and turns them into one
 * draw list per frame. For each camera in depth order it culls the renderers, sorts the rest by
 * their group chain, draws them through their masks and then lets the contributors add their own
 * items. The finished list is hashed, so OnRender can skip a picture equal to the last one.
 * Components hold a registeredWith_ pointer back to this module, which both sides must keep in
 * step. Cameras and contributors may unregister while a frame is being built, so those loops run
 * over copies in which removed entries become null.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/core/Log.h"
#include "engine/render/FrameOutput.h"
#include "engine/render/RendererComponent.h"
#include "engine/core/Screen.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteMask.h"

namespace engine {
namespace {

// Insertion sort: stable and allocation-free, for the few cameras and contributors of a frame.
template <class T, class Less>
void StableSmallSort(std::vector<T>& v, Less less) {
    // Only a strictly smaller element moves forward, which keeps equal ones in their order.
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

// Rounds outwards so that partly covered pixels count: x 1.2 with width 2.5 ends at 3.7 and
// becomes pixels 1 to 4, a width of 3.
PixelRect ToPixels(Rect r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect ScreenRect() { return {0, 0, std::max(Screen::width, 1), std::max(Screen::height, 1)}; }

// A box that just touches the edge still counts as on screen.
bool OffScreen(Rect r, Vec2 screen) { return r.x > screen.x || r.y > screen.y || r.x + r.w < 0 || r.y + r.h < 0; }

}  // namespace

SceneRenderer::SceneRenderer(Engine& engine) : engine_(engine) {}

SceneRenderer::~SceneRenderer() {
    // Scenes normally go first; anything left must not call back into a dead module.
    for (RendererComponent* r : renderers_) r->registeredWith_ = nullptr;
    for (Camera* c : cameras_) c->registeredWith_ = nullptr;
    for (auto& [object, group] : groups_) group->registeredWith_ = nullptr;
    for (SpriteMask* m : masks_) m->registeredWith_ = nullptr;
}

// --- registration ------------------------------------------------------------------------------------

void SceneRenderer::Register(RendererComponent& r) {
    if (r.registeredWith_ == this) return;
    r.registeredWith_ = this;
    // The slot lets Unregister find the entry without a search.
    r.slot_ = static_cast<int>(renderers_.size());
    // Given once and kept when the component is disabled and enabled again, so renderers that tie
    // on everything else do not swap places. Zero means not given yet.
    if (r.seq_ == 0) r.seq_ = ++nextSeq_;
    renderers_.push_back(&r);
}

void SceneRenderer::Unregister(RendererComponent& r) {
    if (r.registeredWith_ != this) return;
    const auto slot = static_cast<size_t>(r.slot_);
    if (slot < renderers_.size() && renderers_[slot] == &r) {
        // The last entry fills the gap and learns its new slot. This changes the order of
        // renderers_, which does no harm because the visible ones are sorted for every camera.
        renderers_[slot] = renderers_.back();
        renderers_[slot]->slot_ = static_cast<int>(slot);
        renderers_.pop_back();
    }
    r.registeredWith_ = nullptr;
    r.slot_ = -1;
}

void SceneRenderer::Register(Camera& c) {
    if (c.registeredWith_ == this) return;
    c.registeredWith_ = this;
    if (c.seq_ == 0) c.seq_ = ++nextSeq_;
    cameras_.push_back(&c);
}

void SceneRenderer::Unregister(Camera& c) {
    if (c.registeredWith_ != this) return;
    std::erase(cameras_, &c);
    // BuildDrawList may be walking drawOrder_ by index right now; a null keeps the other positions
    // where they are, while erasing would skip a camera.
    std::replace(drawOrder_.begin(), drawOrder_.end(), &c, static_cast<Camera*>(nullptr));
    if (drawing_ == &c) drawing_ = nullptr;
    c.registeredWith_ = nullptr;
}

void SceneRenderer::Register(SortingGroup& g) {
    if (g.registeredWith_ == this) return;
    g.registeredWith_ = this;
    if (g.seq_ == 0) g.seq_ = ++nextSeq_;
    groups_.emplace(&g.gameObject(), &g);  // a second group on one object is ignored
}

void SceneRenderer::Unregister(SortingGroup& g) {
    if (g.registeredWith_ != this) return;
    // A second group on the same object was never stored, so its removal must not take out the
    // first one.
    if (auto it = groups_.find(&g.gameObject()); it != groups_.end() && it->second == &g) groups_.erase(it);
    g.registeredWith_ = nullptr;
}

void SceneRenderer::Register(SpriteMask& m) {
    if (m.registeredWith_ == this) return;
    m.registeredWith_ = this;
    masks_.push_back(&m);
}

void SceneRenderer::Unregister(SpriteMask& m) {
    if (m.registeredWith_ != this) return;
    std::erase(masks_, &m);
    m.registeredWith_ = nullptr;
}

SortingGroup* SceneRenderer::GroupOn(const SceneObject& object) const {
    if (groups_.empty()) return nullptr;
    const auto it = groups_.find(&object);
    return it == groups_.end() ? nullptr : it->second;
}

void SceneRenderer::AddContributor(DrawContributor* contributor) {
    // Null and repeated contributors are ignored, so each is called once per pass.
    if (contributor && std::find(contributors_.begin(), contributors_.end(), contributor) == contributors_.end())
        contributors_.push_back(contributor);
}

void SceneRenderer::RemoveContributor(DrawContributor* contributor) {
    std::erase(contributors_, contributor);
    // A contributor may remove itself (or another) while the frame calls them.
    std::replace(contributing_.begin(), contributing_.end(), contributor, static_cast<DrawContributor*>(nullptr));
}

// --- shared resources ----------------------------------------------------------------------------------

Font* SceneRenderer::DefaultFont() {
    // A failure is remembered, so loading is not tried again and the error is logged once.
    if (!font_ && !fontFailed_) {
        font_ = Font::LoadOrFallback(DefaultFontPath());
        if (!font_) {
            fontFailed_ = true;
            log::Error("World text has no font to draw with; it stays invisible");
        }
    }
    return font_.get();
}

const Sprite& SceneRenderer::SoftDot() {
    if (!softDot_) {
        constexpr int kSide = 32;
        auto texture = Texture::Create(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Measures from the pixel's centre and maps the side to -1..1, so d is 0 in the
                // middle and 1 at the rim.
                const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2 - 1;
                const float dy = (static_cast<float>(y) + 0.5f) / kSide * 2 - 1;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Solid in the middle, soft towards the rim.
                const float a = Clamp01((1 - d) / 0.5f);
                // Alpha follows a smooth curve without a hard edge at either end: at distance
                // 0.75, a is 0.5 and alpha becomes 128; up to distance 0.5 it is 255.
                texture->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * a * (3 - 2 * a) * 255))});
            }
        texture->SetName("soft dot");
        softDot_ = Sprite::Whole("soft dot", std::move(texture), {0.5f, 0.5f}, kSide);
    }
    return *softDot_;
}

// The camera with the lowest depth decides; among equals, the one registered first. Without a
// camera the background is black.
Color SceneRenderer::BackgroundColor() const {
    const Camera* lowest = nullptr;
    for (const Camera* c : cameras_)
        if (!lowest || c->depth < lowest->depth) lowest = c;
    return lowest ? lowest->backgroundColor : Color::Black();
}

// --- the frame -----------------------------------------------------------------------------------------

bool SceneRenderer::Before(const SortEntry& a, const SortEntry& b) {
    // Compares from the outermost level inwards. A sprite inside a group meets an outside sprite
    // at the group's own level, so the whole group sorts as one item and nothing slips between its
    // members. The sequence number settles ties between different nodes, giving std::sort a steady
    // order.
    for (int i = 0; i < a.depth && i < b.depth; ++i) {
        const SortLevel& x = a.levels[i];
        const SortLevel& y = b.levels[i];
        if (x.node == y.node) continue;  // the same group: its members sort by the next level
        if (x.layer != y.layer) return x.layer < y.layer;
        if (x.order != y.order) return x.order < y.order;
        if (x.z != y.z) return x.z > y.z;  // further away first
        return x.seq < y.seq;
    }
    // One renderer is the other: not before itself.
    return a.depth < b.depth;
}

void SceneRenderer::FillSortEntry(RendererComponent& r, SortEntry& e) const {
    // Groups from the renderer outwards; the outermost ones sort first.
    const SortingGroup* chain[8];
    int groups = 0;
    if (!groups_.empty())
        for (const SceneObject* o = &r.gameObject(); o && groups < 8; o = o->parentObject())
            if (const SortingGroup* g = GroupOn(*o)) chain[groups++] = g;
    // Deeper nesting than the key holds keeps the outermost groups.
    const int kept = std::min(groups, kMaxSortLevels - 1);
    e.renderer = &r;
    e.depth = kept + 1;
    for (int i = 0; i < kept; ++i) {
        // The chain runs from the inside out, so it is read backwards. For a renderer in group B
        // inside group A it holds B, A, and the levels become A, B, renderer.
        const SortingGroup& g = *chain[groups - 1 - i];
        e.levels[i] = {g.sortingLayerID(), g.sortingOrder, g.transform().position().z, g.seq_, &g};
    }
    e.levels[kept] = {r.sortingLayerID(), r.sortingOrder, r.transform().position().z, r.seq_, &r};
}

void SceneRenderer::BuildDrawList(DrawList& list) {
    list.Clear();
    lastDrawn_ = 0;
    // A copy, since contributors may disable cameras during the loop. It is sorted before any of
    // them runs, so the comparison never meets a null.
    drawOrder_.assign(cameras_.begin(), cameras_.end());
    StableSmallSort(drawOrder_, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    const int cameraCount = static_cast<int>(drawOrder_.size());
    for (int i = 0; i < cameraCount; ++i) {
        Camera* camera = drawOrder_[static_cast<size_t>(i)];
        if (!camera) continue;  // disabled by a contributor meanwhile
        drawing_ = camera;
        DrawCamera(list, *camera, i);
        // Contributors come after this camera's renderers and one layer above them.
        Contribute(list, camera, WorldLayer(i) + 1);
    }
    drawing_ = nullptr;
    // A last pass that belongs to no camera; contributors get a null camera here.
    Contribute(list, nullptr, WorldLayer(cameraCount));
}

void SceneRenderer::DrawCamera(DrawList& list, Camera& camera, int cameraIndex) {
    const Vec2 screen{static_cast<float>(std::max(Screen::width, 1)), static_cast<float>(std::max(Screen::height, 1))};
    const DrawContext context{list,
                              camera,
                              camera.WorldToScreenPixels(),
                              camera.PixelsPerUnit(),
                              screen,
                              SortKey{WorldLayer(cameraIndex), 0},
                              *this,
                              scratchVertices_,
                              scratchIndices_,
                              scratchPoints_,
                              scratchGlyphs_};

    // Mask boxes depend on the camera's view, so they are worked out anew for each camera and then
    // used for all its renderers.
    maskViews_.clear();
    for (const SpriteMask* m : masks_)
        if (const auto box = m->ScreenBox(context.worldToScreen); box && camera.SeesLayer(m->gameObject().layer))
            maskViews_.push_back({m, ToPixels(*box)});

    visible_.clear();
    for (RendererComponent* r : renderers_) {
        if (!camera.SeesLayer(r->gameObject().layer)) continue;
        Bounds b;
        const DrawExtent extent = r->WorldExtent(b);
        if (extent == DrawExtent::None) continue;
        // Only bounded renderers are culled; one that draws everywhere has no box to test.
        if (extent == DrawExtent::Bounded && OffScreen(ScreenBoxOf(b, context.worldToScreen), screen)) continue;
        visible_.emplace_back();
        FillSortEntry(*r, visible_.back());
    }
    std::sort(visible_.begin(), visible_.end(), Before);
    for (const SortEntry& e : visible_) DrawMasked(context, *e.renderer);
    // Adds up over the cameras, so a renderer seen by two of them counts twice.
    lastDrawn_ += visible_.size();
}

void SceneRenderer::DrawMasked(const DrawContext& context, RendererComponent& r) {
    if (r.maskInteraction == SpriteMaskInteraction::None) {
        r.Draw(context);
        return;
    }
    PixelRect area;
    bool masked = false;
    for (const MaskView& m : maskViews_)
        if (m.mask->Affects(r)) {
            // Several masks merge into one rectangle, since that is what PushClip takes.
            area = masked ? PixelRect::Union(area, m.rect) : m.rect;
            masked = true;
        }
    DrawList& list = context.list;
    if (r.maskInteraction == SpriteMaskInteraction::VisibleInsideMask) {
        // Visible only inside a mask, and no mask applies: nothing is drawn.
        if (!masked || area.Empty()) return;
        list.PushClip(area);
        r.Draw(context);
        list.PopClip();
        return;
    }
    if (!masked || area.Empty()) {
        r.Draw(context);
        return;
    }
    // Outside a rectangle is four bands around it: above, below, left and right.
    const int w = static_cast<int>(context.screenSize.x), h = static_cast<int>(context.screenSize.y);
    const int bottom = area.y + area.h, right = area.x + area.w;
    // On a screen of 100 by 80 with an area at 20, 10 of 30 by 40, the bands are 100 by 10 above,
    // 100 by 30 below, 20 by 40 left and 50 by 40 right. They do not overlap, so see-through
    // pixels are not blended twice.
    const PixelRect bands[4] = {{0, 0, w, area.y},
                                {0, bottom, w, h - bottom},
                                {0, area.y, area.x, area.h},
                                {right, area.y, w - right, area.h}};
    for (const PixelRect& band : bands) {
        if (band.Empty()) continue;
        list.PushClip(band);
        r.Draw(context);
        list.PopClip();
    }
}

void SceneRenderer::Contribute(DrawList& list, const Camera* camera, int layer) {
    if (contributors_.empty()) return;
    contributionLayer_ = layer;
    // Works on a copy: a contributor removed during the calls becomes null and is passed over, and
    // one added during them waits for the next pass.
    contributing_.assign(contributors_.begin(), contributors_.end());
    StableSmallSort(contributing_, [](const DrawContributor* a, const DrawContributor* b) {
        return a->ContributeOrder() < b->ContributeOrder();
    });
    for (size_t i = 0; i < contributing_.size(); ++i)
        if (DrawContributor* c = contributing_[i]) c->Contribute(list, camera);
    contributing_.clear();
}

// Hashes everything that shapes the picture and compares it with the previous call. The new hash
// is stored in every case, so each call changes what the next one compares with.
bool SceneRenderer::SameAsLastFrame(const DrawList& list, Color background) {
    ContentHash f;
    f.Add(static_cast<uint64_t>(Screen::width) << 32 | static_cast<uint32_t>(Screen::height));
    f.AddBytes(&background, sizeof background);
    bool painted = false;  // a texture changed since its last upload: the picture did too
    for (const DrawItem& item : list.Items()) {
        // Only the texture's address goes into the hash, not its pixels; the dirty check below
        // catches repainted ones.
        f.Add(reinterpret_cast<uintptr_t>(item.texture));
        f.Add(static_cast<uint64_t>(item.blend) << 48 ^ static_cast<uint64_t>(static_cast<uint32_t>(item.key.layer)) << 16 ^
              static_cast<uint32_t>(item.key.order));
        f.Add(static_cast<uint64_t>(item.firstIndex) << 32 | item.indexCount);
        if (item.clip) {
            f.AddBytes(&*item.clip, sizeof *item.clip);
        } else {
            // A fixed value marks the missing clip, so that gaining or losing one changes the
            // hash.
            f.Add(0x636c6970ull);
        }
        if (item.texture && !item.texture->DirtyRect().Empty()) painted = true;
    }
    f.AddBytes(list.Vertices().data(), list.Vertices().size_bytes());
    f.AddBytes(list.Indices().data(), list.Indices().size_bytes());
    const bool same = haveLastFrame_ && !painted && f.h == lastFrameHash_;
    lastFrameHash_ = f.h;
    haveLastFrame_ = true;
    return same;
}

bool SceneRenderer::DrawNow() {
    if (!renderer_) return false;
    BuildDrawList(list_);
    const Color background = BackgroundColor();
    SameAsLastFrame(list_, background);  // remembered, so the next frame compares with this one
    frames_.Draw(*renderer_, list_, background, ScreenRect(), false);  // a screenshot is always a whole frame
    return true;
}

std::shared_ptr<Texture> SceneRenderer::CaptureNow() {
    if (!DrawNow()) return nullptr;
    // Reads back right after drawing, while the output still holds this frame.
    return renderer_->ReadPixels();
}

void SceneRenderer::OnRender() {
    if (!renderer_ || (!drawEveryFrame && !requested_)) return;
    const bool asked = requested_;
    // Cleared before the list is built, so a request made by a contributor meanwhile counts for
    // the next frame.
    requested_ = false;
    BuildDrawList(list_);
    const Color background = BackgroundColor();
    // A picture already on screen is not drawn again; the output presents nothing new then.
    if (SameAsLastFrame(list_, background) && !asked) return;
    frames_.Draw(*renderer_, list_, background, ScreenRect(), !asked);
}

}  // namespace engine
