#pragma once
// Plays the start-up splash: our own small animated format, a JSON file of either timed frames
//
//   {"frameDuration": 0.08, "frames": ["Assets/Splash/Logo_01.png", "Assets/Splash/Logo_02.png"]}
//
// (catalogue paths of sprites, shown one after another on a child of this object) or a template
// shown for a while
//
//   {"duration": 2.5, "template": "Assets/Splash/Logo.template.json"}
//
// ("template" may be left out: the splash is then just a pause). It runs on unscaled time and
// raises endReached at its end (at the end of every loop when looping). A file that is missing or
// cannot play is reported with an error line and ends at once, so nothing ever waits on it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

class SplashVideoPlayer : public engine::Component {
public:
    TOBBI_COMPONENT(SplashVideoPlayer)

    // A content path (looked up under the catalogue's roots) or an absolute path.
    std::string url;
    bool playOnAwake = true;
    bool isLooping = false;

    engine::Event<SplashVideoPlayer&> endReached;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate() override;

    // Starts from the beginning. False when the file cannot play (endReached has then been raised).
    bool Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds of the splash, and how far it has played.
    float length() const { return length_; }
    double time() const { return time_; }

private:
    bool Open(std::string& error);
    void ShowFrame(size_t index);
    void Clear();
    void Fail(const std::string& error);

    std::vector<std::shared_ptr<engine::Sprite>> frames_;
    float frameDuration_ = 0;
    float length_ = 0;
    double time_ = 0;
    bool playing_ = false;
    size_t shownFrame_ = static_cast<size_t>(-1);
    engine::Ref<engine::SceneObject> shown_;  // the frame's renderer object or the template instance
};
