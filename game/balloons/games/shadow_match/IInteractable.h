#pragma once
// Something a dragged object can be matched with: it answers with the name it matches by.
#include <string>

namespace engine {
class Transform;
}  // namespace engine

class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual std::string GetItemTypeName() const = 0;
    virtual engine::Transform* GetTransform() = 0;
};
