/*
 * Calls the referenced list's layout operation whenever this component is enabled. An unset
 * reference is passed over silently.
 */
#include "fitting/TriggerInfiniteScroll.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

void TriggerInfiniteScroll::Fields(engine::FieldVisitor& v) { v("infiniteScroll", infiniteScroll); }

void TriggerInfiniteScroll::OnEnable() {
    engine::Component* list = infiniteScroll.get();
    if (!list) return;
    // The call goes by method name, so the list's type need not be known here.
    if (!engine::CallMethod(*list, "Init", {}))
        engine::log::Error("TriggerInfiniteScroll: " + gameObject().name + ": the list " + list->TypeName() +
                           " has no Init to lay out its entries");
}

TOBBI_REGISTER_COMPONENT(TriggerInfiniteScroll);
