/*
 * Passes a square's pointer events on to the MazeGenerator that decides what they mean, and keeps
 * the square's links, lit state and colour for it. Presses and drags are turned into world points
 * first, while release and enter pass only the tile. The tile never lights or links itself in
 * response to input.
 */
#include "templates/maze/MazeTile.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "templates/maze/MazeGenerator.h"

namespace VantroBase::Core::GameTemplates::Maze {

// Without a main camera the event's own world position is returned as it is; with one, z is forced
// to 0 so the point lies in the maze's plane.
engine::Vec3 PointerWorld(const engine::PointerEventData& e) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return e.WorldPosition();
    engine::Vec3 p = camera->ScreenToWorldPoint({e.position.x, e.position.y, 0});
    p.z = 0;
    return p;
}

void MazeTile::Fields(engine::FieldVisitor& v) {
    v("_inlets", _inlets);
    v("_outlets", _outlets);
    v("_isStartTile", _isStartTile);
    v("_isEndTile", _isEndTile);
    v("_isCorrectTile", _isCorrectTile);
}

void MazeTile::RuntimeState(engine::StateWriter& w) const {
    w.Flag("IsTileEnabled", _isTileEnabled);
    if (_isStartTile) w.Flag("start", true);
    if (_isEndTile) w.Flag("end", true);
    if (_isCorrectTile) w.Flag("correct", true);
}

void MazeTile::OnCreate() {
    _spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (_spriteRenderer) _defaultColor = _spriteRenderer->color;
}

// Looked up on first use and cached: tile, then parent, then the grandparent, which must hold the
// MazeGenerator. With fewer than two ancestors the result is null, the callers drop the event, and
// the next call searches again.
MazeGenerator* MazeTile::Generator() {
    if (!_mazeGenerator) {
        engine::SceneObject* parent = gameObject().parentObject();
        engine::SceneObject* grand = parent ? parent->parentObject() : nullptr;
        if (grand) _mazeGenerator = grand->GetComponent<MazeGenerator>();
    }
    return _mazeGenerator.get();
}

engine::Color MazeTile::CurrentColor() const {
    return _spriteRenderer ? _spriteRenderer->color : _defaultColor;
}

void MazeTile::SetColor(engine::Color color) {
    if (_spriteRenderer) _spriteRenderer->color = color;
}

// The lit flag is set even without a renderer, so path logic does not depend on the look. A null
// sprite keeps the one already shown.
void MazeTile::EnableTile(const std::shared_ptr<engine::Sprite>& sprite, engine::Color color) {
    _isTileEnabled = true;
    if (!_spriteRenderer) return;
    _spriteRenderer->SetEnabled(true);
    _spriteRenderer->color = color;
    if (sprite) _spriteRenderer->sprite = sprite;
}

void MazeTile::DisableTile() {
    _isTileEnabled = false;
    if (_spriteRenderer) _spriteRenderer->SetEnabled(false);
}

bool MazeTile::HasInlet(const MazeTile* tile) const {
    return tile && std::any_of(_inlets.begin(), _inlets.end(), [tile](const auto& t) { return t.get() == tile; });
}

bool MazeTile::HasOutlet(const MazeTile* tile) const {
    return tile && std::any_of(_outlets.begin(), _outlets.end(), [tile](const auto& t) { return t.get() == tile; });
}

// Null and repeated tiles are ignored. Only this tile's list changes; the matching outlet on the
// other tile is a separate call.
void MazeTile::AddInlets(MazeTile* tile) {
    if (tile && !HasInlet(tile)) _inlets.emplace_back(tile);
}

void MazeTile::AddOutlets(MazeTile* tile) {
    if (tile && !HasOutlet(tile)) _outlets.emplace_back(tile);
}

// Tiles that link to this one keep their entries, and the lit state is untouched.
void MazeTile::ClearInletsAndOutlets() {
    _inlets.clear();
    _outlets.clear();
    SetColor(_defaultColor);
}

std::shared_ptr<engine::Sprite> MazeTile::ShownSprite() const {
    return _isTileEnabled && _spriteRenderer ? _spriteRenderer->sprite : nullptr;
}

void MazeTile::OnPointerDown(engine::PointerEventData& e) {
    if (MazeGenerator* g = Generator()) {
        // The press point is stored first, so the generator already has it when it handles the
        // press.
        g->NotePointer(PointerWorld(e));
        g->Tile_OnPointerDown(this);
    }
}

void MazeTile::OnPointerUp(engine::PointerEventData& e) {
    (void)e;
    if (MazeGenerator* g = Generator()) g->Tile_OnPointerUp(this);
}

void MazeTile::OnPointerEnter(engine::PointerEventData& e) {
    (void)e;
    if (MazeGenerator* g = Generator()) g->Tile_OnPointerEnter(this);
}

void MazeTile::OnDrag(engine::PointerEventData& e) {
    if (MazeGenerator* g = Generator()) g->Tile_OnPointerDrag(PointerWorld(e));
}

}  // namespace VantroBase::Core::GameTemplates::Maze

using VantroBase::Core::GameTemplates::Maze::MazeTile;
TOBBI_REGISTER_COMPONENT(MazeTile);
