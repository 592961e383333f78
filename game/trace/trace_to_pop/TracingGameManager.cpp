/*
 * Turns the trace input's stroke events into pumping: a stroke start runs the pump animation and
 * its looping sound, while a cancel, a finish without dragging or the end of all strokes returns
 * it to idle. The outward events are invoked along the way. Subscriptions last from OnEnable to
 * OnDisable, and _pumping records whether a press still has to be undone.
 */
#include "trace/trace_to_pop/TracingGameManager.h"

#include "engine/input/Input.h"

#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "trace/trace_to_pop/TraceObjScript.h"
#include "trace/trace_to_pop/TraceToPopManager.h"

void TracingGameManager::Fields(engine::FieldVisitor& v) {
    v("_showLogs", _showLogs);
    v("OnTraceStart", OnTraceStart);
    v("OnTraceComplete", OnTraceComplete);
    v("OnPointerDown", OnPointerDown);
    v("OnPointerUp", OnPointerUp);
    v("_traceInput", _traceInput);
    v.Method("BrushObject_OnPointerDown", [this] { BrushObject_OnPointerDown(); });
    v.Method("BrushObject_OnPointerUp", [this] { BrushObject_OnPointerUp(); });
}

void TracingGameManager::RuntimeState(engine::StateWriter& w) const { w.Flag("pumping", _pumping); }

void TracingGameManager::OnCreate() { _traceObjScript = GetComponent<TraceObjScript>(); }

void TracingGameManager::OnEnable() {
    TraceInput* input = _traceInput.get();
    if (!input) return;
    // Remembers the input that issued the tokens, so Unsubscribe reaches the same one even if
    // _traceInput is changed meanwhile.
    _subscribed = input;
    _startToken = input->OnGeometryStart.Subscribe([this](Geometry*) {
        // The first stroke start invokes OnTraceStart and hides the tutorial hand; later ones
        // invoke OnPointerDown instead. The pump starts in both cases.
        if (_isFirstClick) {
            _isFirstClick = false;
            OnTraceStart.Invoke();
            if (_traceObjScript) _traceObjScript->HideTuto();
        } else {
            OnPointerDown.Invoke();
        }
        BrushObject_OnPointerDown();
    });
    _cancelToken = input->OnGeometryCancel.Subscribe([this](Geometry*) {
        OnPointerUp.Invoke();
        BrushObject_OnPointerUp();
    });
    // A stroke that ends without continuing lets go of the touch (the brush glides on): so does the pump.
    _finishToken = input->OnGeometryFinish.Subscribe([this](Geometry*) {
        if (_subscribed && !_subscribed->IsDragging()) BrushObject_OnPointerUp();
    });
    _allToken = input->OnAllGeometryFinish.Subscribe([this](Geometry*) {
        // The pump is stopped before the completion listeners run, so they find it idle.
        BrushObject_OnPointerUp();
        OnTraceComplete.Invoke();
    });
}

void TracingGameManager::OnDisable() { Unsubscribe(); }

void TracingGameManager::OnUpdate() {
    // Covers a touch that ends without any stroke event, which would otherwise leave the pump
    // running.
    if (_pumping && engine::Input().TouchCount() == 0) BrushObject_OnPointerUp();
}

void TracingGameManager::Unsubscribe() {
    if (TraceInput* input = _subscribed.get()) {
        input->OnGeometryStart.Unsubscribe(_startToken);
        input->OnGeometryCancel.Unsubscribe(_cancelToken);
        input->OnGeometryFinish.Unsubscribe(_finishToken);
        input->OnAllGeometryFinish.Unsubscribe(_allToken);
    }
    _subscribed = nullptr;
    // With the handlers gone no event could end the press any more, so it is ended here.
    if (_pumping) BrushObject_OnPointerUp();
}

void TracingGameManager::BrushObject_OnPointerDown() {
    if (_traceInput) _traceInput->BreakRange = -1;  // no break while pumping
    LogEvent("PlayPumping");
    if (_traceObjScript) _traceObjScript->Play_AirPumpingAnimation();
    _pumping = true;
    if (TraceToPopManager* manager = TraceToPopManager::Instance.get()) manager->PlayPumpAudio(0, true);
}

void TracingGameManager::BrushObject_OnPointerUp() {
    // Ends what the press set to -1. The value is always 1, whatever the range was before the
    // press.
    if (_traceInput) _traceInput->BreakRange = 1;
    LogEvent("PlayPumpIdle");
    if (_traceObjScript) _traceObjScript->Play_AirPumpIdleAnimation();
    _pumping = false;
    if (TraceToPopManager* manager = TraceToPopManager::Instance.get()) manager->StopLoopedAudioSource();
}

void TracingGameManager::LogEvent(std::string_view message) const {
    if (_showLogs) engine::log::Info(std::string(message));
}

TOBBI_REGISTER_COMPONENT(TracingGameManager);
