/*
 * Runs the switch from one shelf to another as a chain of callbacks and routines. A toggle's
 * listener calls ChangeInstrument, which grows the panel and, when that tween ends, starts
 * LoadInstrumentTemplate; that waits for the asset, replaces the content and hands over to
 * RevealInstrument, which shrinks the panel. _switching is set at the start of the chain and
 * cleared only at its end, so a second choice made in between is turned back.
 * _currentSelectedToggle is the single record of the choice, and ShowChosen redraws the toggles
 * from it without raising their events.
 */
#include "balloons/games/shadow_match/ShadowMatchingShelfSelectionManager.h"

#include "app/CommonSound.h"
#include "app/PluginManager.h"
#include "app/SoundManager.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "engine/render/Camera.h"
#include "screens/GameScreenHandler.h"

void ShadowMatchingShelfSelectionManager::Fields(engine::FieldVisitor& v) {
    v("bgMusic", bgMusic);
    v("correctSound", correctSound);
    v("pickSound", pickSound);
    v("wrongSound", wrongSound);
    v("levelCompleteSound", levelCompleteSound);
    v("_canvas", _canvas);
    v("_gameContentParent", _gameContentParent);
    v("_contentRect", _contentRect);
    v("_transitionPanel", _transitionPanel);
    v("_selectionPanelImg", _selectionPanelImg);
    v("_transitionScale", _transitionScale);
    v("selectionScreenCanvas", selectionScreenCanvas);
    v("transitionCanvas", transitionCanvas);
}

// Content and selected are written only when they exist, so before a shelf or a toggle is there
// the state just lacks those entries.
void ShadowMatchingShelfSelectionManager::RuntimeState(engine::StateWriter& w) const {
    if (const engine::SceneObject* content = CurrentContent()) w.Text("content", content->name);
    if (const engine::Toggle* t = _currentSelectedToggle.get()) w.Text("selected", t->gameObject().name);
    w.Flag("switching", _switching);
    w.Count("switches", _switches);
}

void ShadowMatchingShelfSelectionManager::OnCreate() {
    if (!Instance) Instance = this;
}

void ShadowMatchingShelfSelectionManager::OnDestroy() {
    // Each listener captures this object, so it must be taken off with its stored token before the
    // object goes. A toggle that went first is skipped through its empty Ref.
    for (auto& [toggle, token] : _listeners)
        if (toggle) toggle->onValueChanged.RemoveListener(token);
    _listeners.clear();
    // Leaving in the middle of a switch must not leave the app deaf to touches.
    BlockTouch(false);
    // The handle of the last loaded shelf is kept while that shelf is in use and is given back
    // here at the latest.
    if (_operationHandle.Valid()) _operationHandle.Release();
    // A second manager never registered itself, so its end must not clear the Instance of the
    // first.
    if (Instance == this) Instance.reset();
}

void ShadowMatchingShelfSelectionManager::OnStart() {
    if (!bgMusic.empty())
        if (SoundManager* sound = SoundManager::Instance)
            sound->PlayBgMusic(bgMusic[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(bgMusic.size())))]);
    // Scale zero hides the panel until PlaceMarker can put it at the right spot.
    if (_transitionPanel) _transitionPanel->transform().SetLocalScale({0, 0, 0});
    if (engine::Canvas* canvas = _canvas.get()) canvas->worldCamera = engine::Camera::main();
    // The first active toggle becomes the starting choice unless one is set already. Only toggles
    // active at this moment get a listener.
    for (engine::Toggle* toggle : Toggles()) {
        if (!_currentSelectedToggle) _currentSelectedToggle = toggle;
        engine::Ref<engine::Toggle> ref = toggle;
        const int token = toggle->onValueChanged.AddListener([this, ref](bool isOn) {
            if (ref) ChangeInstrument(ref.get(), isOn);
        });
        _listeners.emplace_back(ref, token);
    }
    ShowChosen(_currentSelectedToggle.get());
    StartRoutine(PlaceMarker());
}

