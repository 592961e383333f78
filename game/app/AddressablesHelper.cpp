/*
 * Runs the shared catalogue module behind static calls. Init sets up a new gate, hooks scene
 * unloading and builds the instance, whose look-ups fill the type-to-locations map and then open
 * the gate. LoadAsset refuses work until that happens, and records each successful load in one of
 * two static lists. A scene unload releases the first list and leaves the kept one alone.
 */
#include "app/AddressablesHelper.h"

#include <utility>

#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"

std::unique_ptr<AddressablesHelper> AddressablesHelper::_instance;
std::vector<AddressablesHelper::HeldHandle> AddressablesHelper::_asyncOperationHandlesList;
std::vector<AddressablesHelper::HeldHandle> AddressablesHelper::_keptHandlesList;

namespace {
// The scene manager OnSceneUnloaded listens to, so a later Init does not listen twice.
engine::SceneManager* subscribedScenes = nullptr;
}  // namespace

AddressablesHelper::AddressablesHelper(AddressableLabelsAndTypes labelAndTypes, WaitForAddressablesHelper ready) {
    _lookup = std::make_unique<LocationLookup>(
        std::move(labelAndTypes),
        [this](const std::string& label, const AssetKind& kind, const std::vector<engine::CatalogEntry>* found) {
            // A label without a result is only logged; the look-up goes on, so the gate still
            // opens.
            if (!found) {
                engine::log::Error("No resource locations found for " + label);
                return;
            }
            std::vector<engine::CatalogEntry>& list = _iResourcesLocations[kind.type];
            // Appended, so labels that share a kind add up to one list.
            list.insert(list.end(), found->begin(), found->end());
        },
        [ready]() mutable { ready.StopWaiting(); });
}

void AddressablesHelper::Init(AddressableLabelsAndTypes labelAndTypes) {
    // In place before the look-ups start, so it is there whenever they finish.
    WaitForInit = WaitForAddressablesHelper();
    _asyncOperationHandlesList.clear();
    engine::SceneManager& scenes = engine::Engine::Current().scenes();
    if (subscribedScenes != &scenes) {
        subscribedScenes = &scenes;
        scenes.sceneUnloaded.Subscribe([](engine::Scene& s) { OnSceneUnloaded(s); });
    }
    // The instance gets a copy of the gate, which shares its flag. An earlier instance holds the
    // flag of its own Init, so it cannot open this gate.
    _instance = std::make_unique<AddressablesHelper>(std::move(labelAndTypes), WaitForInit);
}

// Returns before its look-ups need be done. LoadAsset does not start them by itself: before any
// Init the gate is already waiting, so it refuses without reaching this call.
AddressablesHelper& AddressablesHelper::Instance() {
    if (!_instance) Init(AddressableLabels::HelperOrder());
    return *_instance;
}

void AddressablesHelper::OnSceneUnloaded(engine::Scene&) {
    // Taken first: a release may end in code that loads again.
    std::vector<HeldHandle> handles = std::move(_asyncOperationHandlesList);
    // A moved-from vector has no promised content, so it is emptied explicitly before releases can
    // add to it.
    _asyncOperationHandlesList.clear();
    for (HeldHandle& h : handles)
        if (h.valid()) h.release();
}

// Reached only when a load succeeds, after its callback. A load still running while a scene
// unloads is therefore listed later and released at the following unload.
void AddressablesHelper::Record(HeldHandle handle, bool doNotDestroyOnLoad) {
    (doNotDestroyOnLoad ? _keptHandlesList : _asyncOperationHandlesList).push_back(std::move(handle));
}

void AddressablesHelper::ReportNotInitialised(const std::string& assetName) {
    engine::log::Error("AddressablesHelper is not initialised yet, so '" + assetName +
                       "' was not loaded: wait for AddressablesHelper::WaitForInit (or test its keepWaiting()) "
                       "before loading");
}

// Null when no answer came for the type; unlike the facade's version it logs nothing, leaving that
// to LoadAsset. A label found with zero locations gives an empty list instead.
const std::vector<engine::CatalogEntry>* AddressablesHelper::LocationsOf(std::type_index type) const {
    auto it = _iResourcesLocations.find(type);
    return it == _iResourcesLocations.end() ? nullptr : &it->second;
}

void AddressablesHelper::Reset() {
    _instance.reset();
    _asyncOperationHandlesList.clear();
    _keptHandlesList.clear();
    WaitForInit = WaitForAddressablesHelper();
    // Forgotten so that the next Init subscribes again, even if a new scene manager sits at the
    // old one's address.
    subscribedScenes = nullptr;
}

TOBBI_STATIC_RESET(AddressablesHelper, [] { AddressablesHelper::Reset(); });
