#pragma once
// A maze of square tiles: in play the child drags from the start tile along the linked tiles, each
// accepted step lighting a path piece and each step back unlighting the last one, until the end tile
// is reached. Draw and Erase are authoring modes that build a fresh grid and make or clear links.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace VantroBase::Core::GameTemplates::Maze {

class MazeTile;

class MazeGenerator : public engine::Component {
public:
    TOBBI_COMPONENT(MazeGenerator)

    enum class Mode { Draw = 0, Erase = 1, Play = 2 };
    enum class Orientation { Top = 0, Bottom = 1, Left = 2, Right = 3 };

    struct MazeSprites {
        std::shared_ptr<engine::Sprite> TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
        void Fields(engine::FieldVisitor& v) {
            v("TopLeft", TopLeft);
            v("TopRight", TopRight);
            v("BottomLeft", BottomLeft);
            v("BottomRight", BottomRight);
            v("Horizontal", Horizontal);
            v("Vertical", Vertical);
        }
    };

    engine::ActionList<MazeTile*> OnPointerDown;
    engine::ActionList<MazeTile*> OnPointerUp;
    engine::ActionList<MazeTile*> OnMazeStart;
    engine::ActionList<MazeTile*> OnMazeComplete;
    engine::ActionList<MazeTile*> OnCorrectTileEnter;
    engine::ActionList<MazeTile*> OnIncorrectTileEnter;
    engine::ActionList<MazeTile*, MazeTile*> OnTileChanged;
    MazeSprites _mazeTileTextures;
    std::shared_ptr<engine::Sprite> _startTileTexture;
    std::shared_ptr<engine::Sprite> _endTileTexture;
    engine::Color _mazeTileColor = engine::Color::White();
    std::string _uniqueName;
    int _width = 0;
    int _height = 0;
    float _size = 1;
    float _spacing = 0;
    engine::Ref<engine::SceneObject> _mazeParent;
    std::shared_ptr<engine::TemplateAsset> _mazeTileTemplate;
    // Play by default: the authoring modes rebuild the grid and would wipe a shipped maze.
    Mode _currentMode = Mode::Play;
    std::vector<engine::Ref<MazeTile>> _mazeTiles;
    engine::Color _defaultColor = engine::Color::White();
    std::vector<engine::Color> _highlightColors;
    int _colorIndex = 0;
    bool _startConnecting = false;
    engine::Ref<MazeTile> _previousTile;
    engine::Color _selectedColor;
    bool _mazeStartInvoked = false;
    bool _mazeCompleteInvoked = false;
    Orientation _previousOrientation = Orientation::Top;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;

    void Tile_OnPointerDown(MazeTile* tile);
    void Tile_OnPointerUp(MazeTile* tile);
    void Tile_OnPointerEnter(MazeTile* tile);
    // A pointer sample while pressed: every tile the finger crossed since the last sample is entered
    // in order, so a fast move that skips tiles between samples still draws them.
    void Tile_OnPointerDrag(engine::Vec3 worldPosition);
    void NotePointer(engine::Vec3 worldPosition) { _lastPointer = worldPosition; }
    void ChangeTool(int tool);
    void ResetMaze();
    // The tiles from the start to the end along the correct links; empty (after an error line) when the
    // flags or links do not describe one such path.
    std::vector<MazeTile*> GetCorrectTiles() const;
    static Orientation GetOrientation(engine::Vec3 posA, engine::Vec3 posB);
    void GenerateMaze();
    void CorrectAndIncorrectHandle(MazeTile* previous, MazeTile* current);

    // The drawn path, start first; the last tile is the head.
    const std::vector<engine::Ref<MazeTile>>& DrawnPath() const { return _path; }
    // The tile whose square holds the world point, or null.
    MazeTile* TileAt(engine::Vec3 worldPosition) const;
    // Every tile under the maze parent, in child order (the list a shipped maze plays with).
    void CollectTiles();

private:
    void PlayStepForward(MazeTile* tile);
    void PlayStepBack(MazeTile* tile);
    // The piece for the tile being left, or null for a reversal.
    std::shared_ptr<engine::Sprite> TurnPiece(Orientation previous, Orientation next) const;
    std::shared_ptr<engine::Sprite> StraightPiece(Orientation o) const;
    void Complete(MazeTile* tile);

    std::vector<engine::Ref<MazeTile>> _path;
    engine::Vec3 _lastPointer;
    int _handleToken = 0;
    bool _handleSubscribed = false;
};

const char* OrientationName(MazeGenerator::Orientation o);

}  // namespace VantroBase::Core::GameTemplates::Maze
