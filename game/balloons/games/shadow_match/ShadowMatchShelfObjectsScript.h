#pragma once
// Every picture on the shadow-match shelf: an object the child drags (isDraggerNotDropper) or the
// shadow it belongs on. A dragged object follows the finger; let go over a shadow of its own name it
// snaps there with a star, over anything else it shakes and slides home. A shadow that has taken its
// object takes no other.
#include <memory>
#include <string>
#include <vector>

#include "balloons/core/DragDropHandler.h"
#include "balloons/games/shadow_match/IInteractable.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class ShadowMatchShelfGameManager;
class SizeSortCharacterScript;

class ShadowMatchShelfObjectsScript : public DragDropHandler, public IInteractable {
    static constexpr float SHAKE_TIME = 0.5f;
    static constexpr float SHAKE_ELASTICITY = 5;
    static constexpr int SHAKE_VIBRATO = 10;
public:
    TOBBI_COMPONENT(ShadowMatchShelfObjectsScript)
    using Sprites = std::vector<std::shared_ptr<engine::Sprite>>;

    static constexpr const char* currentLayerName = "Foreground";
    static constexpr const char* upLayerName = "Selection";
    static constexpr const char* finalLayerName = "Selection";
    // How far from its centre a dropped object looks for its shadow.
    static constexpr float DROP_RADIUS = 0.5f;

    engine::Ref<engine::SpriteRenderer> mySpriteRenderer;
    bool isDraggable = false;
    std::string myObjectName;
    engine::Vec3 originalPos{};
    float wrongShakeZval = 15;
    bool attachAtFinalPos = false;
    bool isDraggerNotDropper = false;
    engine::Ref<engine::SceneObject> attachPosition;
    engine::Vec3 finalPosOffset{};
    engine::Vec3 visualInitialLocalPos{};
    engine::Ref<engine::SceneObject> anchorHelperTransform;
    engine::Ref<engine::SceneObject> characterHolder;
    bool isSpriteSwapAndAnimChangeLogic = false;
    float originalScaleX = 1;
    Sprites toAttachSpriteArray;
    bool isSpecialSR = false;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void Init(const std::shared_ptr<engine::Sprite>& _sprite, const Sprites& _separateSpriteArray);
    void Init_SpecialSR(const std::shared_ptr<engine::Sprite>& _sprite);
    engine::Transform* GetCharacterHolder() const { return characterHolder ? &characterHolder->transform() : nullptr; }
    // The nearest other thing of that name within DROP_RADIUS that can still take an object.
    IInteractable* GetInteractableObject(const std::string& typeName);
    std::string GetItemTypeName() const override { return myObjectName; }
    engine::Transform* GetTransform() override { return &transform(); }
    void SwapSprite(const std::shared_ptr<engine::Sprite>& sprite);
    engine::Routine Drop(engine::Ref<engine::SceneObject> _child);
    engine::Transform* GetAttachPosition() const { return attachPosition ? &attachPosition->transform() : nullptr; }
    void SetOriginalPos() { originalPos = transform().localPosition(); }
    void SetSortingOrder(int n);
    void SetIsDraggable(bool val) { isDraggable = val; }
    void SetObjectName(const std::string& _objName) { myObjectName = _objName; }
    void SetFinalPosOffset(engine::Vec3 _val) { finalPosOffset = {_val.x, _val.y, 0}; }
    void EnableSpriteRenderer(bool val);
    void ChangeSpritesAlpha(float val);
    void ChangeCharacterAnim_Idle();
    void ChangeCharacterAnim_TakeBalloon();
    void ChangeCharacterAnim_Exit();
    void ChangeBalloonSprite(const Sprites& _spriteArray);
    void ChangeSpeedForSizeDifferent();

    // A shadow that has taken its object; it accepts no other.
    bool IsServed() const { return _served; }
    void MarkServed() { _served = true; }

    void DragStartMethod(engine::SceneObject* selected, engine::Vec3 screenPosition);
    void DragUpdateMethod(engine::SceneObject* selected, engine::Vec3 screenPosition);
    void DragCompleteMethod(engine::SceneObject* selected, engine::Vec3 screenPosition);

private:
    engine::Routine WrongMethod();
    void BackToOriginalPos(float duration);
    void SetSway(bool on);
    void SetLayer(const char* layer);
    SizeSortCharacterScript* Character() const;
    ShadowMatchShelfGameManager* Manager() const;

    bool _served = false;
    int _startToken = 0, _updateToken = 0, _completeToken = 0;
};
