/*
 * Gives each value of a cluster data set the key it is stored under, then registers the type so
 * that data files can name it.
 */
#include "balloons/clusters/MultiBalloonDataSO.h"

void MultiBalloonDataSO::Fields(engine::FieldVisitor& v) {
    v("multiBalloonPrefab", multiBalloonPrefab);
    // PlaceCluster draws one index and reads both this list and popEffectColorArray with it, so
    // entry 2 here needs entry 2 there.
    v("balloonsSpriteArray", balloonsSpriteArray);
    v("popEffectColorArray", popEffectColorArray);
    v("randomAttachmentSpriteArray", randomAttachmentSpriteArray);
    v("randomAttachmentColorArray", randomAttachmentColorArray);
    v("balloonPopAudio", balloonPopAudio);
    v("balloonPopEffectScale", balloonPopEffectScale);
    v("canBalloonsMove", canBalloonsMove);
    v("balloonsMoveSpeed", balloonsMoveSpeed);
    v("balloonsMoveDirection", balloonsMoveDirection);
    v("isShowBalloonEffect", isShowBalloonEffect);
    v("canShowEffect", canShowEffect);
    v("balloonEffectAmplitude", balloonEffectAmplitude);
    v("balloonEffectSpeed", balloonEffectSpeed);
    v("balloonEffectType", balloonEffectType);
}

TOBBI_REGISTER_DATA_ASSET(MultiBalloonDataSO);