// Sets the resting marker without a tween. If the child has already begun a switch during the
// awaited frame, the routine leaves the panel alone, since moving or scaling it now would disturb
// the growing disc.
engine::Routine ShadowMatchingShelfSelectionManager::PlaceMarker() {
    // After the first layout pass, when the toggles stand where they are drawn.
    co_await engine::NextFrame();
    engine::SceneObject* panel = _transitionPanel.get();
    const engine::Toggle* chosen = _currentSelectedToggle.get();
    if (!panel || !chosen || _switching) co_return;
    panel->transform().SetPosition(chosen->transform().position());
    panel->transform().SetLocalScale({MARKER_SCALE, MARKER_SCALE, MARKER_SCALE});
    SetTransitionOrder(-1);
}

// Looks only at direct children of _contentRect, in their order there, and leaves out inactive
// ones. The list is built anew on each call and is empty when there is no content rect.
std::vector<engine::Toggle*> ShadowMatchingShelfSelectionManager::Toggles() const {
    std::vector<engine::Toggle*> toggles;
    if (engine::SceneObject* rect = _contentRect.get())
        for (const auto& child : rect->children())
            if (child->activeInHierarchy())
                if (auto* toggle = child->GetComponent<engine::Toggle>()) toggles.push_back(toggle);
    return toggles;
}

void ShadowMatchingShelfSelectionManager::ShowChosen(engine::Toggle* chosen) {
    // Setting the state without notifying matters: an ordinary change would call ChangeInstrument
    // again from inside itself. A null choice switches every toggle off.
    for (engine::Toggle* toggle : Toggles()) toggle->SetIsOnWithoutNotify(toggle == chosen);
}

engine::SceneObject* ShadowMatchingShelfSelectionManager::CurrentContent() const {
    engine::SceneObject* parent = _gameContentParent.get();
    if (!parent) return nullptr;
    // A shelf whose destruction has been requested can still be among the children, so it is
    // passed over. That way the old shelf is not mistaken for the current one during a swap.
    for (const auto& child : parent->children())
        if (!child->IsDestroyRequested()) return child.get();
    return nullptr;
}

void ShadowMatchingShelfSelectionManager::BlockTouch(bool value) {
    // Only real changes are passed on, so repeated calls are harmless, and OnDestroy does not lift
    // a block that this object never set.
    if (value == _blocking) return;
    _blocking = value;
    if (PluginManager::Instance) PluginManager::Instance->BlockTouch(value);
}

// Places the transition canvas relative to the selection screen on the same layer. With the
// selection screen at order 5, an offset of 1 gives 6, so the disc covers the toggles; -1 gives 4,
// so it rests behind them.
void ShadowMatchingShelfSelectionManager::SetTransitionOrder(int offset) {
    engine::Canvas* over = transitionCanvas.get();
    const engine::Canvas* under = selectionScreenCanvas.get();
    if (!over || !under) return;
    over->sortingLayerName = under->sortingLayerName;
    over->sortingOrder = under->sortingOrder + offset;
}

void ShadowMatchingShelfSelectionManager::ChangeInstrument(engine::Toggle* toggle, bool isOn) {
    if (!toggle) return;
    if (!isOn) {
        // A tap on the chosen toggle keeps it chosen; the others were switched off by the choice.
        if (toggle == _currentSelectedToggle.get()) toggle->SetIsOnWithoutNotify(true);
        return;
    }
    // The tapped toggle has already turned itself on, so a refused choice must also be undone on
    // screen.
    if (_switching) {
        ShowChosen(_currentSelectedToggle.get());
        return;
    }
    // Both locks are taken before anything else happens. From here every path has to reach
    // RevealInstrument, which alone releases them while the manager lives.
    _switching = true;
    BlockTouch(true);
    if (PluginManager::Instance) PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    _currentSelectedToggle = toggle;
    ShowChosen(toggle);
    engine::SceneObject* panel = _transitionPanel.get();
    // Without a panel there is nothing to grow, so loading starts at once and RevealInstrument
    // finishes without a tween.
    if (!panel) {
        StartRoutine(LoadInstrumentTemplate(toggle->gameObject().name));
        return;
    }
    // Stops tweens still acting on the panel, so that none competes with the growth for its scale.
    engine::KillTweensOf(panel);
    panel->transform().SetPosition(toggle->transform().position());
    SetTransitionOrder(1);
    // The name is copied because the callback runs half a second later and must not depend on the
    // toggle still existing.
    std::string name = toggle->gameObject().name;
    engine::DoScale(panel->transform(), _transitionScale, TRANSITION_NORMAL_DURATION)
        .SetEase(engine::Ease::InQuad)
        .OnComplete([self = engine::Ref<ShadowMatchingShelfSelectionManager>(this), name] {
            if (self) self->StartRoutine(self->LoadInstrumentTemplate(name));
        });
}

