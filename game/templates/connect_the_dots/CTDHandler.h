#pragma once
// A connect-the-dots picture: numbered dots over a dim silhouette. The child drags the pen from dot
// to dot in order, or taps the next dot; each connection draws a segment with glitter, turns the dot
// green, says its number and makes the next one pulse. The last dot closes the outline: the lines and
// dots fade and the picture takes its colours.
#include <memory>
#include <string>
#include <vector>

#include "VantroBase/GameUtils/Games/DragHint.h"
#include "VantroBase/GameUtils/Scripts/Basic/SpriteRendererGroup.h"
#include "engine/anim/Tween.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace VantroBase::GameUtils::Connect_The_Dots::Scripts {
class CTDPen;
}

namespace VantroBase::GameTemplates::ConnectTheDots::Scripts {

class CTDHandler : public engine::Component {
public:
    TOBBI_COMPONENT(CTDHandler)

    static constexpr const char* InteractionColliderObjectName = "Interaction Collider";
    static constexpr int kMinDots = 3;

    engine::ActionList<> onDotConnected;
    engine::ActionList<> onAllDotsConnected;
    float circleColliderRadius = 0.7f;
    engine::Color finalImageStartColor{0, 0, 0, 0.4f};
    std::vector<std::shared_ptr<engine::TemplateAsset>> dotsRenderLst;
    float dotScale = 0.85f;
    engine::Ref<VantroBase::GameUtils::Scripts::SpriteRendererGroup> _finalImage;
    engine::Ref<VantroBase::GameUtils::Scripts::SpriteRendererGroup> _dotsImage;
    engine::Ref<engine::SceneObject> dotsParent;
    // Each dot's number, spoken as it is reached (entry i for dot i), and a chime for every connection.
    std::vector<std::shared_ptr<engine::AudioClip>> numberClips;
    std::shared_ptr<engine::AudioClip> connectSound;
    std::shared_ptr<engine::AudioClip> introSound;
    std::shared_ptr<engine::AudioClip> completeSound;
    // On the first visit the hand shows the crayon going to dot 2; it goes at the first press or tap.
    DragHint hint;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;

    // The dots fly in and play begins; a sequence calls it when the level shows.
    void OnGameInit();
    void GameCompleted();

    int currentDotIndex() const { return _currentDotIndex; }
    int dotsCount() const { return _dotsCount; }
    bool refused() const { return _refused; }
    bool completed() const { return _completed; }
    static std::string DotName(int i) { return "DOT " + std::to_string(i + 1); }

private:
    bool Validate();
    void InitializeDots();
    void PopulateDotsTransformsList();
    void AddRenderDots();
    void AddTappingCallbacks();
    void Begin();
    void OnPenHover();
    void OnDotTapped(int index);
    void HandleHighlights();
    void HandleNextDotTween(engine::Transform* g, float delay);
    void SpeakNumber(int dot) const;
    void Play(const std::shared_ptr<engine::AudioClip>& clip) const;
    VantroBase::GameUtils::Connect_The_Dots::Scripts::CTDPen* Pen() const;

    std::vector<engine::Ref<engine::SceneObject>> _dotsPositionTransforms;
    std::vector<engine::Ref<engine::SceneObject>> _dotsRenderTransforms;
    int _currentDotIndex = 1;
    engine::Ref<VantroBase::GameUtils::Connect_The_Dots::Scripts::CTDPen> _pen;
    int _dotsCount = 0;
    engine::Tween _nextDotTween;
    engine::Ref<engine::SceneObject> _pulsing;
    engine::Vec3 _pulseStartScale{1, 1, 1};
    bool _ready = false;
    bool _begun = false;
    bool _initRequested = false;
    bool _refused = false;
    bool _completed = false;
    int _connections = 0;
};

}  // namespace VantroBase::GameTemplates::ConnectTheDots::Scripts
