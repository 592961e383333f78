#pragma once
// The pictures of a colouring game, one at a time: each a template in the catalogue at an address
// made from a pattern and the picture's index, picked at random without repeats. A picture that
// is missing is named in the log and the next pick is tried once, so one broken picture never
// leaves the child without one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Catalog.h"
#include "engine/content/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace VantroBase::GameTemplates::Coloring {

class PictureCycle {
public:
    using Picker = std::function<int()>;

    PictureCycle() = default;
    PictureCycle(const PictureCycle&) = delete;
    PictureCycle& operator=(const PictureCycle&) = delete;
    ~PictureCycle() { Release(); }

    // "{0}" in `pattern` stands for the index; the object-template suffix follows.
    static std::string AddressOf(const std::string& pattern, int index);

    // Lets go of the last picture's template, picks with `pick` and places the picture under
    // `parent` (`placed` is empty when none could be loaded). Start it on the owning manager.
    engine::Routine Next(std::string pattern, Picker pick, engine::Ref<engine::SceneObject> parent,
                         engine::Ref<engine::SceneObject>& placed);
    void Release();
    int Index() const { return _index; }

private:
    engine::LoadHandle<engine::TemplateAsset> _operationHandle;
    int _index = -1;
};

}  // namespace VantroBase::GameTemplates::Coloring
