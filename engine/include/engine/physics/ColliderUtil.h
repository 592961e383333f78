#pragma once
// Collider helpers the game shares.
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// Copies the shape of `source` onto `dest` when both are of the same kind (box size, circle radius
// or polygon points), then the offset in every case: colliders of different kinds share only it.
void CopyFrom(Collider2D& dest, const Collider2D& source);

// Whether the world boxes of the two colliders meet in x and y. The depth of `a` is widened to
// -999..999 first, so depth never keeps apart colliders that lie within that range.
bool IsOverlapping(const Collider2D& a, const Collider2D& b);

// Every enabled collider on a layer of `layerMask` whose world box meets that of `c` in x and y
// (the test of IsOverlapping), nearest the camera first; `c` itself is not listed. Empty when `c`
// is disabled or not in a live world.
std::vector<Collider2D*> OverlapBoundsAll(const Collider2D& c, int layerMask = kAllLayers,
                                          bool includeTriggers = true);

}  // namespace engine
