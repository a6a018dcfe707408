#include "physics/GroundContacts.h"

#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

namespace
{
// A cylinder rolls on its round side; near its flat ends (a wheel's face
// against a wall) the contact is not a rolling one and stays as found.
const btScalar kRollingSideCos = 0.7f;
// cos 25 degrees: how far from a triangle's face a wheel's contact normal at
// one of its edges may lean for the edge to count as the surface going on.
// A step of R (1 - cos 25) is rolled over as a ramp: 4.5 cm for a bus wheel.
const btScalar kSmoothEdgeCos = 0.906f;
// How far a contact point may be carried along under a rolling wheel, in
// all, in metres.
const btScalar kMaxCarry = 0.05f;
// The gap a point let go of is given: beyond any contact's breaking
// threshold, so the solver leaves it alone and Bullet drops it.
const btScalar kLetGo = 1.0f;

bool isRoller(const btCollisionShape* shape)
{
    const int type = shape->getShapeType();
    return type == CYLINDER_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
}

// Moves the contact to the rolling body's own point that faces the contact
// normal. The distance stays what collision detection measured: it is the
// true gap between the two shapes, so the contact neither pushes early nor
// lets the body sink.
void moveToRollingPoint(btManifoldPoint& point, const btCollisionObjectWrapper* triangle,
                        const btCollisionObjectWrapper* roller)
{
    const btCollisionShape* shape = roller->getCollisionShape();
    const btTransform& pose = roller->getWorldTransform();
    const btVector3 towardsGround = pose.getBasis().transpose() * -point.m_normalWorldOnB;
    if (shape->getShapeType() == CYLINDER_SHAPE_PROXYTYPE)
    {
        const int axis = static_cast<const btCylinderShape*>(shape)->getUpAxis();
        if (std::fabs(towardsGround[axis]) > kRollingSideCos)
            return;
    }
    const btVector3 local = static_cast<const btConvexShape*>(shape)->localGetSupportingVertex(towardsGround);
    const btVector3 onRoller = pose * local;
    const btVector3 onGround = onRoller - point.m_normalWorldOnB * point.m_distance1;
    point.m_positionWorldOnA = onRoller;
    point.m_positionWorldOnB = onGround;
    point.m_localPointA = local;
    point.m_localPointB = triangle->getWorldTransform().invXform(onGround);
}
const btCollisionObject* asObject(void* body)
{
    return static_cast<const btCollisionObject*>(body);
}
}  // namespace

