#ifndef LINDORA_PHYSICS_GROUNDCONTACTS_H
#define LINDORA_PHYSICS_GROUNDCONTACTS_H

#include <btBulletDynamicsCommon.h>

// Contacts of rolling bodies (the cylinder wheels; spheres) with static
// triangle meshes (terrain, roads, "bvh" objects).
//
// Bullet meets a wheel near a triangle's edge on the edge itself, with the
// edge's own normal, even where the next triangle carries the surface on:
// a wheel rolling across a flat mesh strikes every inner edge it reaches.
// And it puts the contact on the edge ahead of the wheel, where the rim
// moves down into the ground about as fast as the bus moves forward: the
// solver answers that with a kick that throws the wheel up. The default bus
// then needed 28.5 s to 50 km/h on 1 m cells (16.9 s on a plane) and never
// got there on a road; Bullet's internal-edge information fixes the normal
// but not the point, and alone did no better.
//
// The correction: an edge met within 25 degrees of the triangle's face is
// the surface going on, so the contact takes the face's normal (a 15 cm
// kerb, met at 47 degrees, stays an edge); and the contact moves to the
// wheel's own point that faces the normal (its lowest point on flat
// ground), where rolling does not move the rim towards the ground. It needs
// no knowledge of the neighbouring triangles, so it costs nothing when a
// mesh is built and works the same where two meshes meet (a road on the
// terrain, the parts of a mesh built in runs). Measured on the drive
// report's grounds, the bus then keeps its plane figures within 3.5 %.

// Bullet's contact-added hook (gContactAddedCallback): corrects the new
// contact points of a rolling body with a triangle of a body marked
// CF_CUSTOM_MATERIAL_CALLBACK, as above; other contacts are left alone.
bool correctGroundContact(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int partId0, int index0,
                          const btCollisionObjectWrapper* wrapper1, int partId1, int index1);

#endif
