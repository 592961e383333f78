#pragma once
// The platform's in-app review request. The desktop has no review sheet, so a request ends at once
// as closed; the app never learns more than that.
#include "app/SingletonComponent.h"
#include "engine/core/Event.h"

class InAppReview : public SingletonComponent<InAppReview> {
public:
    TOBBI_COMPONENT(InAppReview)

    static inline engine::Event<> OnInAppReviewClosed;

    void ShowReview();

private:
    engine::Routine ReviewRoutine();
};
