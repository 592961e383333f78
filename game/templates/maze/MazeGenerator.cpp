/*
 * Turns pointer events on maze tiles into a drawn path in play mode, and into edits of tile links
 * and colours in the other two modes. A press sets _startConnecting, entering tiles extends or
 * shortens the path, a drag fills in tiles that a fast finger skipped, and a release ends the
 * stroke. In play mode _path is a stack from the start tile to the head, and _previousTile mirrors
 * that head between events. GetCorrectTiles reads the links separately, to give others the
 * intended route. Once Complete has run, presses, drags and entries are ignored.
 */
#include "templates/maze/MazeGenerator.h"

#include <cmath>
#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "templates/maze/MazeTile.h"

namespace VantroBase::Core::GameTemplates::Maze {

namespace {
using Orientation = MazeGenerator::Orientation;

// Compares with a tolerance: the squared distance over all four channels must stay below 1e-10, a
// distance of 0.00001. Exact equality could fail on rounding alone.
bool SameColor(engine::Color a, engine::Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

engine::Vec3 PositionOf(const MazeTile* t) { return t->transform().position(); }

// True only for opposite directions, the one kind of step for which TurnPiece has no picture.
bool IsReversal(Orientation a, Orientation b) {
    return (a == Orientation::Top && b == Orientation::Bottom) || (a == Orientation::Bottom && b == Orientation::Top) ||
           (a == Orientation::Left && b == Orientation::Right) || (a == Orientation::Right && b == Orientation::Left);
}
}  // namespace

const char* OrientationName(Orientation o) {
    switch (o) {
        case Orientation::Top: return "Top";
        case Orientation::Bottom: return "Bottom";
        case Orientation::Left: return "Left";
        case Orientation::Right: return "Right";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

void MazeGenerator::Fields(engine::FieldVisitor& v) {
    v("OnPointerDown", OnPointerDown);
    v("OnPointerUp", OnPointerUp);
    v("OnMazeStart", OnMazeStart);
    v("OnMazeComplete", OnMazeComplete);
    v("OnCorrectTileEnter", OnCorrectTileEnter);
    v("OnIncorrectTileEnter", OnIncorrectTileEnter);
    v("OnTileChanged", OnTileChanged);
    v("_mazeTileTextures", _mazeTileTextures);
    v("_startTileTexture", _startTileTexture);
    v("_endTileTexture", _endTileTexture);
    v("_mazeTileColor", _mazeTileColor);
    v("_uniqueName", _uniqueName);
    v("_width", _width);
    v("_height", _height);
    v("_size", _size);
    v("_spacing", _spacing);
    v("_mazeParent", _mazeParent);
    v("_mazeTileTemplate", _mazeTileTemplate);
    v("_currentMode", _currentMode);
    v("_defaultColor", _defaultColor);
    v("_highlightColors", _highlightColors);
    v.Method("ChangeTool", [this](int tool) { ChangeTool(tool); });
    v.Method("ResetMaze", [this] { ResetMaze(); });
}

void MazeGenerator::RuntimeState(engine::StateWriter& w) const {
    w.Count("mode", static_cast<int>(_currentMode));
    w.Count("tiles", static_cast<long long>(_mazeTiles.size()));
    w.Count("pathLength", static_cast<long long>(_path.size()));
    w.Flag("started", _mazeStartInvoked);
    w.Flag("complete", _mazeCompleteInvoked);
    w.Flag("pressed", _startConnecting);
}

void MazeGenerator::OnStart() {
    // The editing modes start from a freshly built grid, while play mode keeps the tiles it was
    // given.
    if (_currentMode != Mode::Play) {
        GenerateMaze();
        return;
    }
    // A shipped maze brings its tiles with it: the list comes from the tiles' parent.
    CollectTiles();
    // Should OnStart run again, the earlier listener is removed first. Otherwise each step would
    // be reported as correct or incorrect twice.
    if (_handleSubscribed) OnTileChanged.RemoveListener(_handleToken);
    _handleToken = OnTileChanged.AddListener([this](MazeTile* a, MazeTile* b) { CorrectAndIncorrectHandle(a, b); });
    _handleSubscribed = true;
}

void MazeGenerator::CollectTiles() {
    _mazeTiles.clear();
    engine::SceneObject* parent = _mazeParent.get();
    if (!parent) {
        engine::log::Error("MazeGenerator '" + gameObject().Path() + "' has no tile parent; the maze has no tiles");
        return;
    }
    // Only direct children are looked at, and those without a MazeTile are passed over.
    for (const auto& child : parent->children())
        if (auto* tile = child->GetComponent<MazeTile>()) _mazeTiles.emplace_back(tile);
}

void MazeGenerator::ChangeTool(int tool) {
    // Numbers outside 0 to 2 are ignored and the current mode stays. Switching does not rebuild
    // the grid or touch the path.
    if (tool >= 0 && tool <= 2) _currentMode = static_cast<Mode>(tool);
}

// Unlights the tiles but keeps the links between them. With _path empty, a press in play mode can
// begin only on the start tile.
void MazeGenerator::ResetMaze() {
    for (const auto& t : _mazeTiles)
        if (MazeTile* tile = t.get()) tile->DisableTile();
    _path.clear();
}

void MazeGenerator::GenerateMaze() {
    // Checked before anything is destroyed, so bad settings leave the existing tiles as they are.
    if (_width == 0 || _height == 0 || _size < 0.5f) {
        engine::log::Error("Width and Height cannot be zero. And Size cannot be less than 0.5");
        return;
    }
    engine::SceneObject* parent = _mazeParent.get();
    if (!parent || !_mazeTileTemplate) {
        engine::log::Error("MazeGenerator '" + gameObject().Path() + "' needs a tile parent and a tile template");
        return;
    }
    for (const auto& child : parent->children()) engine().Destroy(child.get());
    _mazeTiles.clear();
    _path.clear();
    const float step = _size + _spacing;
    // Centres the grid on zero. With a width of 5, size 1 and spacing 0.1 the step is 1.1, x0 is
    // -2.2, and the last column lands at 2.2.
    const float x0 = step * static_cast<float>(1 - _width) * 0.5f;
    const float y0 = step * static_cast<float>(1 - _height) * 0.5f;
    // Row by row from the lowest y, and within a row from the lowest x, which is also the order of
    // _mazeTiles.
    for (int r = 0; r < _height; ++r)
        for (int k = 0; k < _width; ++k) {
            const engine::Vec3 at{x0 + step * static_cast<float>(k), y0 + step * static_cast<float>(r), 0};
            engine::SceneObject* o = engine::Instantiate(*_mazeTileTemplate, at, {0, 0, 0}, &parent->transform());
            if (!o) continue;
            o->transform().SetLocalScale({_size, _size, _size});
            if (auto* tile = o->GetComponent<MazeTile>()) _mazeTiles.emplace_back(tile);
        }
}

// Reduces the way from posA to posB to one of four directions, judging the y part of the unit
// vector first. From (0,0) to (0,-2) it is -1, which gives Bottom. A 45 degree diagonal has about
// 0.71 and counts as vertical. Two equal positions give Right.
Orientation MazeGenerator::GetOrientation(engine::Vec3 posA, engine::Vec3 posB) {
    engine::Vec3 d = posB - posA;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = length <= 1e-5f ? engine::Vec3{0, 0, 0} : engine::Vec3{d.x / length, d.y / length, d.z / length};
    const float u = d.y;
    if (u > -0.5f && u < 0.5f) return -d.x > 0.5f ? Orientation::Left : Orientation::Right;
    return u > 0.5f ? Orientation::Top : Orientation::Bottom;
}

// Returns the tiles from start to end, both included, by following links to tiles marked correct.
// Any fault in the maze is logged and gives an empty list, so callers must check the size before
// indexing.
std::vector<MazeTile*> MazeGenerator::GetCorrectTiles() const {
    MazeTile* start = nullptr;
    MazeTile* end = nullptr;
    int starts = 0, ends = 0;
    for (const auto& t : _mazeTiles) {
        MazeTile* tile = t.get();
        if (!tile) continue;
        // Counted rather than taken at the first match, so that duplicates are reported as well as
        // missing tiles.
        if (tile->IsStartTile()) start = tile, ++starts;
        if (tile->IsEndTile()) end = tile, ++ends;
    }
    const std::string where = "MazeGenerator '" + gameObject().Path() + "': ";
    if (starts != 1 || ends != 1) {
        engine::log::Error(where + "needs exactly one start and one end tile (has " + std::to_string(starts) + " and " +
                           std::to_string(ends) + ")");
        return {};
    }
    std::vector<MazeTile*> path;
    MazeTile* current = start;
    // A cycle in the links would walk for ever: no path is longer than the maze.
    while (current != end) {
        if (path.size() >= _mazeTiles.size()) {
            engine::log::Error(where + "the correct links run in a circle");
            return {};
        }
        path.push_back(current);
        MazeTile* next = nullptr;
        int found = 0;
        for (const auto& o : current->GetOutlets())
            if (MazeTile* out = o.get(); out && out->IsCorrectTile()) next = out, ++found;
        // Zero correct outlets is a dead end and two or more is a fork. Either way the route is
        // not defined.
        if (found != 1) {
            engine::log::Error(where + "tile '" + current->gameObject().name + "' has " + std::to_string(found) +
                               " correct outlets instead of one");
            return {};
        }
        current = next;
    }
    path.push_back(end);
    return path;
}

// Runs as a listener of OnTileChanged, so a step back also reports the tile returned to.
void MazeGenerator::CorrectAndIncorrectHandle(MazeTile* previous, MazeTile* current) {
    (void)previous;
    if (!current) return;
    if (current->IsCorrectTile())
        OnCorrectTileEnter.Invoke(current);
    else
        OnIncorrectTileEnter.Invoke(current);
}

// Treats a tile as a square whose side is its x scale in the world. A tile of scale 1 centred at x
// 2.2 covers 1.7 to 2.7. Points in the spacing between tiles give null, and inactive tiles are
// skipped.
MazeTile* MazeGenerator::TileAt(engine::Vec3 p) const {
    for (const auto& t : _mazeTiles) {
        MazeTile* tile = t.get();
        if (!tile || !tile->gameObject().activeInHierarchy()) continue;
        const engine::Vec3 c = PositionOf(tile);
        const float half = 0.5f * std::abs(tile->transform().lossyScale().x);
        if (std::abs(p.x - c.x) <= half && std::abs(p.y - c.y) <= half) return tile;
    }
    return nullptr;
}

void MazeGenerator::Tile_OnPointerDrag(engine::Vec3 p) {
    const engine::Vec3 from = _lastPointer;
    // Updated even when the drag is ignored, so the next stroke does not begin with a segment from
    // an old position.
    _lastPointer = p;
    if (!_startConnecting || _mazeCompleteInvoked || _currentMode != Mode::Play) return;
    // Walk the segment in steps of a quarter tile, entering each new square on the way.
    float tile = _size;
    if (MazeTile* head = _previousTile.get()) tile = std::abs(head->transform().lossyScale().x);
    // The lower limit keeps very small tiles from asking for a flood of samples.
    const float step = std::max(0.05f, tile * 0.25f);
    const engine::Vec3 d = p - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // For a tile of scale 1 the step is 0.25, so a move of 1.1 takes ceil(4.4) = 5 samples. No
    // movement gives 0 samples, and the division in the loop is never reached. Beyond 400 samples
    // the spacing widens instead.
    const int samples = std::min(400, static_cast<int>(std::ceil(length / step)));
    // The tile under the last sample was entered then; each tile crossed since is entered once, unless
    // its own enter event came first.
    MazeTile* last = TileAt(from);
    for (int i = 1; i <= samples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(samples);
        MazeTile* under = TileAt({from.x + d.x * t, from.y + d.y * t, 0});
        if (!under || under == last) continue;
        last = under;
        // The head may already be this tile through its own enter event, and entering it again
        // would mean nothing.
        if (under == _previousTile.get()) continue;
        Tile_OnPointerEnter(under);
        // Reaching the end tile finishes the maze, so the rest of the segment no longer counts.
        if (_mazeCompleteInvoked) return;
    }
}

void MazeGenerator::Tile_OnPointerDown(MazeTile* tile) {
    if (_mazeCompleteInvoked || !tile) return;
    // Provisional in play mode: if the press is refused below, the head goes back to the last tile
    // of the path.
    _previousTile = tile;
    switch (_currentMode) {
        case Mode::Play: {
            OnPointerDown.Invoke(tile);
            // Only the head of the drawn path (or the start, before anything is drawn) takes a press.
            const bool onHead = _path.empty() ? tile->IsStartTile() : _path.back().get() == tile;
            if (!onHead) {
                // OnPointerDown has already been raised by now, so listeners hear of refused
                // presses too. _startConnecting stays as it was.
                _previousTile = _path.empty() ? nullptr : _path.back().get();
                return;
            }
            _startConnecting = true;
            if (!_highlightColors.empty())
                _selectedColor = _highlightColors[static_cast<size_t>(
                    engine::Random::Shared().Range(0, static_cast<int>(_highlightColors.size())))];
            tile->EnableTile(_startTileTexture, _mazeTileColor);
            if (_path.empty()) _path.emplace_back(tile);
            // Lifting the finger and pressing again resumes the path, so the start is announced
            // only on the first accepted press.
            if (!_mazeStartInvoked) {
                _mazeStartInvoked = true;
                OnMazeStart.Invoke(tile);
            }
            return;
        }
        case Mode::Erase:
            _startConnecting = true;
            tile->ClearInletsAndOutlets();
            return;
        case Mode::Draw: {
            _startConnecting = true;
            // A tile still in the default colour begins a new line with the next highlight colour,
            // in turn: with three colours, index 4 picks colour 1. A tile already coloured passes
            // on its own colour, so the line is continued.
            if (SameColor(tile->CurrentColor(), _defaultColor) && !_highlightColors.empty()) {
                _selectedColor = _highlightColors[static_cast<size_t>(_colorIndex) % _highlightColors.size()];
                _colorIndex += 1;
            } else {
                _selectedColor = tile->CurrentColor();
            }
            tile->SetColor(_selectedColor);
            return;
        }
    }
    // The three cases all return, so only a mode value outside the enum gets here.
    engine::log::Error("MazeGenerator: mode " + std::to_string(static_cast<int>(_currentMode)) + " is not a mode");
}

void MazeGenerator::Tile_OnPointerEnter(MazeTile* tile) {
    if (_mazeCompleteInvoked || !_startConnecting || !tile || tile == _previousTile.get()) return;
    MazeTile* previous = _previousTile.get();
    switch (_currentMode) {
        case Mode::Play:
            if (!previous) return;
            // In play mode a lit tile counts as already drawn, so entering it can only be a step
            // back. An unlit one can only extend the path.
            if (!tile->IsTileEnabled())
                PlayStepForward(tile);
            else
                PlayStepBack(tile);
            return;
        case Mode::Erase:
            tile->ClearInletsAndOutlets();
            _previousTile = tile;
            return;
        case Mode::Draw:
            // A link is stored at both ends, as an outlet on the tile left and an inlet on the
            // tile entered. Dragging back from the second tile to the first finds the link already
            // there and adds nothing.
            if (previous) {
                // A link is never made in both directions.
                if (!previous->HasInlet(tile)) previous->AddOutlets(tile);
                if (!tile->HasOutlet(previous)) tile->AddInlets(previous);
            }
            tile->SetColor(_selectedColor);
            _previousTile = tile;
            return;
    }
}

std::shared_ptr<engine::Sprite> MazeGenerator::StraightPiece(Orientation o) const {
    return o == Orientation::Top || o == Orientation::Bottom ? _mazeTileTextures.Vertical : _mazeTileTextures.Horizontal;
}

// Picks the picture for a tile entered in one direction and left in another. The corner in a
// piece's name is where the bend lies: moving up and then left joins the bottom and left edges, so
// the bend is at the top right. Each shape serves both ways through it, so Left then Top and
// Bottom then Right share BottomLeft.
std::shared_ptr<engine::Sprite> MazeGenerator::TurnPiece(Orientation previous, Orientation next) const {
    const MazeSprites& s = _mazeTileTextures;
    switch (previous) {
        case Orientation::Top:
            if (next == Orientation::Top) return s.Vertical;
            if (next == Orientation::Left) return s.TopRight;
            if (next == Orientation::Right) return s.TopLeft;
            break;
        case Orientation::Bottom:
            if (next == Orientation::Bottom) return s.Vertical;
            if (next == Orientation::Left) return s.BottomRight;
            if (next == Orientation::Right) return s.BottomLeft;
            break;
        case Orientation::Left:
            if (next == Orientation::Top) return s.BottomLeft;
            if (next == Orientation::Bottom) return s.TopLeft;
            if (next == Orientation::Left) return s.Horizontal;
            break;
        case Orientation::Right:
            if (next == Orientation::Top) return s.BottomRight;
            if (next == Orientation::Bottom) return s.TopRight;
            if (next == Orientation::Right) return s.Horizontal;
            break;
    }
    // Only a reversal ends up here.
    return nullptr;
}

void MazeGenerator::PlayStepForward(MazeTile* tile) {
    MazeTile* previous = _previousTile.get();
    // The finger may wander over tiles that are not linked from the head; the path waits for it.
    if (!tile->HasInlet(previous) || _path.empty() || _path.back().get() != previous) return;
    // Raised before _path and the pictures change, so listeners still see the path as it was
    // before the step.
    OnTileChanged.Invoke(previous, tile);
    const Orientation o = GetOrientation(PositionOf(previous), PositionOf(tile));
    if (_path.size() == 1) {
        // Leaving the start: it keeps its start piece.
        _previousOrientation = o;
    } else {
        // The old head was drawn straight because its exit was not known yet. Going up and then
        // left changes it from Vertical to TopRight, while the new head gets Horizontal.
        const std::shared_ptr<engine::Sprite> piece = TurnPiece(_previousOrientation, o);
        if (IsReversal(_previousOrientation, o)) {
            // Cannot happen while the tile behind is lit; logged rather than thrown, and nothing changes.
            engine::log::Error(std::string("MazeGenerator: no piece turns from ") + OrientationName(_previousOrientation) +
                               " back to " + OrientationName(o) + "; the step is not drawn");
            return;
        }
        previous->EnableTile(piece, _mazeTileColor);
        _previousOrientation = o;
    }
    tile->EnableTile(StraightPiece(o), _mazeTileColor);
    _path.emplace_back(tile);
    _previousTile = tile;
    // The end picture replaces the straight piece just set, and the maze completes on entry
    // without waiting for a release.
    if (tile->IsEndTile()) {
        tile->EnableTile(_endTileTexture, _mazeTileColor);
        Complete(tile);
    }
}

void MazeGenerator::PlayStepBack(MazeTile* tile) {
    MazeTile* previous = _previousTile.get();
    // Only onto the tile just behind the head: the drawn path is a stack and never splits.
    if (_path.size() < 2 || _path.back().get() != previous || _path[_path.size() - 2].get() != tile) return;
    // The link must also lead from the tile behind to the head, just as the forward step required.
    if (!tile->HasOutlet(previous)) return;
    OnTileChanged.Invoke(previous, tile);
    // Unlighting the old head lets a later forward step enter it again.
    previous->DisableTile();
    _path.pop_back();
    _previousTile = tile;
    if (_path.size() >= 2) {
        // The incoming direction has to be worked out again for the new head, or the next forward
        // step would choose its turn piece from the removed step.
        _previousOrientation = GetOrientation(PositionOf(_path[_path.size() - 2].get()), PositionOf(tile));
        // The new head shows a straight piece towards where the path came from, as a fresh head does.
        tile->EnableTile(StraightPiece(_previousOrientation), _mazeTileColor);
    } else {
        // Only the start tile is left, and it takes its start picture back.
        tile->EnableTile(_startTileTexture, _mazeTileColor);
    }
}

void MazeGenerator::Complete(MazeTile* tile) {
    // Both flags are set before the event, so listeners that look at the state see a finished
    // maze, and a drag in progress stops.
    _mazeCompleteInvoked = true;
    _startConnecting = false;
    OnMazeComplete.Invoke(tile);
}

void MazeGenerator::Tile_OnPointerUp(MazeTile* tile) {
    // Ends the stroke in all modes but leaves _path alone, so a press on the head can continue it.
    _startConnecting = false;
    if (_currentMode != Mode::Play) return;
    // Listeners get the head of the path, which can differ from the tile under the finger.
    OnPointerUp.Invoke(_previousTile.get());
    if (_mazeCompleteInvoked || !tile || !tile->IsEndTile()) return;
    // A release over the end tile also completes the maze if a lit tile links into it, even when
    // the end tile was not entered as a step. One such inlet is enough, and returning at once
    // keeps the event from being raised again for another.
    for (const auto& in : tile->GetInlets())
        if (MazeTile* t = in.get(); t && t->IsTileEnabled()) {
            Complete(tile);
            return;
        }
}

}  // namespace VantroBase::Core::GameTemplates::Maze

using VantroBase::Core::GameTemplates::Maze::MazeGenerator;
TOBBI_REGISTER_COMPONENT(MazeGenerator);
