#ifndef LINDORA_PHYSICS_COLLISIONGROUPS_H
#define LINDORA_PHYSICS_COLLISIONGROUPS_H

// Collision filtering of the physics world. A body belongs to one group and
// touches the groups in its mask; two bodies touch only when each one's
// group is in the other's mask. Every caller uses these names, never the
// numbers.
enum CollisionGroup : short
{
    COL_NOTHING = 0,
    COL_GROUND = 1,        // terrain and roads
    COL_BUS_BODY = 2,
    COL_BUS_DOOR = 4,
    COL_BUS_WHEEL = 8,
    COL_PLACED_OBJECT = 16
};

// The masks the world uses.
enum CollisionMask : short
{
    // Ground, static placed objects and triangle-mesh objects: everything
    // but the ground itself (30).
    COL_MASK_GROUND = COL_BUS_BODY | COL_BUS_DOOR | COL_BUS_WHEEL | COL_PLACED_OBJECT,
    // Dynamic convex-hull objects: everything (31).
    COL_MASK_ALL = COL_GROUND | COL_MASK_GROUND,
    // Box objects: the ground, the bus body and other placed objects, not
    // the doors and wheels (19).
    COL_MASK_BOX = COL_GROUND | COL_BUS_BODY | COL_PLACED_OBJECT,
    // The bus body, wheels, door leaves' arms: the ground and placed
    // objects (17).
    COL_MASK_BUS = COL_GROUND | COL_PLACED_OBJECT,
    // A door leaf: placed objects only (16).
    COL_MASK_DOOR = COL_PLACED_OBJECT
};

#endif
