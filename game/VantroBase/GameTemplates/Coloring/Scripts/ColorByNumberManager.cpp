/*
 * Makes a colouring picture into a game of matching numbered colours to areas. OnCreate hands the
 * markers' positions to the ColoringManager, and OnStart makes one button per colour and
 * subscribes to taps and finished fills. Once the drawing has loaded, ResolveTargets turns the
 * markers into a map from area to wanted colour. OnTap then compares the chosen colour with that
 * map and sets up the brush, and OnFillComplete checks whether the picture is done. The points
 * must be in place before the drawing looks for its areas.
 */
#include "VantroBase/GameTemplates/Coloring/Scripts/ColorByNumberManager.h"


#include "VantroBase/GameTemplates/Coloring/Scripts/ColoringManager.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/ColouringAreas.h"
#include "balloons/core/BalloonGameManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace VantroBase::GameTemplates::Coloring {
namespace {

constexpr float RIGHT_FILL_SPEED = 5;
constexpr float WRONG_FILL_SPEED = 10;
constexpr float VOICE_DELAY = 0.35f;  // the words follow the sound
constexpr engine::Color CHOSEN{0, 0, 0, 1}, NOT_CHOSEN{1, 1, 1, 1};

std::string Hex(engine::Color c) { return HexOf(engine::ToRgba8(c)); }

// Compares colours as 8-bit channels, so tiny float differences do not count: 0.25 and 0.2501 give
// the same byte.
bool SameColour(engine::Color a, engine::Color b) { return engine::ToRgba8(a) == engine::ToRgba8(b); }

// The highlight is the Image on the button's first child, so the order of children in the button
// template matters.
engine::Image* HighlightOf(engine::SceneObject* button) {
    if (!button || button->children().empty()) return nullptr;
    return button->children().front()->GetComponent<engine::Image>();
}

}  // namespace

void ColorByNumberManager::Data::Fields(engine::FieldVisitor& v) {
    v("Color", Color);
    v("Number", Number);
    v("ColorAreas", ColorAreas);
}

void ColorByNumberManager::Fields(engine::FieldVisitor& v) {
    v("_colorData", _colorData);
    v("_button", _button);
    v("_buttonParent", _buttonParent);
    v("correctAudio", correctAudio);
    v("incorrectAudio", incorrectAudio);
    v("correctVoices", correctVoices);
    v("incorrectVoices", incorrectVoices);
    v("selectAudio", selectAudio);
    v.Method("Choose", [this](int index) { Choose(index); });
}

void ColorByNumberManager::RuntimeState(engine::StateWriter& w) const {
    w.Count("chosen", _chosen);
    w.Flag("complete", _gameCompleteInvoked);
    int coloured = 0;
    // An area counts as coloured from the right tap on, since OnTap records the colour before the
    // fill has finished.
    for (const auto& [area, target] : _targetColors) {
        const auto current = _currentColors.find(area);
        coloured += current != _currentColors.end() && SameColour(current->second, target);
    }
    w.Count("areasToColour", static_cast<long long>(_targetColors.size()));
    w.Count("areasColoured", coloured);
    for (size_t i = 0; i < _buttons.size(); ++i)
        if (_buttons[i]) w.Text("button_" + std::to_string(i), _buttons[i]->Path());
    for (size_t i = 0; i < _colorData.size(); ++i) w.Text("buttonColour_" + std::to_string(i), Hex(_colorData[i].Color));
    for (const auto& [area, target] : _targetColors) w.Text("target_" + std::to_string(area), Hex(target));
}

void ColorByNumberManager::OnCreate() {
    _coloringManager = gameObject().GetComponentInChildren<ColoringManager>(true);
    if (!_coloringManager) {
        engine::log::Error("ColorByNumberManager: " + gameObject().Path() + " has no ColoringManager");
        return;
    }
    _coloringManager->UseFixedPoints = true;
    // Points left from before would shift the indices, and ResolveTargets would pair markers with
    // the wrong colours.
    _coloringManager->Points.clear();
    for (const Data& d : _colorData)
        for (const auto& marker : d.ColorAreas) {
            if (!marker) continue;
            // Marker positions are in world space, while the points are given in the drawing's
            // local space. Points and _markerColors grow together, so entry n of one belongs to
            // entry n of the other; an empty marker is skipped in both.
            const engine::Vec3 p =
                _coloringManager->transform().InverseTransformPoint(marker->transform().position());
            _coloringManager->Points.push_back({p.x, p.y});
            _markerColors.push_back(d.Color);
        }
}

void ColorByNumberManager::OnStart() {
    int address = 0;
    for (size_t i = 0; i < _colorData.size(); ++i) {
        // Address is the number of area entries before this colour: colours with 2, 3 and 1 areas
        // get 0, 2 and 5.
        _colorData[i].Address = address;
        address += static_cast<int>(_colorData[i].ColorAreas.size());
        engine::SceneObject* button =
            _button && _buttonParent ? engine::Instantiate(*_button, &_buttonParent->transform()) : nullptr;
        // A null is stored too when no button could be made, so that _buttons[i] keeps matching
        // _colorData[i].
        _buttons.emplace_back(button);
        if (!button) continue;
        button->name = "ColourButton_" + std::to_string(i);
        if (auto* image = button->GetComponent<engine::Image>()) image->color = _colorData[i].Color;
        if (auto* label = button->GetComponentInChildren<engine::Text>()) label->text = _colorData[i].Number;
        if (engine::Image* ring = HighlightOf(button)) ring->color = NOT_CHOSEN;
        if (auto* press = button->GetComponent<engine::Button>()) {
            const int index = static_cast<int>(i);
            press->onClick.AddListener([this, index] {
                Say(selectAudio);
                Choose(index);
            });
        }
    }
    // A colour is chosen from the start, so the first tap has something to compare. Calling Choose
    // directly leaves out the select sound that a press plays.
    if (!_colorData.empty()) Choose(0);
    if (_coloringManager) {
        _tapToken = _coloringManager->OnPointerDownEvent.Subscribe([this] { OnTap(); });
        _fillToken = _coloringManager->OnBucketFillComplete.Subscribe([this] { OnFillComplete(); });
    }
}

