#pragma once
// The colouring game: one line drawing at a time, chosen at random without repeats, a scrolling
// palette of colour buttons, an eraser, a clear button and done. Done saves the picture,
// celebrates and brings the next one.
#include <memory>
#include <string>
#include <vector>

#include "VantroBase/GameTemplates/Coloring/Scripts/PictureCycle.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace VantroBase::GameTemplates::Coloring {

class ColoringMultipleSprites;

class ColoringGameManager : public engine::Component {
    static constexpr float SHRINK_TIME = 0.5f;
public:
    TOBBI_COMPONENT(ColoringGameManager)

    // Registered when created if none is; cleared when its manager goes.
    static inline engine::Ref<ColoringGameManager> Instance;

    std::vector<std::shared_ptr<engine::AudioClip>> bgMusic;
    std::shared_ptr<engine::AudioClip> victorySound;
    std::shared_ptr<engine::AudioClip> selectSound;
    // A little sound as a colour starts to spread, and the words said on done.
    std::shared_ptr<engine::AudioClip> paintSound;
    std::vector<std::shared_ptr<engine::AudioClip>> doneVoices;
    engine::Ref<engine::SceneObject> _colorPalette;  // colour buttons: an image each, its first child the highlight
    engine::Ref<engine::SceneObject> eraserHighlighter;
    engine::Ref<engine::SceneObject> contentParent;
    engine::Ref<engine::SceneObject> currentGameobject;
    std::string pictureAddress = "/SimpleColoring_{0}";
    int totalPrefabs = 26;
    int choosenGameIndex = 0;
    std::vector<int> usedGameIndexesHashSet;
    engine::Ref<engine::Canvas> _gameCanvas;
    bool canClickOnDone = true;
    engine::Color selectedColor{0, 0, 0, 0};
    float endScrollVal = 0;
    float scrollSpeed = 0.5f;
    engine::Ref<engine::RectTransform> colorContent;
    engine::Ref<engine::RectTransform> colorViewPort;
    engine::Ref<engine::SceneObject> colorBlockPanel;
    int lastElementsRelaxation = 3;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Bound to the game template's buttons.
    void OnClick_DoneButton();
    void SelectEraser();
    void OnDeleteButtonClick();

    engine::Routine GenerateGameData(bool isScroll);
    void OnSceneReveal();
    void ScrollContentToZero(float currentAnchorPos);
    void LateCanClick() { canClickOnDone = true; }
    void HighlighterMethod(engine::SceneObject* button);
    int GetRandomNonRepetitiveNumber(std::vector<int>& listSet, int maxLength, bool isSpecialCheckings);
    void SetColorBlockPanel(bool val);
    engine::Routine GameCompleteMethod();
    void ReleaseMemory();

    // The current picture's colouring, once it is placed (empty before and between pictures).
    ColoringMultipleSprites* Coloring() const { return _coloringManger.get(); }
    int PicturesShown() const { return _picturesShown; }

private:
    void PlaySelect() const;
    void BindPalette();

    engine::Ref<ColoringMultipleSprites> _coloringManger;
    PictureCycle _pictures;
    int _revealToken = 0;
    int _paintToken = 0;
    bool _paletteBound = false;
    bool _eraser = false;
    int _picturesShown = 0;
};

}  // namespace VantroBase::GameTemplates::Coloring
