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

// A contact point outlives the step that found it: Bullet keeps it fixed
// in both bodies and carries it along. On a rolling wheel it thus turns
// away with the tread, up and behind the axle, and keeps bearing the load
// there for as long as it stays within a few millimetres of the ground
// (hundreds of steps at a walking pace). The ground's push on a point
// behind the axle turns the wheel on in the way it is rolling: the
// opposite of rolling resistance. Measured on a plane, a lone bus wheel
// set rolling at 0.1 m/s bore its load 2 to 4 mm behind the axle and sped
// up by 0.03 m/s every second, and the default bus released in neutral on
// flat ground rolled off on its own, 13 m in 20 s.
//
// Bullet's contact-processed hook (gContactProcessedCallback), run for
// every point that survives a step: a point between a rolling body and a
// static or kinematic one moves to the rolling body's own point that now
// faces the contact normal, at the same place across a wheel's tread, and
// its gap is measured from the ground's surface where it was touched. The
// load then bears straight under the axle. A point is carried so only for
// its first few centimetres: the plane where it touched is the ground only
// near there, and carried on over a change of slope it would hold the
// wheel up in the air.
bool keepRollingContactUnderAxle(btManifoldPoint& point, void* body0, void* body1);

#endif
