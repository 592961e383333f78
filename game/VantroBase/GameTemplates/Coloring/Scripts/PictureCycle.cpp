/*
 * Loads one picture template at a time and places an instance of it. Next releases the previous
 * template, asks the picker for an index, waits for the load and instantiates the result, while
 * the member handle holds the template until the next round or destruction.
 */
#include "VantroBase/GameTemplates/Coloring/Scripts/PictureCycle.h"

#include "app/PluginManager.h"
#include "engine/core/Log.h"
#include "screens/GameScreenHandler.h"

namespace VantroBase::GameTemplates::Coloring {

// Only the first "{0}" is replaced: "page_{0}" with index 3 becomes "page_3" plus the suffix.
std::string PictureCycle::AddressOf(const std::string& pattern, int index) {
    std::string address = pattern;
    if (const size_t at = address.find("{0}"); at != std::string::npos) address.replace(at, 3, std::to_string(index));
    return address + std::string(GameScreenHandler::TEMPLATE_SUFFIX);
}

void PictureCycle::Release() {
    if (_operationHandle.Valid()) _operationHandle.Release();
}

// The routine writes to `placed` after waiting, so the referenced variable must outlive it.
engine::Routine PictureCycle::Next(std::string pattern, Picker pick, engine::Ref<engine::SceneObject> parent,
                                   engine::Ref<engine::SceneObject>& placed) {
    placed.reset();
    Release();
    if (!PluginManager::Instance) {
        engine::log::Error("Colouring: no app facade to load the pictures " + pattern);
        co_return;
    }
    std::shared_ptr<engine::TemplateAsset> picture;
    for (int attempt = 0; attempt < 2 && !picture; ++attempt) {
        _index = pick();
        // A negative pick means there is nothing to show, and `placed` stays empty.
        if (_index < 0) co_return;
        const std::string address = AddressOf(pattern, _index);
        _operationHandle = PluginManager::Instance->LoadAsset<engine::TemplateAsset>(address);
        const engine::LoadHandle<engine::TemplateAsset> handle = _operationHandle;
        engine::Until loaded([handle] { return handle.IsDone(); });
        co_await loaded;
        picture = handle.Result();
        if (!picture) {
            engine::log::Error("Colouring: no picture at " + address + (attempt == 0 ? "; trying the next one" : ""));
            Release();
        }
    }
    if (!picture) co_return;
    // The parent is looked up only after the wait, since it may have been destroyed meanwhile.
    engine::SceneObject* holder = parent.get();
    placed = engine::Instantiate(*picture, holder ? &holder->transform() : nullptr);
}

}  // namespace VantroBase::GameTemplates::Coloring
