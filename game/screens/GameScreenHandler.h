#pragma once
// The game scene's shell: loads the mini-game the child chose onto its stage, measures the play
// field, opens the transition and tells the mini-game when it is visible. While the game runs it
// offers the mini-games their shared services (music, the visit's pop and victory sounds, star
// bursts, the back button, touch notifications). There is one per visit of the game scene.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/render/Camera.h"
#include "engine/content/Catalog.h"
#include "engine/core/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

namespace engine {
struct TemplateAsset;
}

class GameScreenHandler : public engine::Component {
public:
    TOBBI_COMPONENT(GameScreenHandler)

    // Callback types of the two touch notifications.
    using Touched = std::function<void()>;
    using TouchAudioEnds = std::function<void()>;

    // --- authored in the game scene ---
    std::shared_ptr<engine::TemplateAsset> starPrefab;
    std::shared_ptr<engine::TemplateAsset> confettiPrefab;
    std::shared_ptr<engine::TemplateAsset> completionEffectPrefab;

    // Raised once per visit when the reveal has finished; mini-game managers subscribe when enabled
    // and unsubscribe when disabled.
    static inline engine::Event<> OnSceneReveal;
    // Raised first when the back button is pressed.
    static inline engine::Event<> GameScreenBackButtonClick;

    engine::Ref<engine::Image> _upperPanelImage;      // the top bar holding the back button
    engine::Ref<engine::SceneObject> zendleTransform;  // the stage: the game template goes under it
    engine::Ref<engine::SceneObject> backButton;

    // The game screen of the current visit; empty once it is destroyed.
    static inline GameScreenHandler* Instance = nullptr;
    // True from the end of the reveal until the back button is pressed.
    static inline bool IsGameSceneRevealed = false;

    // Raised by TouchAudioEndsMethod().
    static inline engine::Event<> OnTouchAudioEnds;

    std::vector<engine::Ref<engine::SceneObject>> toDisableWhileScreenshot;
    std::vector<std::shared_ptr<engine::AudioClip>> bgMusicArray;
    std::vector<std::shared_ptr<engine::AudioClip>> popSoundArray;
    std::vector<std::shared_ptr<engine::AudioClip>> victorySoundArray;

    // The visit's sounds, chosen when the screen is created (null when the list is empty).
    std::shared_ptr<engine::AudioClip> randomPopAudioClip;
    std::shared_ptr<engine::AudioClip> randomVictoryAudioClip;

    // Raised by TouchedMethod().
    static inline engine::Event<> OnTouched;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // --- services for the mini-games ---
    // Loops a random track of bgMusicArray through the SoundManager, when there is one.
    void PlayRandomBGMusic();
    std::shared_ptr<engine::AudioClip> GetChoosenRandomPopAudio() const { return randomPopAudioClip; }
    std::shared_ptr<engine::AudioClip> GetChoosenRandomVictoryAudio() const { return randomVictoryAudioClip; }

    // A burst of STAR_COUNT stars at random points of the play field.
    static void VictoryAnim();
    // One star at (x, y, -2); nobody keeps it.
    static void SpawnStar(engine::Vec3 starPos);
    // Confetti at the top centre of the screen, gone after CONFETTI_LIFETIME seconds.
    static void VictoryConfetti();
    // The completion effect at `_pos`, gone after `_selfDestroyTime` seconds.
    static void CompletionEffect(engine::Vec3 _pos, float _selfDestroyTime);
    static void ShowBackButton();
    static void HideBackButton();

    void SetBgColor(engine::Color bgColor);
    void SetUpperPanelColor(engine::Color upperPanelColor);
    // On for the rest of the run: nothing turns it off again.
    void EnableMultiTouch();
    // Shows (true) or hides the interface elements a screenshot leaves out.
    void Enable_UI(bool val);

    static void TouchedMethod();
    static void TouchAudioEndsMethod();

    // Bound to the back button: ends the visit and returns to the selection view.
    void OnBackButtonClick();
    // Loads "/" + name + the object-template suffix and places it on the stage.
    engine::Routine LoadGamePrefab(std::string name);

    // The play field measured on the first frame, in world units.
    float XMin() const { return _xMin; }
    float XMax() const { return _xMax; }
    float YMin() const { return _yMin; }
    float YMax() const { return _yMax; }

    // Every object template's catalogue path ends with it.
    static constexpr std::string_view TEMPLATE_SUFFIX = ".template.json";
    static constexpr int STAR_COUNT = 20;
    static constexpr float EFFECT_Z = -2;
    static constexpr float CONFETTI_LIFETIME = 10;

    // "0_30", "30_60", "60_120" or "120_above"; each bound falls into the lower bucket.
    static std::string GameLengthBucket(double seconds);

    static void ResetStatics();

private:
    // The current screen, or null after an error line naming what could not be done.
    static GameScreenHandler* Require(const char* what);
    engine::Routine CoFirstFrame();
    void ReleaseTemplateHandle();
    static std::shared_ptr<engine::AudioClip> PickClip(const std::vector<std::shared_ptr<engine::AudioClip>>& clips,
                                                       const char* listName);

    engine::Ref<engine::Camera> _mainCam;
    float _xMin = 0, _xMax = 0, _yMin = 0, _yMax = 0;
    double _sessionStart = 0;
    engine::LoadHandle<engine::TemplateAsset> _operationHandle;
    bool _leaving = false;  // the back button has been handled; later presses are ignored
};
