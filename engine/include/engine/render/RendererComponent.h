#pragma once
// What every scene renderer shares (sprites, lines, particles, lights, world text): a sorting layer
// and order, a mask interaction, registration with the SceneRenderer while enabled, and a screen
// rectangle for the automation driver.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/render/DrawList.h"
#include "engine/render/ShownOnScreen.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/SortingLayers.h"

namespace engine {

class Camera;
class SceneRenderer;

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// What a renderer gets to draw with: the camera's mapping and reusable scratch buffers.
struct DrawContext {
    DrawList& list;
    const Camera& camera;
    Mat4 worldToScreen;  // world units to screen pixels, top-left origin, y down
    float pixelsPerUnit = 1;
    Vec2 screenSize;
    SortKey key;
    SceneRenderer& scene;
    std::vector<Vertex>& vertices;  // scratch, cleared by whoever uses it
    std::vector<int>& indices;
    std::vector<Vec2>& points;
    std::vector<GlyphQuad>& glyphs;
};

// How far a renderer reaches, for culling.
enum class DrawExtent { None, Bounded, Everywhere };

class RendererComponent : public Component, public ScreenRectSource {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    int sortingLayerID() const { return layerCache_.Resolve(sortingLayerName); }
    void SetSortingLayerID(int id) { sortingLayerName = SortingLayerName(id); }

    // The world box the renderer covers; an empty box at its position when it draws nothing.
    Bounds bounds() const;
    // The main camera's view of bounds(), in pixels from the top-left.
    std::optional<Rect> ScreenRect() const override;

    // Derived classes that override these call them too: they register the renderer.
    void OnEnable() override;
    void OnDisable() override;
    ~RendererComponent() override;

    // For the SceneRenderer: the world box (Bounded), nothing to draw, or the whole screen.
    virtual DrawExtent WorldExtent(Bounds& out) const = 0;
    virtual void Draw(const DrawContext& context) = 0;

protected:
    // Lists the shared fields; derived Fields call it.
    void RendererFields(FieldVisitor& v);

private:
    friend class SceneRenderer;
    SortingLayerCache layerCache_;
    SceneRenderer* registeredWith_ = nullptr;
    int slot_ = -1;     // index in the SceneRenderer's list
    uint32_t seq_ = 0;  // when it was first enabled: the tie-break after z
};

// Maps a world box through a world-to-screen matrix; the screen box of its four corners.
Rect ScreenBoxOf(const Bounds& world, const Mat4& worldToScreen);

}  // namespace engine
