#include "app/InAppReview.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/StaticState.h"

void InAppReview::ShowReview() { StartRoutine(ReviewRoutine()); }

engine::Routine InAppReview::ReviewRoutine() {
    // No review service on this platform: the request "finishes" with an error, so nothing is
    // launched, and the flow ends as closed on the next frame.
    co_await engine::NextFrame();
    if (!OnInAppReviewClosed.Empty()) OnInAppReviewClosed.Raise();
}

TOBBI_REGISTER_COMPONENT(InAppReview);
TOBBI_STATIC_RESET(InAppReview, [] { InAppReview::OnInAppReviewClosed.Clear(); });