void ColorByNumberManager::OnDestroy() {
    if (_coloringManager) {
        // Both listeners capture this, so they must not stay subscribed after the component is
        // gone.
        _coloringManager->OnPointerDownEvent.Unsubscribe(_tapToken);
        _coloringManager->OnBucketFillComplete.Unsubscribe(_fillToken);
    }
    // The buttons live in the game's row, outside the picture: they go with it.
    for (const auto& button : _buttons)
        if (button) engine().Destroy(button.get());
    _buttons.clear();
}

void ColorByNumberManager::OnUpdate() {
    // The drawing finds its areas on its first frame; the areas' colours follow as soon as it has.
    if (!_targetsResolved) ResolveTargets();
}

engine::SceneObject* ColorByNumberManager::Button(int index) const {
    return index >= 0 && index < ButtonCount() ? _buttons[static_cast<size_t>(index)].get() : nullptr;
}

void ColorByNumberManager::Choose(int index) {
    // An index out of range leaves the earlier choice and its highlight as they were.
    if (index < 0 || index >= static_cast<int>(_colorData.size())) return;
    // The old highlight is cleared before the new one is set, so choosing the same button again
    // still ends with it highlighted.
    if (_highlight) _highlight->color = NOT_CHOSEN;
    _highlight = HighlightOf(Button(index));
    if (_highlight) _highlight->color = CHOSEN;
    _chosen = index;
    _currentData = _colorData[static_cast<size_t>(index)];
}

void ColorByNumberManager::ResolveTargets() {
    // Returning before the flag is set lets OnUpdate try again on later frames until the drawing
    // has loaded; after that the mapping is made just once.
    if (_targetsResolved || !_coloringManager || !_coloringManager->Loaded()) return;
    _targetsResolved = true;
    for (size_t n = 0; n < _markerColors.size(); ++n) {
        const int area = _coloringManager->AreaOfPoint(n);
        if (area < 0) continue;  // reported when the areas were found
        if (const auto known = _targetColors.find(area); known != _targetColors.end()) {
            // Two markers in one area: the area takes the first one's colour.
            if (!SameColour(known->second, _markerColors[n]))
                engine::log::Warning("ColorByNumberManager: two colours' markers are in area " + std::to_string(area) +
                                     "; it keeps the first");
            continue;
        }
        _targetColors[area] = _markerColors[n];
        // Areas start as white, so a wrong tap on an untouched one fills it with white. An area
        // whose target is white already counts as right.
        _currentColors[area] = engine::Color::White();
    }
}

engine::Color ColorByNumberManager::TargetColour(int area) const {
    const auto it = _targetColors.find(area);
    // An area without a marker gives fully transparent black.
    return it == _targetColors.end() ? engine::Color{0, 0, 0, 0} : it->second;
}

void ColorByNumberManager::OnTap() {
    // A tap can come before OnUpdate has resolved the targets, so it is tried here as well.
    ResolveTargets();
    ColoringManager* coloring = _coloringManager.get();
    const int a = coloring ? coloring->GetMaskIndex() : -1;
    const auto target = _targetColors.find(a);
    // Taps outside any area, or on an area no marker claims, change neither brush nor score and
    // play no sound.
    if (a < 0 || target == _targetColors.end()) return;
    if (SameColour(target->second, _currentData.Color)) {
        coloring->CurrentBrushData.BrushColor = _currentData.Color;
        _currentColors[a] = target->second;
        coloring->FillSpeed = RIGHT_FILL_SPEED;
        Say(correctAudio);
        if (!correctVoices.empty()) StartRoutine(BalloonGameManager::DelayPlayAudio(correctVoices, VOICE_DELAY));
        OnCorrectColor.Raise();
    } else {
        // The area is filled again with the colour it has: it stays as it was.
        coloring->CurrentBrushData.BrushColor = _currentColors[a];
        coloring->FillSpeed = WRONG_FILL_SPEED;
        Say(incorrectAudio);
        if (!incorrectVoices.empty()) StartRoutine(BalloonGameManager::DelayPlayAudio(incorrectVoices, VOICE_DELAY));
        OnIncorrectColor.Raise();
    }
}

// Raises OnGameComplete at most once. If the last two areas are tapped in quick succession, both
// are already recorded as right when the first fill ends; the running second fill holds the check
// back, and its own completion then passes. A picture with no targets never completes.
void ColorByNumberManager::OnFillComplete() {
    // After the last fill has finished, not as the last right tap starts its own.
    if (_gameCompleteInvoked || _targetColors.empty() || !_coloringManager || _coloringManager->Areas().FillsRunning() > 0)
        return;
    // ResolveTargets fills both maps with the same keys, so this lookup finds an existing entry.
    for (const auto& [area, target] : _targetColors)
        if (!SameColour(_currentColors[area], target)) return;
    _gameCompleteInvoked = true;
    OnGameComplete.Raise();
}

void ColorByNumberManager::Say(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
    if (!clips.empty()) BalloonGameManager::PlayAudio(clips);
}

TOBBI_REGISTER_COMPONENT(ColorByNumberManager);

}  // namespace VantroBase::GameTemplates::Coloring
