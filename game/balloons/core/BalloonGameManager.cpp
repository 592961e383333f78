/*
 * Holds what balloon games share: voice-overs and music, the drag hint, and the loading of a
 * randomly chosen game variant. The helpers reach the app's managers through their Instance
 * pointers and skip the work when one is null. GameVariantLoader keeps the load handle as a
 * member, so the asset stays held until Release or the next Load.
 */
#include "balloons/core/BalloonGameManager.h"

#include "app/PluginManager.h"
#include "app/SoundManager.h"
#include "balloons/core/FingerDragDropTutoScript.h"
#include "balloons/core/RandomFromListGetter.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "screens/GameScreenHandler.h"
#include "screens/SelectionScreenHandler.h"

void BalloonGameManager::PlayAudio(const Clips& clips) {
    if (clips.empty()) {
        engine::log::Error("BalloonGameManager: a voice-over list is empty; nothing to say");
        return;
    }
    // Relies on the integer Range leaving out its upper bound, so 3 clips give an index from 0 to
    // 2. The empty check above keeps the range from being 0 to 0.
    const auto& clip = clips[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(clips.size())))];
    if (SoundManager::Instance && clip) SoundManager::Instance->PlaySound(clip, false);
}

// The clips are taken by value so that the routine owns them during the delay; a reference could
// outlive the caller's list.
engine::Routine BalloonGameManager::DelayPlayAudio(Clips clips, float delay) {
    co_await engine::Seconds(delay);
    PlayAudio(clips);
}

void BalloonGameManager::PlayLevelCompleteAudio() {
    GameScreenHandler* screen = GameScreenHandler::Instance;
    if (!screen || !SoundManager::Instance || !screen->randomVictoryAudioClip) return;
    SoundManager::Instance->PlaySound(screen->randomVictoryAudioClip, false);
}

void BalloonGameManager::PlayGameMusic() {
    if (GameScreenHandler::Instance) GameScreenHandler::Instance->PlayRandomBGMusic();
}

bool BalloonGameManager::TakeTutorialCue(bool alreadyShown, bool hintExists) {
    if (alreadyShown || !SelectionScreenHandler::cameFromSelectionScreen || !hintExists) return false;
    // Using the cue clears it, so further calls return false until the flag is set again. A call
    // that fails one of the tests above leaves the flag as it was.
    SelectionScreenHandler::cameFromSelectionScreen = false;
    return true;
}

void BalloonGameManager::ShowDragHint(engine::SceneObject* handParent, FingerDragDropTutoScript* hand,
                                      engine::SceneObject* startPos, engine::SceneObject* startTransform,
                                      engine::SceneObject* endTransform) {
    if (handParent) handParent->SetActive(true);
    if (!hand) return;
    // A null target leaves the hand's present one in place. The targets are set before ShowTuto so
    // that the hint starts with them.
    if (startPos) hand->ChangeStartPos(startPos);
    if (startTransform) hand->ChangeStartTarget(startTransform);
    if (endTransform) hand->ChangeEndTarget(endTransform);
    hand->ShowTuto();
}

void BalloonGameManager::HideDragHint(engine::SceneObject* handParent, FingerDragDropTutoScript* hand) {
    // The hand is reset while its parent is still active, the reverse of the order used for
    // showing.
    if (hand) hand->ResetMethod();
    if (handParent) handParent->SetActive(false);
}

// --- game variants ---------------------------------------------------------------------------------

std::string GameVariantLoader::AddressOf(int index) const {
    std::string address = addressPattern;
    // The 3 is the length of "{0}": a pattern of Pop_{0} with index 4 gives Pop_4, followed by the
    // template suffix. Only the first placeholder is replaced, and a pattern without one gives the
    // same address for every index.
    if (const size_t at = address.find("{0}"); at != std::string::npos) address.replace(at, 3, std::to_string(index));
    return address + std::string(GameScreenHandler::TEMPLATE_SUFFIX);
}

void GameVariantLoader::Release() {
    if (_operationHandle.Valid()) _operationHandle.Release();
}

engine::Routine GameVariantLoader::Load(engine::Ref<engine::SceneObject> parent) {
    co_await engine::Seconds(0);
    // Lets go of the previous variant's handle before the member is overwritten below. This
    // happens even when the load then stops for lack of variants.
    Release();
    if (variantCount <= 0) {
        engine::log::Error("GameVariantLoader: no variants for '" + addressPattern + "'; nothing to load");
        co_return;
    }
    choosenGameIndex =
        RandomFromListGetter::GetRandomNonRepetitiveNumber(usedGameIndexSet, variantCount, true, lastElementsRelaxation);
    engine::log::Info("ChoosenGameIndex : " + std::to_string(choosenGameIndex));
    if (!PluginManager::Instance) {
        engine::log::Error("GameVariantLoader: no app facade to load '" + AddressOf(choosenGameIndex) + "'");
        co_return;
    }
    _operationHandle = PluginManager::Instance->LoadAsset<engine::TemplateAsset>(AddressOf(choosenGameIndex));
    // The copy ties the wait and the result to this load, even if the member is released or
    // replaced while the routine is suspended.
    const engine::LoadHandle<engine::TemplateAsset> handle = _operationHandle;
    engine::Until done([handle] { return handle.IsDone(); });
    co_await done;
    // A failed load has been reported by the catalogue; the game carries on without a variant.
    if (const auto asset = handle.Result()) {
        // Looked up only after the wait, because the parent may have changed state meanwhile. If
        // it is null, the variant is created without a parent.
        engine::SceneObject* holder = parent.get();
        _current = engine::Instantiate(*asset, holder ? &holder->transform() : nullptr);
    }
}
