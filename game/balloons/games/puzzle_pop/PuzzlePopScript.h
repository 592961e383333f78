#pragma once
// The root of one puzzle picture: the loose pieces (hidden until the board is up), the board that
// rises, the faint slots on it and the finished picture. It wires its pieces and slots to the
// game's voice-overs, locks each piece into the slot that takes it, and ends the puzzle once, when
// the last slot is filled.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

namespace VantroBase::GameUtils::Scripts {
class Container;
}

class PuzzlePopScript : public engine::Component {
public:
    TOBBI_COMPONENT(PuzzlePopScript)

    engine::Ref<engine::SceneObject> puzzlePiecesParent;
    engine::Ref<engine::SceneObject> puzzleImage;
    engine::Ref<engine::Canvas> myCancas;
    engine::Ref<engine::SceneObject> finalImage;
    engine::Ref<engine::SceneObject> piecesMainHolder;
    engine::Ref<engine::SceneObject> containerGo;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;

    engine::SceneObject* GetPuzzleImage() const { return puzzleImage.get(); }
    engine::SceneObject* GetPuzzlepieceParent() const { return puzzlePiecesParent.get(); }
    engine::SceneObject* GetContainerTransform() const { return containerGo.get(); }
    std::vector<engine::SceneObject*> GetAllPieces() const;
    std::vector<engine::Transform*> GetAllPiecesTransform() const;
    // Shows or hides every piece's pictures and touch areas.
    void TurnOnPuzzlePieces(bool value);
    void SetContainer(bool value);
    void PuzzleReset(float shrinkTime);

    void Play_PiecePickSound();
    void Play_CorrectSound();
    void Play_WrongSound();
    void OnGameOver();

    int PlacedCount() const { return _placed; }

private:
    void OnPiecePlaced(VantroBase::GameUtils::Scripts::Container* slot, engine::Transform* piece);
    std::vector<VantroBase::GameUtils::Scripts::Container*> Slots() const;

    int _placed = 0;
    bool _gameOver = false;
};