// Swaps the content while the disc covers the screen. If the wanted shelf is already showing, the
// load is skipped and only the reveal runs. Success and failure both end in the reveal, so touch
// comes back either way.
engine::Routine ShadowMatchingShelfSelectionManager::LoadInstrumentTemplate(std::string instrumentName) {
    engine::SceneObject* current = CurrentContent();
    if (!current || current->name != instrumentName) {
        // The new shelf is loaded before the old one goes: a shelf that fails to load leaves the
        // child with the one it had.
        if (_operationHandle.Valid()) _operationHandle.Release();
        if (PluginManager::Instance)
            _operationHandle = PluginManager::Instance->LoadAsset<engine::TemplateAsset>(
                instrumentName + std::string(GameScreenHandler::TEMPLATE_SUFFIX));
        // The routine waits on its own copy of the handle, so the poll does not read the member
        // again across frames. An invalid handle skips the wait and leads to the failure branch.
        const engine::LoadHandle<engine::TemplateAsset> handle = _operationHandle;
        if (handle.Valid()) {
            engine::Until done([handle] { return handle.IsDone(); });
            co_await done;
        }
        const std::shared_ptr<engine::TemplateAsset> asset = handle.Valid() ? handle.Result() : nullptr;
        engine::SceneObject* made = nullptr;
        if (asset && _gameContentParent) {
            if (PluginManager::Instance) PluginManager::Instance->PauseBgMusic();
            if (engine::SceneObject* old = CurrentContent()) engine().Destroy(old);
            made = engine::Instantiate(*asset, &_gameContentParent->transform());
        }
        if (made) {
            // The new shelf takes the toggle's name, which the comparison at the top of this
            // routine and the search in the failure branch rely on.
            made->name = instrumentName;
            ++_switches;
        } else {
            engine::log::Error("ShadowMatchingShelfSelectionManager: could not load the shelf '" + instrumentName +
                               "'; the current one stays");
            // Nothing was made from this handle, so it is released now rather than at the next
            // switch.
            if (_operationHandle.Valid()) _operationHandle.Release();
            // Point the toggles back at the shelf that is still there.
            if (engine::SceneObject* still = CurrentContent())
                for (engine::Toggle* toggle : Toggles())
                    if (toggle->gameObject().name == still->name) _currentSelectedToggle = toggle;
            ShowChosen(_currentSelectedToggle.get());
        }
    }
    RevealInstrument();
}

// Ends a switch, whichever way it went. The panel is first moved to the chosen toggle, because
// after a failed load that can be another one than the disc grew from.
void ShadowMatchingShelfSelectionManager::RevealInstrument() {
    engine::SceneObject* panel = _transitionPanel.get();
    // Shared by both endings: called directly without a panel, or by the tween once the disc is
    // small again. The panel goes behind the selection screen only then, so it stays in front
    // while it shrinks.
    const auto done = [self = engine::Ref<ShadowMatchingShelfSelectionManager>(this)] {
        if (!self) return;
        self->BlockTouch(false);
        self->SetTransitionOrder(-1);
        self->_switching = false;
    };
    if (!panel) {
        done();
        return;
    }
    if (const engine::Toggle* chosen = _currentSelectedToggle.get()) panel->transform().SetPosition(chosen->transform().position());
    engine::DoScale(panel->transform(), MARKER_SCALE, TRANSITION_NORMAL_DURATION).SetEase(engine::Ease::OutQuad).OnComplete(done);
}

TOBBI_REGISTER_COMPONENT(ShadowMatchingShelfSelectionManager);
TOBBI_STATIC_RESET(ShadowMatchingShelfSelectionManager, [] { ShadowMatchingShelfSelectionManager::Instance.reset(); });
