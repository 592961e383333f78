#pragma once
// Turns a picture's tracing events into the game's reactions: the first stroke started hides the
// tutorial hand, holding the nozzle pumps (animation and a looping hiss, no break range), letting
// go stops it, and the finished picture completes the game's round.
#include <string_view>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "trace/TraceInput.h"

class TraceObjScript;

class TracingGameManager : public engine::Component {
public:
    TOBBI_COMPONENT(TracingGameManager)

    bool _showLogs = false;
    engine::ActionList<> OnTraceStart;
    engine::ActionList<> OnTraceComplete;
    engine::ActionList<> OnPointerDown;
    engine::ActionList<> OnPointerUp;
    engine::Ref<TraceInput> _traceInput;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    // A finger lifted while the brush glides to the next stroke is seen by no stroke: once no
    // finger is down, the pump stops.
    void OnUpdate() override;

    // Holding and letting go of the nozzle. The trace input reports both from the one touch that
    // drags the brush, so each runs once per press.
    void BrushObject_OnPointerDown();
    void BrushObject_OnPointerUp();
    void LogEvent(std::string_view message) const;

private:
    void Unsubscribe();
    bool _isFirstClick = true;
    bool _pumping = false;
    engine::Ref<TraceObjScript> _traceObjScript;
    engine::Ref<TraceInput> _subscribed;
    int _startToken = 0, _cancelToken = 0, _finishToken = 0, _allToken = 0;
};
