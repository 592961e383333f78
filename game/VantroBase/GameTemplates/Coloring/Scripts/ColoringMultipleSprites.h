#pragma once
// A colouring picture: a line drawing whose light areas the child colours one by one, with a
// bucket fill that spreads from the touch as a growing disc (or, out of bucket mode, with the
// finger's strokes, kept inside the area touched). The paint lies in one paint layer over the
// drawing, drawn with the multiply blend, and the outlines are laid on top so the lines stay
// crisp. Done saves the coloured picture as a PNG under the data folder.
#include <memory>
#include <string>
#include <vector>

#include "VantroBase/GameTemplates/Coloring/Scripts/BrushData.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/ColouringAreas.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/FilterTexture.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/paint/PaintLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace VantroBase::GameTemplates::Coloring {

class ColoringMultipleSprites : public engine::Component {
public:
    TOBBI_COMPONENT(ColoringMultipleSprites)

    std::string UniqueId;  // the saved file's name
    bool UseFixedPoints = false;
    // Seed points of the areas in fixed-points mode, in the picture's own space (its template
    // places it anywhere, so points of the template's world would not hold).
    std::vector<engine::Vec2> Points;
    std::shared_ptr<engine::Sprite> BorderTexture;  // the outlines; made from the drawing when empty
    bool _isBucketColoring = false;
    bool UseSpeed = false;
    float FillSpeed = 1;  // with UseSpeed: the disc's growth in world units per second
    float FillDuration = 0.5f;
    BrushData CurrentBrushData;
    // Puts the picture last saved under UniqueId back into the paint when the picture starts.
    bool restoreSavedPicture = false;

    engine::Event<engine::PaintLayer*> OnPointerDown, OnPointerUp;

    bool Loaded = false;

    bool IsBucketColoring() const { return _isBucketColoring; }
    void SetIsBucketColoring(bool value);

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    // A touch at a screen point (origin bottom-left) and its release, as the picture's touch passes them on.
    void PointerDown(engine::Vec2 screen);
    void PointerUp();

    // Every area in `col` at once; fills under way stop first, so none paints over it afterwards.
    void FillAllParts(engine::Color col);
    // Starts saving (one area per frame); nothing happens while a save is under way.
    void SaveTexture();
    bool IsSaving() const { return _saving; }
    // The file the last save wrote, or empty.
    const std::string& LastSavedFile() const { return _lastSavedFile; }
    // Where the save goes: DataDir()/SaveFiles/<drawing>/<UniqueId>.png; empty when a name is unsafe.
    std::string SavePath() const;

    // Canvas pixel (top-left origin) of a world point over the picture, and back.
    static engine::Vec2 WorldToTexture(engine::Vec3 worldPosition, const engine::SpriteRenderer& spriteRenderer);
    static engine::Vec2 TextureToLocal(engine::Vec2 texturePosition, const engine::SpriteRenderer& spriteRenderer);

    // For the games and tests: the areas, and a point inside area k in world space.
    const ColouringAreas& Areas() const { return _areas; }
    engine::Vec3 AreaWorldPoint(int area) const;
    // The paint at the middle of area k (transparent: uncoloured).
    engine::Rgba8 AreaColour(int area) const;
    engine::PaintLayer* Layer() const { return _paintLayer.get(); }

private:
    engine::Routine CoStart();
    engine::Routine CoSave(std::string path);
    void StartBucketFill(int area, engine::Vec2 pixel);
    void Restore(const std::string& path);
    float FillTimeFor(int area, engine::Vec2 pixel) const;

    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    std::shared_ptr<engine::Sprite> _sprite;
    std::shared_ptr<engine::Texture> _drawing;  // the drawing's own pixels
    std::unique_ptr<FilterTexture> _filterTexture;
    engine::Ref<engine::PaintLayer> _paintLayer;
    engine::Ref<engine::SceneObject> _border;
    ColouringAreas _areas;
    int _strokeArea = -1;  // the area the finger paints in, out of bucket mode
    bool _saving = false;
    std::string _lastSavedFile;
};

}  // namespace VantroBase::GameTemplates::Coloring
