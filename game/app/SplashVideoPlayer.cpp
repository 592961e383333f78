/*
 * Reads a splash description, then shows it against a clock of its own. Play clears the old
 * picture, lets Open load the file and resets the time; OnUpdate advances that time, picks the
 * frame and raises endReached when the length is used up. A failure raises the same event from
 * within Play, so listeners have to subscribe before calling it.
 */
#include "app/SplashVideoPlayer.h"

#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/content/Assets.h"
#include "engine/content/Catalog.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"

void SplashVideoPlayer::Fields(engine::FieldVisitor& v) {
    v("url", url);
    v("playOnAwake", playOnAwake);
    v("isLooping", isLooping);
}

void SplashVideoPlayer::OnStart() {
    // With no file set there is nothing to play yet; whoever sets one calls Play.
    if (playOnAwake && !url.empty() && !playing_) Play();
}

bool SplashVideoPlayer::Play() {
    // Clearing comes before Open, which may already put the new template instance into shown_; the
    // other way round that instance would be destroyed.
    Clear();
    std::string error;
    if (!Open(error)) {
        Fail(error);
        return false;
    }
    time_ = 0;
    playing_ = true;
    // A template or a plain pause has no frames, and Open has already shown whatever there is.
    if (!frames_.empty()) ShowFrame(0);
    return true;
}

void SplashVideoPlayer::Stop() {
    playing_ = false;
    Clear();
}

void SplashVideoPlayer::OnUpdate() {
    if (!playing_) return;
    time_ += engine::Time::unscaledDeltaTime();
    if (time_ < length_) {
        // With two frames of 0.08 s the length is 0.16; at time 0.1 the division gives 1.25, so
        // frame 1 is shown.
        if (!frames_.empty()) ShowFrame(static_cast<size_t>(std::floor(time_ / frameDuration_)));
        return;
    }
    if (isLooping) {
        // The overshoot carries into the next loop: 0.17 of 0.16 goes on at about 0.01. A step
        // longer than several loops still raises the event once.
        time_ = std::fmod(time_, static_cast<double>(length_));
        if (!frames_.empty()) ShowFrame(static_cast<size_t>(std::floor(time_ / frameDuration_)));
    } else {
        playing_ = false;
        Clear();
    }
    // Raised last, after the state is settled, so a listener may call Play again without this
    // method undoing it.
    endReached.Raise(*this);
}

// Loads the file into frames_ or shown_ and sets length_, or returns false with the reason in
// `error`. When "frames" is present it decides the format and "duration" is not looked at.
bool SplashVideoPlayer::Open(std::string& error) {
    frames_.clear();
    frameDuration_ = 0;
    length_ = 0;
    engine::Catalog& catalog = engine().Module<engine::Catalog>();
    // The video is content like any other: it stays inside the content roots and is read safely.
    std::string text, why;
    const std::filesystem::path file = url.empty() ? std::filesystem::path() : catalog.ResolveContentFile(url, 0, &why);
    if (url.empty() || file.empty() || !engine::ReadTextFile(file, text, &why)) {
        error = "the file " + (why.empty() ? std::string("was not found") : why);
        return false;
    }
    // With exceptions turned off, malformed text gives a discarded value, which fails the object
    // check below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "the file is not a JSON object";
        return false;
    }
    if (auto frames = j.find("frames"); frames != j.end()) {
        const auto d = j.find("frameDuration");
        // The positive duration matters later: OnUpdate divides by it, and it keeps the length
        // above zero for the looping remainder.
        if (!frames->is_array() || frames->empty() || d == j.end() || !d->is_number() || d->get<float>() <= 0) {
            error = "\"frames\" needs a list of pictures and a positive \"frameDuration\"";
            return false;
        }
        frameDuration_ = d->get<float>();
        for (const auto& f : *frames) {
            std::string why;
            std::shared_ptr<engine::Sprite> sprite =
                f.is_string() ? catalog.LoadNow<engine::Sprite>(f.get<std::string>(), &why) : nullptr;
            // A missing picture leaves a gap; the splash keeps its timing.
            if (!sprite) engine::log::Error("Splash '" + url + "': frame " + f.dump() + " cannot be shown: " + why);
            frames_.push_back(std::move(sprite));
        }
        bool any = false;
        for (const auto& s : frames_) any = any || s != nullptr;
        if (!any) {
            error = "none of its frames can be shown";
            return false;
        }
        // Gaps count too: three entries of 0.08 s last 0.24 s even if one picture failed to load.
        length_ = frameDuration_ * static_cast<float>(frames_.size());
        return true;
    }
    const auto d = j.find("duration");
    if (d == j.end() || !d->is_number() || d->get<float>() <= 0) {
        error = "it needs \"frames\" or a positive \"duration\"";
        return false;
    }
    length_ = d->get<float>();
    if (auto t = j.find("template"); t != j.end()) {
        std::string why;
        auto asset = t->is_string() ? catalog.LoadNow<engine::TemplateAsset>(t->get<std::string>(), &why) : nullptr;
        engine::SceneObject* shown = asset ? engine::Instantiate(*asset, &transform()) : nullptr;
        if (!shown) {
            error = "its template " + t->dump() + " cannot be shown" + (why.empty() ? "" : ": " + why);
            return false;
        }
        shown_ = shown;
    }
    return true;
}

void SplashVideoPlayer::ShowFrame(size_t index) {
    // Rounding can push the computed index to the frame count at the very end; the last picture
    // then simply stays. An unchanged index needs no work.
    if (index >= frames_.size() || index == shownFrame_) return;
    shownFrame_ = index;
    if (!shown_) {
        engine::SceneObject* o = engine().CreateObject("SplashFrame", &transform());
        auto* r = o->AddComponent<engine::SpriteRenderer>();
        r->sortingLayerName = "Overlay";
        shown_ = o;
    }
    // One renderer object serves the whole splash and only its sprite changes; a gap sets a null
    // sprite.
    if (auto* r = shown_->GetComponent<engine::SpriteRenderer>()) r->sprite = frames_[index];
}

void SplashVideoPlayer::Clear() {
    // The largest size_t matches no frame, so frame 0 is drawn again after a restart.
    shownFrame_ = static_cast<size_t>(-1);
    if (shown_) engine().Destroy(shown_.get());
    // Dropped at once, so the next ShowFrame makes a new object instead of reusing the one being
    // destroyed.
    shown_.reset();
}

void SplashVideoPlayer::Fail(const std::string& error) {
    playing_ = false;
    engine::log::Error("Splash '" + url + "' cannot play (" + error + "); ending it now");
    endReached.Raise(*this);
}

TOBBI_REGISTER_COMPONENT(SplashVideoPlayer);
