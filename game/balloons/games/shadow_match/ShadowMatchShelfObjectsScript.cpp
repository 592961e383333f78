/*
 * Serves both halves of a pair: draggable objects and the shadows that receive them, told apart by
 * isDraggerNotDropper. Drag events lead from DragStartMethod through DragUpdateMethod to
 * DragCompleteMethod, which looks for a matching shadow nearby. A match fixes the object in place
 * or hands its sprites to the shadow's character, then reports to the manager. A miss shakes the
 * object and sends it home, and isDraggable stays off until it arrives. Lookups that may find
 * nothing, such as the manager, renderer or character, are checked before use.
 */
#include "balloons/games/shadow_match/ShadowMatchShelfObjectsScript.h"

#include <limits>

#include "balloons/core/BalloonEffectDirection.h"
#include "balloons/games/shadow_match/ShadowMatchShelfGameManager.h"
#include "balloons/games/shadow_match/SizeSortCharacterScript.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "screens/GameScreenHandler.h"

namespace {
constexpr float BACK_HOME_TIME = 0.25f;

}  // namespace

// May return null when neither a parent nor a registered shelf exists, so callers test the result.
// A drop then still works, but without sound or counting.
ShadowMatchShelfGameManager* ShadowMatchShelfObjectsScript::Manager() const {
    // The shelf that dealt this picture; while shelves change, the registered one may be the old.
    if (auto* own = gameObject().GetComponentInParent<ShadowMatchShelfGameManager>()) return own;
    return ShadowMatchShelfGameManager::Instance.get();
}

void ShadowMatchShelfObjectsScript::Fields(engine::FieldVisitor& v) {
    v("mySpriteRenderer", mySpriteRenderer);
    v("isDraggable", isDraggable);
    v("myObjectName", myObjectName);
    v("originalPos", originalPos);
    v("wrongShakeZval", wrongShakeZval);
    v("attachAtFinalPos", attachAtFinalPos);
    v("isDraggerNotDropper", isDraggerNotDropper);
    v("attachPosition", attachPosition);
    v("finalPosOffset", finalPosOffset);
    v("anchorHelperTransform", anchorHelperTransform);
    v("characterHolder", characterHolder);
    v("isSpriteSwapAndAnimChangeLogic", isSpriteSwapAndAnimChangeLogic);
    v("toAttachSpriteArray", toAttachSpriteArray);
    v("isSpecialSR", isSpecialSR);
}

void ShadowMatchShelfObjectsScript::RuntimeState(engine::StateWriter& w) const {
    w.Text("myObjectName", myObjectName);
    w.Flag("isDraggable", isDraggable);
    w.Flag("served", _served);
}

void ShadowMatchShelfObjectsScript::OnCreate() {
    // The rest position of the first child is kept so that a correct drop can undo what swaying
    // did to it.
    if (gameObject().transform().childCount() > 0)
        visualInitialLocalPos = transform().GetChild(0)->localPosition();
    // Taken before the manager shrinks a small pair, so the ratio to the later scale shows how
    // much smaller the piece became.
    originalScaleX = transform().localScale().x;
}

void ShadowMatchShelfObjectsScript::OnEnable() {
    // OnStart is a drag event here, not a startup hook. The tokens let OnDisable remove exactly
    // these handlers, so enabling the object again doesn't make each drag run twice.
    _startToken = OnStart.Subscribe([this](engine::SceneObject* o, engine::Vec3 p) { DragStartMethod(o, p); });
    _updateToken = OnDragUpdate.Subscribe([this](engine::SceneObject* o, engine::Vec3 p) { DragUpdateMethod(o, p); });
    _completeToken = OnComplete.Subscribe([this](engine::SceneObject* o, engine::Vec3 p) { DragCompleteMethod(o, p); });
}

void ShadowMatchShelfObjectsScript::OnDisable() {
    OnStart.Unsubscribe(_startToken);
    OnDragUpdate.Unsubscribe(_updateToken);
    OnComplete.Unsubscribe(_completeToken);
}

// --- content ---------------------------------------------------------------------------------------

void ShadowMatchShelfObjectsScript::Init(const std::shared_ptr<engine::Sprite>& _sprite,
                                         const Sprites& _separateSpriteArray) {
    if (engine::SpriteRenderer* r = mySpriteRenderer.get()) r->sprite = _sprite;
    // Only a dragged object keeps the extra sprites, since it is the one that hands them over on a
    // correct drop; a shadow ignores the argument.
    if (isDraggerNotDropper) toAttachSpriteArray = _separateSpriteArray;
}

void ShadowMatchShelfObjectsScript::Init_SpecialSR(const std::shared_ptr<engine::Sprite>& _sprite) {
    if (!isSpecialSR) return;
    if (SizeSortCharacterScript* c = Character())
        if (engine::SpriteRenderer* r = c->GetSpecialSR()) r->sprite = _sprite;
}

