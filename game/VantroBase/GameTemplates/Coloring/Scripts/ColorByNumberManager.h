#pragma once
// Colour by number: each area of the drawing belongs to one numbered colour, and a row of
// numbered colour buttons lets the child choose. A tap with the area's own colour fills it; any
// other colour leaves it as it is and says so. When every area has its colour the picture is
// complete, once.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Template.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace VantroBase::GameTemplates::Coloring {

class ColoringManager;

class ColorByNumberManager : public engine::Component {
public:
    TOBBI_COMPONENT(ColorByNumberManager)

    struct Data {
        engine::Color Color;
        std::string Number;
        std::vector<engine::Ref<engine::SceneObject>> ColorAreas;  // one marker inside each area of this colour
        int Address = 0;                                           // the number of this colour's first area

        void Fields(engine::FieldVisitor& v);
    };

    std::vector<Data> _colorData;
    std::shared_ptr<engine::TemplateAsset> _button;  // image, its first child the highlight, a text child
    engine::Ref<engine::SceneObject> _buttonParent;
    // What the child hears: a right colour, a wrong one (a sound, then a few words), a button pressed.
    std::vector<std::shared_ptr<engine::AudioClip>> correctAudio, incorrectAudio, correctVoices, incorrectVoices,
        selectAudio;

    engine::Event<> OnCorrectColor, OnIncorrectColor, OnGameComplete;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // Chooses colour `index` as a press on its button does.
    void Choose(int index);
    int ChosenIndex() const { return _chosen; }
    bool IsComplete() const { return _gameCompleteInvoked; }
    ColoringManager* Coloring() const { return _coloringManager.get(); }
    // The colour area k must take (transparent when no marker found it).
    engine::Color TargetColour(int area) const;
    int ButtonCount() const { return static_cast<int>(_buttons.size()); }
    engine::SceneObject* Button(int index) const;

private:
    void OnTap();
    void OnFillComplete();
    // Area number -> target colour, once the drawing's areas are known.
    void ResolveTargets();
    static void Say(const std::vector<std::shared_ptr<engine::AudioClip>>& clips);

    engine::Ref<ColoringManager> _coloringManager;
    Data _currentData;
    int _chosen = 0;
    std::vector<engine::Color> _markerColors;  // the colour of each marker, in the order of the points
    std::map<int, engine::Color> _targetColors, _currentColors;
    bool _targetsResolved = false;
    engine::Ref<engine::Image> _highlight;
    bool _gameCompleteInvoked = false;
    std::vector<engine::Ref<engine::SceneObject>> _buttons;
    int _tapToken = 0, _fillToken = 0;
};

}  // namespace VantroBase::GameTemplates::Coloring
