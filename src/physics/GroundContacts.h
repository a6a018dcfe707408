#ifndef LINDORA_PHYSICS_GROUNDCONTACTS_H
#define LINDORA_PHYSICS_GROUNDCONTACTS_H

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

// Contacts of convex bodies with static triangle meshes (terrain, roads,
// "bvh" objects).
//
// Bullet meets a convex body near a triangle's edge on the edge itself, with
// the edge's own normal, even where the next triangle continues the surface:
// a wheel rolling across a flat mesh strikes every inner edge it reaches and
// is thrown back and up. The internal-edge information fixes the normal to
// the surface's. A rolling body needs one more step: the point of the
// contact must be the body's own point that faces that normal (its lowest
// point on flat ground). Bullet leaves it on the edge ahead of the wheel,
// where the rim moves down into the ground as fast as the bus moves
// forward, and the solver answers that with a kick that lifts the wheel off
// the ground. Measured with the default bus at 1/60 s steps: on 10 m cells
// it never reached 50 km/h, with the normals alone it still hopped 9 cm, with
// both it drives as on a plane.

// Builds the internal-edge information of a triangle-mesh shape, or of each
// triangle-mesh child of a compound shape, and keeps the maps in `maps` (the
// shapes refer to them without owning them: the owner must delete the
// shapes first). Other shapes are left alone. Returns whether any shape got
// a map; its body then needs CF_CUSTOM_MATERIAL_CALLBACK for the contacts to
// be corrected.
bool addInternalEdgeInfo(btCollisionShape* shape, std::vector<std::unique_ptr<btTriangleInfoMap>>& maps);

// Bullet's contact-added hook (gContactAddedCallback): corrects contacts of
// bodies marked with CF_CUSTOM_MATERIAL_CALLBACK as above. Bullet calls it
// for every new contact point of such a body.
bool correctGroundContact(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int partId0, int index0,
                          const btCollisionObjectWrapper* wrapper1, int partId1, int index1);

#endif