void ShadowMatchShelfObjectsScript::SwapSprite(const std::shared_ptr<engine::Sprite>& sprite) {
    engine::log::Info("Swap Sprite");
    if (engine::SpriteRenderer* r = mySpriteRenderer.get()) r->sprite = sprite;
}

engine::Routine ShadowMatchShelfObjectsScript::Drop(engine::Ref<engine::SceneObject>) { co_await engine::NextFrame(); }

void ShadowMatchShelfObjectsScript::SetSortingOrder(int n) {
    if (engine::SpriteRenderer* r = mySpriteRenderer.get()) r->sortingOrder = n;
}

void ShadowMatchShelfObjectsScript::EnableSpriteRenderer(bool val) {
    if (engine::SpriteRenderer* r = mySpriteRenderer.get()) r->SetEnabled(val);
}

void ShadowMatchShelfObjectsScript::ChangeSpritesAlpha(float val) {
    if (engine::SpriteRenderer* r = mySpriteRenderer.get()) r->color.a = val;
}

// --- the friend under a shadow ---------------------------------------------------------------------

SizeSortCharacterScript* ShadowMatchShelfObjectsScript::Character() const {
    engine::SceneObject* holder = characterHolder.get();
    if (!holder) return nullptr;
    // A friend of the last set may still be there until the end of the frame.
    for (const auto& child : holder->children())
        if (!child->IsDestroyRequested()) return child->GetComponent<SizeSortCharacterScript>();
    return nullptr;
}

void ShadowMatchShelfObjectsScript::ChangeCharacterAnim_Idle() {
    if (SizeSortCharacterScript* c = Character()) c->Play_IdleAnim();
}

void ShadowMatchShelfObjectsScript::ChangeCharacterAnim_TakeBalloon() {
    if (SizeSortCharacterScript* c = Character()) c->Play_TakeBalloonAnim();
}

void ShadowMatchShelfObjectsScript::ChangeCharacterAnim_Exit() {
    if (SizeSortCharacterScript* c = Character()) c->Play_ExitAnim();
}

void ShadowMatchShelfObjectsScript::ChangeBalloonSprite(const Sprites& _spriteArray) {
    SizeSortCharacterScript* c = Character();
    if (!c) return;
    const auto& renderers = c->GetBalloonSRArray();
    // A friend with more balloons than sprites keeps the others as they are.
    for (size_t i = 0; i < renderers.size() && i < _spriteArray.size(); ++i)
        if (engine::SpriteRenderer* r = renderers[i].get()) r->sprite = _spriteArray[i];
}

void ShadowMatchShelfObjectsScript::ChangeSpeedForSizeDifferent() {
    SizeSortCharacterScript* c = Character();
    const float scale = transform().localScale().x;
    // A piece shrunk to nothing would divide by zero below, so its speed is left unchanged.
    if (!c || scale == 0) return;
    // A piece created at scale 1 and shrunk to 0.6 passes 1 / 0.6, about 1.67; a piece at its
    // original size passes 1.
    c->BalloonSpeedModifier(originalScaleX / scale);
}

// --- dragging --------------------------------------------------------------------------------------

void ShadowMatchShelfObjectsScript::SetSway(bool on) {
    if (transform().childCount() == 0) return;
    if (auto* sway = transform().GetChild(0)->gameObject().GetComponent<BalloonEffectDirection>()) sway->SetCanEffect(on);
}

void ShadowMatchShelfObjectsScript::SetLayer(const char* layer) {
    if (engine::SpriteRenderer* r = mySpriteRenderer.get()) r->sortingLayerName = layer;
}

void ShadowMatchShelfObjectsScript::DragStartMethod(engine::SceneObject*, engine::Vec3) {
    if (!isDraggable) return;
    if (ShadowMatchShelfGameManager* m = Manager()) {
        m->PlayPickObjectAudio(0);
        m->HideTuto();
    }
    // The raised layer stays for the whole drag. It is replaced on a correct drop, or after the
    // flight home on a wrong one.
    SetLayer(upLayerName);
    SetSway(false);
}

void ShadowMatchShelfObjectsScript::DragUpdateMethod(engine::SceneObject*, engine::Vec3 screenPosition) {
    if (!isDraggable) return;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    // The pointer position is in screen units and has to be converted. Depth is then forced to 0,
    // so the object stays in the plane of the game.
    const engine::Vec3 world = camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, 0});
    transform().SetPosition({world.x, world.y, 0});
}