bool keepRollingContactUnderAxle(btManifoldPoint& point, void* body0, void* body1)
{
    // The manifold's first body owns the A side of each point; the normal
    // points from B to A.
    const btCollisionObject* first = asObject(body0);
    const btCollisionObject* second = asObject(body1);
    const bool rollerIsA = isRoller(first->getCollisionShape()) && second->isStaticOrKinematicObject();
    if (!rollerIsA && !(isRoller(second->getCollisionShape()) && first->isStaticOrKinematicObject()))
        return false;
    const btCollisionObject* roller = rollerIsA ? first : second;
    const btCollisionObject* ground = rollerIsA ? second : first;
    const btVector3 normal = rollerIsA ? point.m_normalWorldOnB : -point.m_normalWorldOnB;  // ground to roller

    const btCollisionShape* shape = roller->getCollisionShape();
    const btTransform& pose = roller->getWorldTransform();
    const btVector3 towardsGround = pose.getBasis().transpose() * -normal;
    btVector3 local = static_cast<const btConvexShape*>(shape)->localGetSupportingVertex(towardsGround);
    if (shape->getShapeType() == CYLINDER_SHAPE_PROXYTYPE)
    {
        const int axis = static_cast<const btCylinderShape*>(shape)->getUpAxis();
        if (std::fabs(towardsGround[axis]) > kRollingSideCos)
            return false;
        // Round the axle only: the point keeps its place across the tread.
        local[axis] = (rollerIsA ? point.m_localPointA : point.m_localPointB)[axis];
    }
    const btVector3 onRoller = pose * local;
    // The ground's surface is where it was touched; the gap is measured
    // from there to the roller's point that now faces it.
    const btVector3 touched = rollerIsA ? point.m_positionWorldOnB : point.m_positionWorldOnA;
    const btScalar gap = (onRoller - touched).dot(normal);
    const btVector3 onGround = onRoller - normal * gap;
    // That plane is the ground only near where it was touched: carried on
    // with the wheel, it would bear it beyond a change of slope (a wheel
    // leaving a level stretch for a downhill one rode on in the air, the
    // ground falling away below it). Once the point has come this far it
    // is let go, as if the wheel had lifted off there (left where it is, it
    // would turn away with the tread and push the wheel on); collision
    // detection finds the ground under the wheel afresh in the next step.
    // How far it has come is kept in the point's contact motion, which the
    // solver reads only when friction directions are cached (we do not
    // cache them) and which a point found afresh brings as 0.
    const btScalar carried = point.m_contactMotion1 + (onGround - touched).length();
    point.m_contactMotion1 = carried;
    if (carried > kMaxCarry)
    {
        const btVector3 away = onRoller - normal * kLetGo;
        const btVector3 awayLocal = ground->getWorldTransform().invXform(away);
        point.m_distance1 = kLetGo;
        if (rollerIsA)
        {
            point.m_positionWorldOnB = away;
            point.m_localPointB = awayLocal;
        }
        else
        {
            point.m_positionWorldOnA = away;
            point.m_localPointA = awayLocal;
        }
        return false;
    }
    const btVector3 onGroundLocal = ground->getWorldTransform().invXform(onGround);
    point.m_distance1 = gap;
    if (rollerIsA)
    {
        point.m_positionWorldOnA = onRoller;
        point.m_positionWorldOnB = onGround;
        point.m_localPointA = local;
        point.m_localPointB = onGroundLocal;
    }
    else
    {
        point.m_positionWorldOnA = onGround;
        point.m_positionWorldOnB = onRoller;
        point.m_localPointA = onGroundLocal;
        point.m_localPointB = local;
    }
    return false;
}

bool correctGroundContact(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int /*partId0*/,
                          int /*index0*/, const btCollisionObjectWrapper* wrapper1, int /*partId1*/,
                          int /*index1*/)
{
    // Bullet's convex-against-mesh manifolds hold the convex body first and
    // the triangle second, with the normal on the triangle (whether the mesh
    // is the body's shape or a child of a compound shape).
    if (wrapper1->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE ||
        !isRoller(wrapper0->getCollisionShape()))
        return false;

    // The triangle's face, turned towards the wheel: the surface it rolls on.
    const btTriangleShape* triangle = static_cast<const btTriangleShape*>(wrapper1->getCollisionShape());
    const btTransform& pose = wrapper1->getWorldTransform();
    const btVector3 a = pose * triangle->m_vertices1[0];
    btVector3 face = (pose * triangle->m_vertices1[1] - a).cross(pose * triangle->m_vertices1[2] - a);
    if (face.length2() <= SIMD_EPSILON)
        return false;
    face.normalize();
    const btVector3 centre = wrapper0->getWorldTransform().getOrigin();
    if ((centre - a).dot(face) < 0.0f)
        face = -face;

    // Collision detection also now and then hands a wheel leaving a triangle
    // a normal that points away from the wheel, into the ground (seen a few
    // hundred metres into a drive: the solver pulled the wheel down and
    // stopped it dead); the face replaces that too.
    const bool smoothEdge = point.m_normalWorldOnB.dot(face) > kSmoothEdgeCos;
    const bool intoTheGround = (centre - point.m_positionWorldOnB).dot(point.m_normalWorldOnB) <= 0.0f;
    if (smoothEdge || intoTheGround)
        point.m_normalWorldOnB = face;
    moveToRollingPoint(point, wrapper1, wrapper0);
    return false;
}
