/*
 * Runs an endless round of colouring pictures: load one, tie the palette to its brush, and on done
 * save it, celebrate, shrink it away and load the next. GenerateGameData and GameCompleteMethod
 * are the two halves of that round. The first ends with a picture ready to colour, the done button
 * starts the second, and the second starts the first again. Both work on the current picture and
 * its ColoringMultipleSprites, which are empty between pictures, so the button handlers check for
 * them before touching the brush.
 */
#include "VantroBase/GameTemplates/Coloring/Scripts/ColoringGameManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "VantroBase/GameTemplates/Coloring/Scripts/ColoringMultipleSprites.h"
#include "app/SoundManager.h"
#include "balloons/core/BalloonGameManager.h"
#include "balloons/core/RandomFromListGetter.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "screens/GameScreenHandler.h"

namespace VantroBase::GameTemplates::Coloring {
namespace {

// Counted from the moment the next picture has been set up; until then a press on done is ignored.
constexpr float DONE_ACCEPTED_AFTER = 0.5f;
constexpr float CELEBRATION_WAIT = 1;
constexpr float AFTER_SHRINK_WAIT = 0.4f;
// A save runs one area a frame; the picture waits for it, but never for ever.
constexpr int SAVE_WAIT_LIMIT = 5;  // seconds

// The highlight is found by position, as the first child, so the order of children in a palette
// entry matters. A null or childless entry is passed over, which lets callers loop over the
// palette unchecked.
void ShowHighlight(engine::SceneObject* entry, bool show) {
    if (entry && !entry->children().empty()) entry->children().front()->SetActive(show);
}

}  // namespace

void ColoringGameManager::Fields(engine::FieldVisitor& v) {
    v("bgMusic", bgMusic);
    v("victorySound", victorySound);
    v("selectSound", selectSound);
    v("paintSound", paintSound);
    v("doneVoices", doneVoices);
    v("_colorPalette", _colorPalette);
    v("eraserHighlighter", eraserHighlighter);
    v("contentParent", contentParent);
    v("pictureAddress", pictureAddress);
    v("totalPrefabs", totalPrefabs);
    v("_gameCanvas", _gameCanvas);
    v("scrollSpeed", scrollSpeed);
    v("colorContent", colorContent);
    v("colorViewPort", colorViewPort);
    v("colorBlockPanel", colorBlockPanel);
    v("lastElementsRelaxation", lastElementsRelaxation);
    v.Method("OnClick_DoneButton", [this] { OnClick_DoneButton(); });
    v.Method("SelectEraser", [this] { SelectEraser(); });
    v.Method("OnDeleteButtonClick", [this] { OnDeleteButtonClick(); });
}

void ColoringGameManager::RuntimeState(engine::StateWriter& w) const {
    w.Count("choosenGameIndex", choosenGameIndex);
    w.Count("picturesShown", _picturesShown);
    w.Flag("canClickOnDone", canClickOnDone);
    w.Flag("eraser", _eraser);
    // An all-zero colour is the starting value and stands for no choice yet. The eraser leaves
    // selectedColor alone, so this can read "set" while the eraser flag is on.
    w.Text("selectedColor", engine::ToRgba8(selectedColor) == engine::Rgba8{} ? "none" : "set");
    w.Flag("pictureReady", _coloringManger && _coloringManger->Loaded);
}

void ColoringGameManager::OnCreate() {
    // The first manager keeps the place; a second one leaves it alone, and OnDestroy clears it
    // only for the manager that holds it.
    if (!Instance) Instance = this;
}

void ColoringGameManager::OnDestroy() {
    ReleaseMemory();
    if (Instance == this) Instance.reset();
}

void ColoringGameManager::OnEnable() {
    // The listener holds a bare pointer to this component, so the token is kept for OnDisable to
    // take it off again.
    _revealToken = GameScreenHandler::OnSceneReveal.Subscribe([this] { OnSceneReveal(); });
}

void ColoringGameManager::OnDisable() { GameScreenHandler::OnSceneReveal.Unsubscribe(_revealToken); }

void ColoringGameManager::OnStart() {
    if (SoundManager::Instance && !bgMusic.empty())
        SoundManager::Instance->PlayBgMusic(bgMusic[static_cast<size_t>(
            engine::Random::Shared().Range(0, static_cast<int>(bgMusic.size())))]);
    StartRoutine(GenerateGameData(false));
    if (colorContent && colorViewPort) {
        // Content 1200 high in a viewport of 800 gives 400. Content shorter than the viewport
        // gives 0, so the palette then has nothing to scroll.
        endScrollVal = std::max(0.0f, colorContent->rect().h - colorViewPort->rect().h);
        engine::log::Info("endScrollVal : " + std::to_string(endScrollVal));
        // The palette shows its end at first, and rolls back to its start when the game is revealed.
        colorContent->SetAnchoredPositionY(endScrollVal);
    }
}

void ColoringGameManager::OnSceneReveal() {
    if (colorContent) ScrollContentToZero(colorContent->anchoredPosition.y);
}

void ColoringGameManager::ScrollContentToZero(float currentAnchorPos) {
    if (!colorContent || !(scrollSpeed > 0)) return;
    engine::log::Info("Back to zero ");
    const float time = std::fabs(currentAnchorPos) / 1000 / scrollSpeed;
    engine::log::Info("timeToScroll : " + std::to_string(time));
    // A scroll still under way would go on driving the same position against the new one.
    engine::KillTweensOf(&colorContent->gameObject());
    engine::DoAnchorPosY(*colorContent, 0, time);
}

int ColoringGameManager::GetRandomNonRepetitiveNumber(std::vector<int>& listSet, int maxLength, bool isSpecialCheckings) {
    if (maxLength > 0 && static_cast<int>(listSet.size()) >= maxLength) engine::log::Info("Exception");
    // A full list is only logged above; the choice is still made here. The list is passed by
    // reference, and for pictures it is usedGameIndexesHashSet, which lasts from one picture to
    // the next.
    const int index = RandomFromListGetter::GetRandomNonRepetitiveNumber(listSet, maxLength, isSpecialCheckings,
                                                                        lastElementsRelaxation);
    engine::log::Info("tempIndex : " + std::to_string(index));
    return index;
}

engine::Routine ColoringGameManager::GenerateGameData(bool isScroll) {
    co_await engine::Seconds(0);
    engine::Routine next = _pictures.Next(
        pictureAddress, [this] { return GetRandomNonRepetitiveNumber(usedGameIndexesHashSet, totalPrefabs, true); },
        contentParent, currentGameobject);
    // Everything below reads currentGameobject and the index, so it has to wait until the picture
    // has been brought in.
    co_await std::move(next);
    choosenGameIndex = _pictures.Index();

    // Lifts the block that done put over the palette. This happens before the picture is checked,
    // so a picture without its component does not leave the palette blocked.
    SetColorBlockPanel(false);
    _coloringManger = currentGameobject ? currentGameobject->GetComponent<ColoringMultipleSprites>() : nullptr;
    if (currentGameobject && !_coloringManger)
        engine::log::Error("ColoringGameManager: the picture " + PictureCycle::AddressOf(pictureAddress, choosenGameIndex) +
                           " has no ColoringMultipleSprites");
    if (ColoringMultipleSprites* coloring = _coloringManger.get()) {
        // Each picture brings brush data of its own, so the chosen colour has to be handed over.
        // With a palette present, the highlight call at the end replaces it by the first entry's
        // colour.
        coloring->CurrentBrushData.BrushColor = selectedColor;
        // The token belongs to this picture's event; GameCompleteMethod uses it before the picture
        // is destroyed.
        _paintToken = coloring->OnPointerDown.Subscribe([this](engine::PaintLayer*) {
            if (SoundManager::Instance && paintSound) SoundManager::Instance->PlaySound(paintSound, false);
        });
        ++_picturesShown;
    }
    BindPalette();
    Invoke("LateCanClick", DONE_ACCEPTED_AFTER, [this] { LateCanClick(); });
    if (isScroll && colorContent) ScrollContentToZero(colorContent->anchoredPosition.y);
    // Every picture starts with the first palette entry chosen, which also switches the eraser
    // off.
    if (_colorPalette && !_colorPalette->children().empty()) HighlighterMethod(_colorPalette->children().front().get());
}

// Runs for each picture but binds once, as a second set of listeners would play the select sound
// twice per press. The listeners look up the current picture when pressed, so one binding serves
// all later pictures. The flag is set only when there is a palette, so a missing one is tried
// again with the next picture.
void ColoringGameManager::BindPalette() {
    if (_paletteBound || !_colorPalette) return;
    _paletteBound = true;
    for (const auto& child : _colorPalette->children()) {
        auto* button = child->GetComponent<engine::Button>();
        if (!button) continue;
        engine::Ref<engine::SceneObject> entry = child.get();
        button->onClick.AddListener([this, entry] {
            if (!entry) return;
            if (ColoringMultipleSprites* coloring = _coloringManger.get()) {
                // A palette entry is a plain colour, so choosing one ends a pattern brush;
                // HighlighterMethod sets the colour but not this.
                coloring->CurrentBrushData.UsePattern = false;
                if (auto* image = entry->GetComponent<engine::Image>()) coloring->CurrentBrushData.BrushColor = image->color;
            }
            PlaySelect();
            HighlighterMethod(entry.get());
        });
    }
}

// Clears every highlight before showing one, so at most one entry or the eraser is marked. A
// button that is null or not a direct child of the palette leaves nothing marked, and the colour
// and the eraser flag stay as they were.
void ColoringGameManager::HighlighterMethod(engine::SceneObject* button) {
    if (!_colorPalette) return;
    engine::SceneObject* found = nullptr;
    for (const auto& child : _colorPalette->children()) {
        ShowHighlight(child.get(), false);
        if (child.get() == button) found = child.get();
    }
    if (eraserHighlighter) eraserHighlighter->SetActive(false);
    if (!found) return;
    ShowHighlight(found, true);
    _eraser = false;
    if (auto* image = found->GetComponent<engine::Image>()) selectedColor = image->color;
    if (ColoringMultipleSprites* coloring = _coloringManger.get()) coloring->CurrentBrushData.BrushColor = selectedColor;
}

void ColoringGameManager::PlaySelect() const {
    if (SoundManager::Instance && selectSound) SoundManager::Instance->PlaySound(selectSound, false);
}

void ColoringGameManager::SelectEraser() {
    // Nothing to rub out before a picture is there to hold the brush.
    ColoringMultipleSprites* coloring = _coloringManger.get();
    if (!coloring || !coloring->Loaded) return;
    PlaySelect();
    if (_colorPalette)
        for (const auto& child : _colorPalette->children()) ShowHighlight(child.get(), false);
    if (eraserHighlighter) eraserHighlighter->SetActive(true);
    _eraser = true;
    // Rubbing out is painting in white, through the same fills and strokes as a colour.
    // selectedColor keeps the last palette choice.
    coloring->CurrentBrushData.BrushColor = engine::Color::White();
}

void ColoringGameManager::OnDeleteButtonClick() {
    ColoringMultipleSprites* coloring = _coloringManger.get();
    if (!coloring || !coloring->Loaded) return;
    PlaySelect();
    coloring->FillAllParts(engine::Color::White());
}

void ColoringGameManager::SetColorBlockPanel(bool val) {
    if (colorBlockPanel) colorBlockPanel->SetActive(val);
}

void ColoringGameManager::OnClick_DoneButton() {
    if (!canClickOnDone) return;
    PlaySelect();
    engine::log::Info("DoneClicked");
    SetColorBlockPanel(true);
    // Lowered before the routine starts, so a second press during the celebration cannot start a
    // second ending; LateCanClick raises it again.
    canClickOnDone = false;
    StartRoutine(GameCompleteMethod());
}

engine::Routine ColoringGameManager::GameCompleteMethod() {
    engine::Ref<engine::SceneObject> picture = currentGameobject;
    // The save starts first, so that its frames overlap with the celebration and the wait further
    // down is short or none.
    if (ColoringMultipleSprites* coloring = _coloringManger.get()) coloring->SaveTexture();
    if (SoundManager::Instance && victorySound) SoundManager::Instance->PlaySound(victorySound, false);
    if (!doneVoices.empty()) StartRoutine(BalloonGameManager::DelayPlayAudio(doneVoices, 0.6f));
    GameScreenHandler::VictoryAnim();
    if (picture) GameScreenHandler::SpawnStar(picture->transform().position());
    co_await engine::Seconds(CELEBRATION_WAIT);

    if (picture) {
        engine::Transform& t = picture->transform();
        engine::DoScale(t, 0.0f, SHRINK_TIME).SetEase(engine::Ease::InOutBack).OnUpdate([picture] {
            // The overshoot of the curve would turn the picture inside out.
            if (!picture) return;
            const float s = std::max(picture->transform().localScale().x, 0.0f);
            picture->transform().SetLocalScale({s, s, s});
        });
    }
    co_await engine::Seconds(AFTER_SHRINK_WAIT);
    // The save writes on a worker; the picture stays until it is done, but never for ever (the
    // limit is in wall-clock time, which a stalled disk takes, not in frames).
    const engine::Ref<ColoringMultipleSprites> coloring = _coloringManger;
    // The limit starts after the two waits above, so the next picture is held back by at most
    // about 1 + 0.4 + 5 seconds from done.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(SAVE_WAIT_LIMIT);
    engine::Until saved([coloring, giveUp] {
        // A picture that has gone away also ends the wait, as there is no save left to ask about.
        return !coloring || !coloring->IsSaving() || std::chrono::steady_clock::now() > giveUp;
    });
    co_await saved;

    if (ColoringMultipleSprites* c = _coloringManger.get()) c->OnPointerDown.Unsubscribe(_paintToken);
    if (picture) engine().Destroy(picture.get());
    // From here until the next picture is set up, palette presses find no brush and the eraser and
    // clear buttons do nothing.
    _coloringManger.reset();
    currentGameobject.reset();
    ReleaseMemory();
    // Started as a routine of its own rather than awaited, so this one ends here and the rounds do
    // not nest.
    StartRoutine(GenerateGameData(true));
}

void ColoringGameManager::ReleaseMemory() { _pictures.Release(); }

TOBBI_REGISTER_COMPONENT(ColoringGameManager);
TOBBI_STATIC_RESET(ColoringGameManager, [] { ColoringGameManager::Instance.reset(); });

}  // namespace VantroBase::GameTemplates::Coloring