IInteractable* ShadowMatchShelfObjectsScript::GetInteractableObject(const std::string& typeName) {
    const engine::Vec3 here = transform().position();
    IInteractable* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (engine::Collider2D* collider : engine::Physics2D::OverlapCircleAll({here.x, here.y}, DROP_RADIUS)) {
        engine::SceneObject& other = collider->gameObject();
        // The object's own collider lies inside the circle and is skipped, so it can't be matched
        // with itself.
        if (&other == &gameObject()) continue;
        auto* candidate = other.GetComponent<IInteractable>();
        if (!candidate || candidate->GetItemTypeName() != typeName) continue;
        // Only a shadow still waiting for its object takes one: not a placed object, not a served shadow.
        if (auto* shelf = dynamic_cast<ShadowMatchShelfObjectsScript*>(candidate);
            shelf && (shelf->isDraggerNotDropper || shelf->IsServed()))
            continue;
        const engine::Vec3 there = candidate->GetTransform()->position();
        // Distance is measured flat, ignoring depth. Of two open shadows at 0.3 and 0.5 the one at
        // 0.3 wins; on an exact tie the first one found stays.
        const float d = engine::Vec2::Distance({here.x, here.y}, {there.x, there.y});
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

void ShadowMatchShelfObjectsScript::DragCompleteMethod(engine::SceneObject*, engine::Vec3) {
    if (!isDraggable) return;
    // Fetched before the object is moved to another parent or destroyed, so the report at the end
    // goes to the shelf it was dealt by.
    ShadowMatchShelfGameManager* manager = Manager();
    IInteractable* target = GetInteractableObject(myObjectName);
    if (!target) {
        engine::log::Info("Wrong");
        if (manager) manager->PlayWrongAudio(0);
        StartRoutine(WrongMethod());
        // Swaying was stopped at the start of the drag and is turned on again here, because the
        // object goes back to waiting.
        SetSway(true);
        return;
    }
    engine::log::Info("Correct");
    GameScreenHandler::SpawnStar(transform().position());
    SetLayer(finalLayerName);
    if (manager) manager->PlayCorrectAudio(0);
    SetSway(false);
    if (transform().childCount() > 0) transform().GetChild(0)->SetLocalPosition(visualInitialLocalPos);
    auto* shadow = dynamic_cast<ShadowMatchShelfObjectsScript*>(target);
    // Marked before the drop is counted, so another object of the same name can no longer choose
    // this shadow.
    if (shadow) shadow->MarkServed();
    if (attachAtFinalPos && shadow) {
        if (shadow->isSpriteSwapAndAnimChangeLogic) {
            // The friend takes the balloons: this object has become its balloons and goes.
            shadow->ChangeCharacterAnim_TakeBalloon();
            // The sprites are passed on before this object is destroyed, as they are held in its
            // own list.
            shadow->ChangeBalloonSprite(toAttachSpriteArray);
            engine().Destroy(&gameObject());
            isDraggable = false;
            // This path returns early, so it makes its own report; each correct drop counts
            // exactly once.
            if (manager) manager->CheckForCompletion();
            return;
        }
        // The object becomes a child of the attach point and so follows the shadow when it moves
        // or shrinks. Without an attach point it stays where it was dropped.
        if (engine::Transform* attach = shadow->GetAttachPosition()) {
            transform().SetParent(attach, true);
            transform().SetLocalPosition({0, 0, 0});
        }
    } else {
        // Reached when attaching is off or the target is another kind of IInteractable. The object
        // keeps its parent and is placed in world space, shifted by its own offset.
        transform().SetPosition(target->GetTransform()->position() + finalPosOffset);
    }
    // Applied last, so the helper's local position overrides the placement from either branch,
    // measured in whatever parent the object has by now.
    if (anchorHelperTransform) transform().SetLocalPosition(anchorHelperTransform->transform().localPosition());
    isDraggable = false;
    if (manager) manager->CheckForCompletion();
}

engine::Routine ShadowMatchShelfObjectsScript::WrongMethod() {
    // Dragging stays off through the shake and the flight home, so a new drag can't fight the
    // tweens over the position.
    isDraggable = false;
    co_await engine::NextFrame();
    // A punch swings around the rotation it starts from, so the object is set upright first.
    transform().SetLocalEulerAngles({0, 0, 0});
    engine::DoPunchRotation(transform(), {0, 0, wrongShakeZval}, SHAKE_TIME, SHAKE_VIBRATO, SHAKE_ELASTICITY)
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([self = engine::Ref<ShadowMatchShelfObjectsScript>(this)] {
            if (self) self->BackToOriginalPos(BACK_HOME_TIME);
        });
}

void ShadowMatchShelfObjectsScript::BackToOriginalPos(float duration) {
    // originalPos is a local position, so home is relative to the spawn point the object hangs
    // under.
    engine::DoLocalMove(transform(), originalPos, duration).OnComplete([self = engine::Ref<ShadowMatchShelfObjectsScript>(this)] {
        if (!self) return;
        // Dragging and the normal layer return together on arrival, so the object flies home on
        // the raised layer.
        self->isDraggable = true;
        self->SetLayer(currentLayerName);
    });
}

TOBBI_REGISTER_COMPONENT(ShadowMatchShelfObjectsScript, DragDropHandler);
