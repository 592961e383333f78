/*
 * Settles each property of a balloon from its entry first and its set second, then pushes the
 * results through a BalloonDataSetter. The resolving functions only read, except Attachment, which
 * draws on the set's pick history; that is why it and ApplyLook take the set as non-const, and why
 * applying a look twice may draw twice. ApplyMovement and ApplyEffect take finished choices, so a
 * caller can adjust a speed or direction in between. ApplyLook doesn't handle the separate sprite,
 * which a caller must resolve and store itself.
 */
#include "balloons/core/BalloonEntryResolver.h"

#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/RandomFromListGetter.h"
#include "engine/core/Log.h"

engine::Color BalloonEntryResolver::PopEffectColor(const BalloonDataSO& set, const BalloonData& entry) {
    if (entry.overRideBalloonPopEffectColor) return entry.balloonPopEffectColor;
    if (set.isSamePopEffectColorForAll) return set.balloonPopEffectColor;
    return engine::Color{1, 1, 1, 1};
}

std::shared_ptr<engine::Sprite> BalloonEntryResolver::BalloonSprite(const BalloonDataSO& set,
                                                                    const BalloonData& entry) {
    // An entry that overrides with no sprite returns null and does not fall back to the set's
    // sprite. ApplyLook then leaves the template's sprite in place.
    if (entry.overRideBalloonSprite) return entry.balloonSprite;
    if (set.isSameBalloonSpriteForAll) return set.balloonSprite;
    return nullptr;
}

std::shared_ptr<engine::Sprite> BalloonEntryResolver::SeparateBalloonSprite(const BalloonDataSO& set,
                                                                            const BalloonData& entry) {
    if (entry.overRideSeparateBalloonForAnyPurpose) return entry.separateBalloonSprite;
    if (set.isSameSeparateBalloonForAnyPurpose) return set.separateBalloonSprite;
    return nullptr;
}

std::optional<BalloonColorChoice> BalloonEntryResolver::BalloonColor(const BalloonDataSO& set,
                                                                     const BalloonData& entry) {
    if (entry.isOwnBalloonColor) return BalloonColorChoice{entry.balloonColor, entry.showBalloonColor};
    if (set.isSameBalloonColorForAll) return BalloonColorChoice{set.balloonColor, set.showBalloonColor};
    return std::nullopt;
}

float BalloonEntryResolver::PopEffectScale(const BalloonDataSO& set, const BalloonData& entry) {
    // The set has no flag for this property, so its scale applies to each entry that doesn't
    // override it.
    return entry.overRideBalloonPopEffectScale ? entry.balloonPopEffectScale : set.balloonPopEffectScale;
}

std::optional<std::shared_ptr<engine::AudioClip>> BalloonEntryResolver::PopAudio(const BalloonDataSO& set,
                                                                                const BalloonData& entry) {
    // An overriding entry without a clip gives an optional that holds a null pointer, which is not
    // the same as nullopt: the null is passed on to the tap handler, while nullopt leaves the
    // handler untouched.
    if (entry.overRideBalloonPopAudio) return entry.balloonPopAudio;
    if (set.balloonPopAudio) return set.balloonPopAudio;
    return std::nullopt;
}

BalloonAttachmentChoice BalloonEntryResolver::Attachment(BalloonDataSO& set, const BalloonData& entry) {
    // Returns before the history is touched, so entries with their own attachment don't use up a
    // random pick.
    if (entry.overRideAttachment) return {true, entry.balloonAttachmentSprite};
    if (!set.hasRandomAttachments) return {};
    const int count = static_cast<int>(set.randomAttachmentSpriteArray.size());
    // Checked ahead of the draw, so the picker is never asked to choose from zero sprites.
    if (count == 0) {
        engine::log::Error("BalloonDataSO '" + set.name +
                           "' asks for random attachments but has no attachment sprites; the balloon keeps its own");
        return {};
    }
    // The history belongs to the set, so all balloons dressed from it share one sequence of picks.
    // The result indexes the sprite array directly and must lie between 0 and count - 1.
    const int index = RandomFromListGetter::GetRandomNonRepetitiveNumber(
        set.usedRandomAttachmentIndexSet, count, true, set.lastElementsRelaxationForAttachments);
    return {true, set.randomAttachmentSpriteArray[static_cast<size_t>(index)]};
}

BalloonMovementChoice BalloonEntryResolver::Movement(const BalloonDataSO& set, const BalloonData& entry) {
    // An override turns travel on even when canBalloonsMove is off. An entry has no off switch
    // here, only its speed.
    if (entry.overRideBalloonMovement) return {true, entry.balloonMoveDirection, entry.balloonMoveSpeed};
    if (set.canBalloonsMove) return {true, set.balloonsMoveDirection, set.balloonsMoveSpeed};
    return {false, BalloonMoveDirection::Top, 0};
}

BalloonEffectChoice BalloonEntryResolver::Effect(const BalloonDataSO& set, const BalloonData& entry) {
    // Unlike movement, the entry's own on/off flag is carried along, so an entry can keep one
    // balloon still in a set that sways.
    if (entry.overRideBalloonEffectType)
        return {entry.isShowBalloonEffect, entry.balloonEffectType, entry.balloonEffectSpeed,
                entry.balloonEffectAmplitude};
    if (set.isShowBalloonEffect)
        return {true, set.balloonEffectType, set.balloonEffectSpeed, set.balloonEffectAmplitude};
    return {false, BalloonEffectType::Horizontal, 0, 0};
}

void BalloonEntryResolver::ApplyLook(BalloonDataSO& set, const BalloonData& entry, BalloonDataSetter& setter) {
    // Resolved once because it is used twice, for the tap handler and for the other renderers.
    // Those renderers are tinted even when no balloon colour is chosen, and turn white when
    // neither entry nor set supplies a pop colour.
    const engine::Color popColor = PopEffectColor(set, entry);
    setter.SetBalloonPopEffectColor(popColor);
    if (auto sprite = BalloonSprite(set, entry)) setter.SetBalloonSprite(sprite);
    if (auto color = BalloonColor(set, entry)) setter.SetBalloonColor(color->color, color->show);
    setter.SetBalloonsOthersSpriteRendererColor(popColor);
    setter.SetBalloonPopEffectScale(PopEffectScale(set, entry));
    // The condition tests the optional, not the pointer inside it, so a null clip from an
    // overriding entry still reaches the setter.
    if (auto clip = PopAudio(set, entry)) setter.SetBalloonPopAudio(*clip);
    if (const BalloonAttachmentChoice attachment = Attachment(set, entry); attachment.apply)
        setter.SetBalloonAttachmentSprite(attachment.sprite);
}

void BalloonEntryResolver::ApplyMovement(const BalloonMovementChoice& movement, BalloonDataSetter& setter) {
    setter.SetBalloonMovementData(movement.canMove, movement.direction, movement.speed);
}

void BalloonEntryResolver::ApplyEffect(const BalloonEffectChoice& effect, BalloonDataSetter& setter) {
    setter.SetBalloonEffectData(effect.canEffect, effect.type, effect.speed, effect.amplitude);
}
