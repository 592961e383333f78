#pragma once
// The colour-by-number game: its pictures one at a time, chosen at random without repeats, each
// bringing its own numbered colour buttons into the game's row. A finished picture is celebrated
// once, then the next one comes.
#include <memory>
#include <string>
#include <vector>

#include "VantroBase/GameTemplates/Coloring/Scripts/PictureCycle.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace VantroBase::GameTemplates::Coloring {

class ColorByNumberManager;

class ColorByNumberGameManager : public engine::Component {
public:
    TOBBI_COMPONENT(ColorByNumberGameManager)

    // Registered when created if none is; cleared when its manager goes.
    static inline engine::Ref<ColorByNumberGameManager> Instance;

    std::string pictureAddress = "/ColourByNumber_{0}";
    int totalPrefabs = 6;
    int lastElementsRelaxation = 2;
    engine::Ref<engine::SceneObject> contentParent;  // where the picture goes
    engine::Ref<engine::SceneObject> buttonParent;   // the row its colour buttons go into
    std::vector<std::shared_ptr<engine::AudioClip>> completeVoices;
    float celebrationTime = 2.5f;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    ColorByNumberManager* Current() const { return _current.get(); }
    int Celebrations() const { return _celebrations; }

private:
    engine::Routine NextPicture();
    engine::Routine Celebrate();

    PictureCycle _pictures;
    std::vector<int> _history;
    engine::Ref<engine::SceneObject> _picture;
    engine::Ref<ColorByNumberManager> _current;
    int _revealToken = 0;
    int _completeToken = 0;
    int _celebrations = 0;
    bool _started = false;
};

}  // namespace VantroBase::GameTemplates::Coloring
