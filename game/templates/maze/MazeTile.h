#pragma once
// One square of a maze: the links along which a path may enter and leave it, its start, end and
// correct-path flags, and its look (the path piece it shows while lit).
#include <memory>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerEvents.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace VantroBase::Core::GameTemplates::Maze {

class MazeGenerator;

class MazeTile : public engine::Component,
                 public engine::PointerDownListener,
                 public engine::PointerUpListener,
                 public engine::PointerEnterListener,
                 public engine::DragListener {
public:
    TOBBI_COMPONENT(MazeTile)

    std::vector<engine::Ref<MazeTile>> _inlets;
    std::vector<engine::Ref<MazeTile>> _outlets;
    bool _isStartTile = false;
    bool _isEndTile = false;
    bool _isCorrectTile = false;
    engine::Ref<MazeGenerator> _mazeGenerator;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::Color _defaultColor = engine::Color::White();

    bool IsTileEnabled() const { return _isTileEnabled; }
    bool IsStartTile() const { return _isStartTile; }
    bool IsEndTile() const { return _isEndTile; }
    bool IsCorrectTile() const { return _isCorrectTile; }
    engine::Color CurrentColor() const;
    void SetCurrentColor(engine::Color color) { SetColor(color); }

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;

    void SetColor(engine::Color color);
    void EnableTile(const std::shared_ptr<engine::Sprite>& sprite, engine::Color color);
    void DisableTile();
    void AddInlets(MazeTile* tile);
    void AddOutlets(MazeTile* tile);
    const std::vector<engine::Ref<MazeTile>>& GetInlets() const { return _inlets; }
    const std::vector<engine::Ref<MazeTile>>& GetOutlets() const { return _outlets; }
    bool HasInlet(const MazeTile* tile) const;
    bool HasOutlet(const MazeTile* tile) const;
    void ClearInletsAndOutlets();
    // The sprite it shows while lit (null while unlit).
    std::shared_ptr<engine::Sprite> ShownSprite() const;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;

private:
    MazeGenerator* Generator();
    bool _isTileEnabled = false;
};

// The world point under a screen pixel (origin bottom-left) on the plane z = 0.
engine::Vec3 PointerWorld(const engine::PointerEventData& e);

}  // namespace VantroBase::Core::GameTemplates::Maze
