#pragma once
// The static catalogue module of the shared utility library: a readiness gate (WaitForInit) that
// ends when the label look-ups are done, and loads by name whose handles are released when the
// next scene unloads, unless the caller asked to keep them.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "app/AddressableLabels.h"
#include "engine/content/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
class Scene;
}  // namespace engine

// A wait a routine can co_await. Copies share one state, so a copy handed out stops with the original.
class WaitForAddressablesHelper {
public:
    bool keepWaiting() const { return *_isLoading; }
    void StopWaiting() { *_isLoading = false; }
    bool IsDone() const { return !keepWaiting(); }

private:
    std::shared_ptr<bool> _isLoading = std::make_shared<bool>(true);
};

class AddressablesHelper {
public:
    // A new module object (starting its look-ups), an empty handle list, a new waiting WaitForInit.
    static void Init(AddressableLabelsAndTypes labelAndTypes);
    // Initialises with the five labels when nothing has yet.
    static AddressablesHelper& Instance();
    // Waits until the look-ups of the latest Init are done.
    static inline WaitForAddressablesHelper WaitForInit;

    // Loads the first location of T's kind whose path contains `assetName`; on completion calls
    // `onComplete` with the asset and then ends the returned wait. Nothing (after an error line)
    // before the look-ups are done or when no location matches. A failed load never calls back.
    template <class T>
    static std::optional<WaitForAddressablesHelper> LoadAsset(const std::string& assetName,
                                                              std::function<void(std::shared_ptr<T>)> onComplete,
                                                              bool doNotDestroyOnLoad = false);

    // Releases the handles recorded since the last unload, in order.
    static void OnSceneUnloaded(engine::Scene& scene);
    // Back to the state before any Init.
    static void Reset();

    explicit AddressablesHelper(AddressableLabelsAndTypes labelAndTypes, WaitForAddressablesHelper ready);
    AddressablesHelper(const AddressablesHelper&) = delete;
    AddressablesHelper& operator=(const AddressablesHelper&) = delete;

private:
    struct HeldHandle {
        std::function<bool()> valid;
        std::function<void()> release;
    };
    template <class T>
    static HeldHandle Hold(const engine::LoadHandle<T>& handle) {
        auto shared = std::make_shared<engine::LoadHandle<T>>(handle);
        return {[shared] { return shared->Valid(); }, [shared] { shared->Release(); }};
    }
    static void Record(HeldHandle handle, bool doNotDestroyOnLoad);
    static void ReportNotInitialised(const std::string& assetName);
    const std::vector<engine::CatalogEntry>* LocationsOf(std::type_index type) const;

    static std::unique_ptr<AddressablesHelper> _instance;
    static std::vector<HeldHandle> _asyncOperationHandlesList;
    // Loads asked to survive scene switches: never released by this module.
    static std::vector<HeldHandle> _keptHandlesList;

    std::map<std::type_index, std::vector<engine::CatalogEntry>> _iResourcesLocations;
    std::unique_ptr<LocationLookup> _lookup;  // after the map, so it goes first
};

template <class T>
std::optional<WaitForAddressablesHelper> AddressablesHelper::LoadAsset(
    const std::string& assetName, std::function<void(std::shared_ptr<T>)> onComplete, bool doNotDestroyOnLoad) {
    if (WaitForInit.keepWaiting()) {
        ReportNotInitialised(assetName);
        return std::nullopt;
    }
    const std::vector<engine::CatalogEntry>* locations = Instance().LocationsOf(typeid(T));
    if (!locations) {
        engine::log::Error("No asset found of type: " + AssetKindName(typeid(T)));
        return std::nullopt;
    }
    WaitForAddressablesHelper wait;
    const engine::CatalogEntry* location = FirstLocationContaining(*locations, assetName);
    if (!location) {
        engine::log::Error("No asset found matching: " + assetName);
        return std::nullopt;
    }
    engine::LoadHandle<T> handle = engine::Engine::Current().Module<engine::Catalog>().LoadAssetAt<T>(*location);
    handle.OnCompleted([wait, onComplete = std::move(onComplete), doNotDestroyOnLoad](engine::LoadHandle<T> done) mutable {
        if (done.Status() != engine::LoadStatus::Succeeded) return;
        if (onComplete) onComplete(done.Result());
        wait.StopWaiting();
        Record(Hold(done), doNotDestroyOnLoad);
    });
    return wait;
}
