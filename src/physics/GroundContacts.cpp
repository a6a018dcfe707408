#include "physics/GroundContacts.h"

#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>


namespace
{
// A cylinder rolls on its round side; near its flat ends (a wheel's face
// against a wall) the contact is not a rolling one and stays as found.
const btScalar kRollingSideCos = 0.7f;

bool addToMesh(btCollisionShape* shape, std::vector<std::unique_ptr<btTriangleInfoMap>>& maps)
{
    if (shape == nullptr || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE)
        return false;
    btBvhTriangleMeshShape* mesh = static_cast<btBvhTriangleMeshShape*>(shape);
    maps.emplace_back(new btTriangleInfoMap());
    btGenerateInternalEdgeInfo(mesh, maps.back().get());
    return true;
}

// Bullet looks for the triangle information on the root shape of the
// touched object. A triangle of a mesh that is a child of a compound shape
// reaches here with its mesh one wrapper up, so the adjustment is given a
// stand-in object whose shape is that child, placed where the child is.
void adjustNormal(btManifoldPoint& point, const btCollisionObjectWrapper* triangle,
                  const btCollisionObjectWrapper* other, int partId, int index)
{
    const btCollisionShape* root = triangle->getCollisionObject()->getCollisionShape();
    if (root->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
    {
        btAdjustInternalEdgeContacts(point, triangle, other, partId, index);
        return;
    }
    const btCollisionObjectWrapper* parent = triangle->m_parent;
    if (parent == nullptr || parent->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE)
        return;
    btCollisionObject standIn;
    standIn.setCollisionShape(const_cast<btCollisionShape*>(parent->getCollisionShape()));
    standIn.setWorldTransform(parent->getWorldTransform());
    const btCollisionObjectWrapper child(nullptr, triangle->getCollisionShape(), &standIn,
                                         triangle->getWorldTransform(), partId, index);
    btAdjustInternalEdgeContacts(point, &child, other, partId, index);
}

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
}  // namespace

bool addInternalEdgeInfo(btCollisionShape* shape, std::vector<std::unique_ptr<btTriangleInfoMap>>& maps)
{
    if (shape == nullptr)
        return false;
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
        return addToMesh(shape, maps);
    btCompoundShape* compound = static_cast<btCompoundShape*>(shape);
    bool any = false;
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        any = addToMesh(compound->getChildShape(i), maps) || any;
    return any;
}

bool correctGroundContact(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int /*partId0*/,
                          int /*index0*/, const btCollisionObjectWrapper* wrapper1, int partId1, int index1)
{
    // Bullet's convex-against-mesh manifolds hold the convex body first and
    // the mesh second, with the normal on the mesh; nothing else is touched.
    if (wrapper1->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE)
        return false;
    if (!isRoller(wrapper0->getCollisionShape()))
    {
        adjustNormal(point, wrapper1, wrapper0, partId1, index1);
        return false;
    }
    // Collision detection itself now and then hands a wheel leaving a
    // triangle a normal that points away from the wheel, into the ground
    // (seen a few hundred metres into a drive: the solver pulled the wheel
    // down and stopped it dead), and Bullet's adjustment can do the same
    // near a corner. The triangle's face, turned towards the wheel, is the
    // surface the wheel rolls on there.
    adjustNormal(point, wrapper1, wrapper0, partId1, index1);
    const btVector3 centre = wrapper0->getWorldTransform().getOrigin();
    if ((centre - point.m_positionWorldOnB).dot(point.m_normalWorldOnB) <= 0.0f)
    {
        const btTriangleShape* triangle = static_cast<const btTriangleShape*>(wrapper1->getCollisionShape());
        const btTransform& pose = wrapper1->getWorldTransform();
        const btVector3 a = pose * triangle->m_vertices1[0];
        btVector3 face = (pose * triangle->m_vertices1[1] - a).cross(pose * triangle->m_vertices1[2] - a);
        if (face.length2() <= SIMD_EPSILON)
            return false;
        face.normalize();
        point.m_normalWorldOnB = (centre - a).dot(face) >= 0.0f ? face : -face;
    }
    moveToRollingPoint(point, wrapper1, wrapper0);
    return false;
}
