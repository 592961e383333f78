#pragma once
// Something a key does besides playing its note: a press effect, a released balloon.
class IMusicalInstrumentKeyEffectHandler {
public:
    virtual ~IMusicalInstrumentKeyEffectHandler() = default;
    virtual void OnPressed() = 0;
    virtual void OnReleased() = 0;
};
