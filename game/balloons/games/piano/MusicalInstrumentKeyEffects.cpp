/*
 * Gives a key its visible reaction to being held. At start each tweening effect looks up the
 * picture through Target and keeps a reference; press and release then hand Run a tween towards
 * the held or the resting look. Each effect owns its own tween, so a fade and a move on the same
 * key run side by side. The particle effect stands apart: it plays the system it was given and
 * needs neither Target nor Run.
 */
#include "balloons/games/piano/MusicalInstrumentKeyEffects.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

engine::Transform* MusicalInstrumentKeyEffect::Target() {
    if (transform().childCount() > 0) return transform().GetChild(0);
    if (!_reported)
        engine::log::Error(std::string(TypeName()) + ": key '" + gameObject().Path() + "' has no picture to move");
    _reported = true;
    return nullptr;
}

// Without the kill, a quick tap would leave the press and release tweens both writing to the same
// picture.
void MusicalInstrumentKeyEffect::Run(engine::Tween tween) {
    _tween.Kill();
    _tween = tween.SetTarget(&gameObject());
}

// --- fade ------------------------------------------------------------------------------------------

void MusicalInstrumentKeyFadeEffect::Fields(engine::FieldVisitor& v) {
    v("_fadeColor", _fadeColor);
    v("_targetSpriteRenderer", _targetSpriteRenderer);
}

void MusicalInstrumentKeyFadeEffect::OnStart() {
    // When the key has no child, the reference set through Fields stays as it is; if that is empty
    // too, FadeTo does nothing.
    if (engine::Transform* t = Target()) _targetSpriteRenderer = t->gameObject().GetComponent<engine::SpriteRenderer>();
}

void MusicalInstrumentKeyFadeEffect::FadeTo(engine::Color colour) {
    engine::Ref<engine::SpriteRenderer> r = _targetSpriteRenderer;
    if (!r) return;
    // Both lambdas hold their own copy of the reference and test it on each call, because the
    // picture may be destroyed before the fade ends.
    Run(engine::DoColor([r] { return r ? r->GetColor() : engine::Color::White(); },
                        [r](engine::Color c) {
                            if (r) r->SetColor(c);
                        },
                        colour, DURATION));
}

void MusicalInstrumentKeyFadeEffect::OnPressed() { FadeTo(_fadeColor); }
// The resting tint is plain white, not the colour the picture had at the start.
void MusicalInstrumentKeyFadeEffect::OnReleased() { FadeTo(engine::Color::White()); }

// --- move ------------------------------------------------------------------------------------------

void MusicalInstrumentKeyMoveEffect::Fields(engine::FieldVisitor& v) {
    v("_moveFactor", _moveFactor);
    v("_targetTransform", _targetTransform);
}

void MusicalInstrumentKeyMoveEffect::OnStart() {
    if (engine::Transform* t = Target()) _targetTransform = &t->gameObject();
    _defaultPos = transform().position();
}

void MusicalInstrumentKeyMoveEffect::OnPressed() {
    engine::SceneObject* target = _targetTransform.get();
    if (!target) return;
    _defaultPos = transform().position();
    // The goal is built from the key's position, not the picture's, so repeated presses cannot add
    // up. With the key at (2, 1, 0) and the default offset the picture goes to (2, 0.88, 0).
    Run(engine::DoMove(target->transform(), _defaultPos + _moveFactor, DURATION));
}

void MusicalInstrumentKeyMoveEffect::OnReleased() {
    engine::SceneObject* target = _targetTransform.get();
    if (!target) return;
    _defaultPos = transform().position();
    // Brings the picture to the key's own position, so this effect expects a picture that rests
    // exactly there.
    Run(engine::DoMove(target->transform(), _defaultPos, DURATION));
}

// --- scale down ------------------------------------------------------------------------------------

void MusicalInstrumentKeyScaleDownEffect::Fields(engine::FieldVisitor& v) {
    v("_scaleFactor", _scaleFactor);
    v("_targetTransform", _targetTransform);
}

void MusicalInstrumentKeyScaleDownEffect::OnStart() {
    if (engine::Transform* t = Target()) {
        _targetTransform = &t->gameObject();
        // Remembered once as the resting scale. Reading it at each press could catch the picture
        // in mid-tween, and quick taps would then shrink it further and further.
        originalScale = t->localScale();
    }
}

// The factor multiplies the resting scale: a picture resting at 2 shrinks to 1.5 with the default
// 0.75.
void MusicalInstrumentKeyScaleDownEffect::OnPressed() {
    if (engine::SceneObject* target = _targetTransform.get())
        Run(engine::DoScale(target->transform(), originalScale * _scaleFactor, DURATION));
}

void MusicalInstrumentKeyScaleDownEffect::OnReleased() {
    if (engine::SceneObject* target = _targetTransform.get())
        Run(engine::DoScale(target->transform(), originalScale, DURATION));
}

// --- scale up --------------------------------------------------------------------------------------

void MusicalInstrumentKeyScaleUpEffect::Fields(engine::FieldVisitor& v) {
    v("_scaleFactor", _scaleFactor);
    v("_targetTransform", _targetTransform);
}

void MusicalInstrumentKeyScaleUpEffect::OnStart() {
    if (engine::Transform* t = Target()) _targetTransform = &t->gameObject();
    // The factor becomes an absolute scale here, so changing _scaleFactor after the start has no
    // effect. The picture's own scale plays no part: with the default, a press always leads to
    // 1.25 and a release to 1.
    _scaleVector3 = {_scaleFactor, _scaleFactor, _scaleFactor};
}

void MusicalInstrumentKeyScaleUpEffect::OnPressed() {
    if (engine::SceneObject* target = _targetTransform.get())
        Run(engine::DoScale(target->transform(), _scaleVector3, DURATION));
}

void MusicalInstrumentKeyScaleUpEffect::OnReleased() {
    if (engine::SceneObject* target = _targetTransform.get()) Run(engine::DoScale(target->transform(), 1.0f, DURATION));
}

// --- particles -------------------------------------------------------------------------------------

void MusicalInstrumentParticleEffectHandler::Fields(engine::FieldVisitor& v) {
    v("_targetParticleSystem", _targetParticleSystem);
}

// A release does nothing for this effect, so lifting the finger does not stop a burst that has
// started.
void MusicalInstrumentParticleEffectHandler::OnPressed() {
    if (engine::ParticleSystem* p = _targetParticleSystem.get()) p->Play();
}

TOBBI_REGISTER_COMPONENT(MusicalInstrumentKeyFadeEffect);
TOBBI_REGISTER_COMPONENT(MusicalInstrumentKeyMoveEffect);
TOBBI_REGISTER_COMPONENT(MusicalInstrumentKeyScaleDownEffect);
TOBBI_REGISTER_COMPONENT(MusicalInstrumentKeyScaleUpEffect);
TOBBI_REGISTER_COMPONENT(MusicalInstrumentParticleEffectHandler);
