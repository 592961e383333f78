#pragma once
// The shelf toggles: each toggle names a shelf template. Switching one on covers the screen with a
// growing disc from the toggle, swaps the shelf under it while covered, and shrinks the disc back
// to a marker behind the chosen toggle. Touch is blocked only while the disc moves.
#include <memory>
#include <string>
#include <vector>

#include "balloons/core/BalloonGameManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Catalog.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

class ShadowMatchingShelfSelectionManager : public engine::Component {
public:
    TOBBI_COMPONENT(ShadowMatchingShelfSelectionManager)

    // The first one created while none is registered; cleared when it goes.
    static inline engine::Ref<ShadowMatchingShelfSelectionManager> Instance;
    static constexpr float TRANSITION_FAST_DURATION = 0.25f;
    static constexpr float TRANSITION_NORMAL_DURATION = 0.5f;
    // The disc's scale when it rests behind the chosen toggle.
    static constexpr float MARKER_SCALE = 0.4f;

    BalloonGameManager::Clips bgMusic;
    std::shared_ptr<engine::AudioClip> correctSound, pickSound, wrongSound, levelCompleteSound;
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::SceneObject> _gameContentParent;
    engine::Ref<engine::SceneObject> _contentRect;
    engine::Ref<engine::SceneObject> _transitionPanel;
    engine::Ref<engine::Image> _selectionPanelImg;
    engine::Vec3 _transitionScale{30, 30, 30};
    engine::Ref<engine::Toggle> _currentSelectedToggle;
    engine::Ref<engine::Canvas> selectionScreenCanvas;
    engine::Ref<engine::Canvas> transitionCanvas;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void ChangeInstrument(engine::Toggle* toggle, bool isOn);
    engine::Routine LoadInstrumentTemplate(std::string instrumentName);
    // The shelf showing now (child 0 of the content parent), if any.
    engine::SceneObject* CurrentContent() const;

private:
    void RevealInstrument();
    // The disc rests behind the chosen toggle from the start, so the child sees which shelf is on.
    engine::Routine PlaceMarker();
    void BlockTouch(bool value);
    void SetTransitionOrder(int offset);
    // The toggles behave as one group: exactly the chosen one is on.
    void ShowChosen(engine::Toggle* chosen);
    std::vector<engine::Toggle*> Toggles() const;

    engine::LoadHandle<engine::TemplateAsset> _operationHandle;
    std::vector<std::pair<engine::Ref<engine::Toggle>, int>> _listeners;
    bool _blocking = false;
    bool _switching = false;
    int _switches = 0;
};
