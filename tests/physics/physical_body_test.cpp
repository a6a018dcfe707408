/*
 * Tests the link between scene objects and Bullet bodies in both directions, and the shapes that
 * the factory methods build. Moving an object places its body, while simulating writes a dynamic
 * body's pose back to its object; a static body only follows. The remaining tests read back the
 * shape of each body kind and feed in sizes, masses and points that cannot be used as given.
 * Bodies come from the fixture's manager and have to be attached to an object before they take
 * part in a simulation.
 */
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "PhysicsFixture.h"
#include "physics/CollisionGroups.h"
#include "physics/PhysicalBodyBox.h"
#include "physics/PhysicalBodyConvexHull.h"
#include "physics/PhysicalBodyCylinder.h"
#include "physics/PhysicalBodySphere.h"
#include "physics/PhysicalBodyStaticPlane.h"

namespace
{
// One sixtieth of a second: the 90 and 120 step loops below cover 1.5 and 2 seconds.
constexpr float kStep = 1.0f / 60.0f;
// NaN compares unequal even to itself, so the tests check for the value that replaces it.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// One infinite or NaN coordinate is enough to fail.
bool finite(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
}  // namespace

TEST_F(PhysicsTest, StaticBodyNeverMovesItsObjectButFollowsIt)
{
    SceneObject* table = object("table", glm::vec3(0.0f, 1.0f, 0.0f));
    table->setRotation(0.0f, 0.4f, 0.0f);
    // The vector holds half extents, so the top surface lies at 1.0 + 0.2 = 1.2. Mass 0 is what
    // makes the body static.
    PhysicalBody* top = physics->createPhysicalBodyBox(btVector3(2.0f, 0.2f, 2.0f), 0.0f,
                                                       COL_PLACED_OBJECT, COL_MASK_GROUND);
    table->addComponent(top);
    // Starts above the table, well inside its half width of 2, so it lands on the surface and not
    // on an edge.
    SceneObject* ball = object("ball", glm::vec3(0.2f, 3.0f, 0.1f));
    ball->addComponent(physics->createPhysicalBodySphere(0.3f, 5.0f, COL_PLACED_OBJECT, COL_MASK_ALL));

    physics->play();
    for (int i = 0; i < 90; ++i)
        physics->simulate(kStep);
    // Compared exactly, because a static body must not write to its object at all, not even a
    // rounded copy of the same pose.
    EXPECT_EQ(glm::vec3(0.0f, 1.0f, 0.0f), table->getPosition());
    EXPECT_EQ(glm::vec3(0.0f, 0.4f, 0.0f), table->getRotation());
    // Writing a pose would have switched the object to quaternion mode, as the next test shows for
    // a dynamic body.
    EXPECT_EQ(SceneObject::RM_EULER_ANGLES, table->getRotationMode());
    // Surface height 1.2 plus the ball's radius 0.3 gives 1.5; the tolerance allows for slight
    // contact penetration.
    EXPECT_NEAR(1.5f, ball->getPosition().y, 0.02f);  // rests on the top

    // The other direction still works: moving the object carries the static body along.
    table->setPosition(4.0f, 1.0f, 0.0f);
    EXPECT_VEC3_NEAR(glm::vec3(4.0f, 1.0f, 0.0f), origin(top), 1e-6f);
}

TEST_F(PhysicsTest, DynamicBodyWritesWorldPoseAsPositionAndQuaternion)
{
    SceneObject* crate = object("crate", glm::vec3(0.0f, 5.0f, 0.0f));
    // Angles other than zero, so that the last check can tell untouched angles from ones that were
    // reset.
    crate->setRotation(0.1f, 0.2f, 0.3f);
    PhysicalBody* box = physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 1.0f,
                                                       COL_PLACED_OBJECT, COL_MASK_BOX);
    crate->addComponent(box);
    // The spin makes the final rotation differ from the initial one.
    box->getRigidBody()->setAngularVelocity(btVector3(0.0f, 3.0f, 1.0f));

    physics->play();
    for (int i = 0; i < 10; ++i)
        physics->simulate(kStep);

    btTransform reported;
    // The motion state is asked rather than the body: Bullet may hand it an interpolated pose that
    // differs from the body's own transform.
    box->getRigidBody()->getMotionState()->getWorldTransform(reported);
    const btQuaternion q = reported.getRotation();
    // Exact equality is fair here, as the object should hold the very numbers that were reported.
    EXPECT_EQ(glm::vec3(reported.getOrigin().x(), reported.getOrigin().y(), reported.getOrigin().z()),
              crate->getPosition());
    // The glm constructor takes w first, while Bullet stores it last.
    EXPECT_EQ(glm::quat(q.w(), q.x(), q.y(), q.z()), crate->getRotationQuaternion());
    EXPECT_EQ(SceneObject::RM_QUATERNION, crate->getRotationMode());
    // The cheap quaternion setter leaves the Euler angles as they were.
    EXPECT_EQ(glm::vec3(0.1f, 0.2f, 0.3f), crate->getRotation());
}

TEST_F(PhysicsTest, MovingTheObjectTeleportsTheBodyKeepsItsVelocityAndWakesIt)
{
    // The parent is moved, turned and unevenly scaled, so leaving out any part of its transform
    // would show in the child's body.
    SceneObject* rack = object("rack", glm::vec3(1.0f, 0.0f, 0.0f));
    rack->setRotation(0.0f, glm::half_pi<float>(), 0.0f);
    rack->setScale(2.0f, 3.0f, 0.5f);
    SceneObject* crate = object("crate");
    // Done before the position is set, so that (0, 0, 1) is meant in the rack's space.
    rack->addChild(crate);
    crate->setPosition(0.0f, 0.0f, 1.0f);
    PhysicalBody* box = physics->createPhysicalBodyBox(btVector3(0.5f, 0.5f, 0.5f), 1.0f,
                                                       COL_PLACED_OBJECT, COL_MASK_BOX);
    crate->addComponent(box);

    // The body takes the object's global pose; the parents' scale is left
    // out of the basis, which Bullet needs to be a pure rotation.
    const btTransform& pose = box->getRigidBody()->getWorldTransform();
    EXPECT_VEC3_NEAR(crate->transformLocalPointToGlobal(glm::vec3(0.0f)),
                     glm::vec3(pose.getOrigin().x(), pose.getOrigin().y(), pose.getOrigin().z()), 1e-6f);
    const btMatrix3x3& basis = pose.getBasis();
    // With the rack's scale left in, the determinant would be 2 * 3 * 0.5 = 3.
    EXPECT_NEAR(1.0f, basis.determinant(), 1e-5f);
    // Checked per column as well, because stretching one axis and shrinking another could still
    // give a determinant of 1.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(1.0f, basis.getColumn(c).length(), 1e-5f);
    // Local x turned a quarter about y points along world -z.
    EXPECT_NEAR(-1.0f, basis.getColumn(0).z(), 1e-5f);

    box->getRigidBody()->setLinearVelocity(btVector3(0.0f, 0.0f, 2.0f));
    // Puts the body to sleep by hand. Bullet does not move a sleeping body, so a teleport that
    // failed to wake it would leave it hanging in place.
    box->getRigidBody()->setActivationState(ISLAND_SLEEPING);
    // Only the parent moves, so the change has to travel down to the child's body.
    rack->move(0.0f, 5.0f, 0.0f);
    EXPECT_NEAR(5.0f, box->getRigidBody()->getCenterOfMassPosition().y(), 1e-5f);
    EXPECT_EQ(btVector3(0.0f, 0.0f, 2.0f), box->getRigidBody()->getLinearVelocity());
    EXPECT_TRUE(box->getRigidBody()->isActive());
}

TEST_F(PhysicsTest, EachBodyKindBuildsItsShape)
{
    // Cylinder sizes are full lengths, unlike the half extents of a box: here 2 along the axis and
    // 1 across. Each wheel has its long side on its own axis, so a wrong alignment would also give
    // a wrong length.
    PhysicalBodyCylinder* wheelX =
        physics->createPhysicalBodyCylinder(btVector3(2.0f, 1.0f, 1.0f), 1.0f, ALIGN_X, COL_BUS_WHEEL, COL_MASK_BUS);
    PhysicalBodyCylinder* wheelY =
        physics->createPhysicalBodyCylinder(btVector3(1.0f, 2.0f, 1.0f), 1.0f, ALIGN_Y, COL_BUS_WHEEL, COL_MASK_BUS);
    PhysicalBodyCylinder* wheelZ =
        physics->createPhysicalBodyCylinder(btVector3(1.0f, 1.0f, 2.0f), 1.0f, ALIGN_Z, COL_BUS_WHEEL, COL_MASK_BUS);
    struct Case
    {
        PhysicalBodyCylinder* body;
        int upAxis;
    };
    // Bullet numbers the axes x, y, z as 0, 1, 2.
    for (const Case& c : {Case{wheelX, 0}, Case{wheelY, 1}, Case{wheelZ, 2}})
    {
        // Bullet's x and z cylinders derive from btCylinderShape, so one cast serves the three
        // alignments.
        const btCylinderShape* shape = dynamic_cast<const btCylinderShape*>(c.body->getCollisionShape());
        ASSERT_NE(nullptr, shape);
        EXPECT_EQ(c.upAxis, shape->getUpAxis());
        EXPECT_NEAR(1.0f, shape->getHalfExtentsWithMargin()[c.upAxis], 1e-6f);  // half length
        EXPECT_NEAR(0.5f, shape->getRadius(), 1e-6f);
    }
    EXPECT_NE(nullptr, dynamic_cast<btCylinderShapeX*>(wheelX->getCollisionShape()));

    PhysicalBodyBox* box = physics->createPhysicalBodyBox(btVector3(1.0f, 2.0f, 3.0f), 1.0f,
                                                          COL_PLACED_OBJECT, COL_MASK_BOX);
    // The numbers come back as they were given, with Bullet's collision margin already included.
    const btVector3 halfExtents = static_cast<btBoxShape*>(box->getCollisionShape())->getHalfExtentsWithMargin();
    EXPECT_VEC3_NEAR(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(halfExtents.x(), halfExtents.y(), halfExtents.z()),
                     1e-6f);
    PhysicalBodySphere* ball = physics->createPhysicalBodySphere(0.75f, 1.0f, COL_PLACED_OBJECT, COL_MASK_ALL);
    EXPECT_EQ(0.75f, static_cast<btSphereShape*>(ball->getCollisionShape())->getRadius());
    PhysicalBodyStaticPlane* plane = physics->createPhysicalBodyStaticPlane(btVector3(0, 2, 0), -3.0f,
                                                                            COL_GROUND, COL_MASK_GROUND);
    const btStaticPlaneShape* planeShape = static_cast<btStaticPlaneShape*>(plane->getCollisionShape());
    // The normal (0, 2, 0) is brought to unit length, while the plane constant stays at -3 and is
    // not divided along with it.
    EXPECT_EQ(btVector3(0, 1, 0), planeShape->getPlaneNormal());
    EXPECT_EQ(-3.0f, planeShape->getPlaneConstant());
    EXPECT_TRUE(plane->getRigidBody()->isStaticObject());

    // A hull of Vertex records reads only the positions, 56 bytes apart.
    std::vector<Vertex> vertices(100);
    for (int i = 0; i < 100; ++i)
    {
        vertices[i].position = glm::vec3(std::cos(0.37f * i), 0.01f * i, std::sin(0.37f * i));
        // The other fields are filled with NaN and huge values. Reading with a wrong stride would
        // bring them into the hull, where the comparison below would catch them.
        vertices[i].texCoord = glm::vec2(NaN);
        vertices[i].normal = glm::vec3(1e30f);
        vertices[i].tangent = glm::vec3(-1e30f);
    }
    PhysicalBodyConvexHull* hull = physics->createPhysicalBodyConvexHull(vertices.data(), 100, 3.0f,
                                                                         COL_PLACED_OBJECT, COL_MASK_ALL);
    const btConvexHullShape* hullShape = static_cast<btConvexHullShape*>(hull->getCollisionShape());
    // Has to hold before the loop, which indexes the hull's points up to 99.
    ASSERT_EQ(100, hullShape->getNumPoints());
    for (int i = 0; i < 100; ++i)
    {
        const glm::vec3& p = vertices[i].position;
        EXPECT_EQ(btVector3(p.x, p.y, p.z), hullShape->getUnscaledPoints()[i]) << i;
    }
    // A positive inverse mass means that the mass of 3 arrived and the body is dynamic.
    EXPECT_GT(hull->getRigidBody()->getInvMass(), 0.0f);
}

// Sizes and masses come from data files; unusable ones still give a body
// Bullet can simulate, with a log line, never NaN bounds or a crash.
TEST_F(PhysicsTest, UnusableSizesAndMassesBecomeUsableBodies)
{
    // Zero, negative and NaN are tried on one axis each, and each is raised to 0.01.
    PhysicalBodyBox* box = physics->createPhysicalBodyBox(btVector3(0.0f, -1.0f, NaN), 2.0f,
                                                          COL_PLACED_OBJECT, COL_MASK_BOX);
    EXPECT_EQ(btVector3(0.01f, 0.01f, 0.01f), box->getHalfExtents());
    PhysicalBodyBox* negative = physics->createPhysicalBodyBox(btVector3(1, 1, 1), -5.0f,
                                                               COL_PLACED_OBJECT, COL_MASK_BOX);
    // A negative mass becomes 0, which makes the body static instead of giving it an inverted
    // response to forces.
    EXPECT_EQ(0.0f, negative->getMass());
    PhysicalBodySphere* ball = physics->createPhysicalBodySphere(-2.0f, NaN, COL_PLACED_OBJECT, COL_MASK_ALL);
    EXPECT_EQ(0.01f, ball->getRadius());
    EXPECT_EQ(0.0f, ball->getMass());
    // 7 is no value of the enumeration; the body falls back to the y axis.
    PhysicalBodyCylinder* wheel =
        physics->createPhysicalBodyCylinder(btVector3(0.3f, 1.0f, 1.0f), 1.0f, static_cast<ShapeAlign>(7),
                                            COL_BUS_WHEEL, COL_MASK_BUS);
    EXPECT_EQ(ALIGN_Y, wheel->getAlign());
    // A zero normal has no direction to normalise, so the plane faces up, and its NaN constant
    // becomes 0.
    PhysicalBodyStaticPlane* plane = physics->createPhysicalBodyStaticPlane(btVector3(0, 0, 0), NaN,
                                                                            COL_GROUND, COL_MASK_GROUND);
    EXPECT_EQ(btVector3(0, 1, 0), plane->getPlaneNormal());
    EXPECT_EQ(0.0f, plane->getPlaneConstant());

    // Hulls without usable points: a model without a collision mesh, a null
    // array, points that are not numbers.
    glm::vec3 broken[4] = {glm::vec3(NaN), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                           glm::vec3(0.0f, 0.0f, std::numeric_limits<float>::infinity())};
    std::vector<glm::vec3> none;
    PhysicalBodyConvexHull* empty = physics->createPhysicalBodyConvexHull(none.data(), 0, 1.0f,
                                                                          COL_PLACED_OBJECT, COL_MASK_ALL);
    // The cast names the point type, which a bare nullptr would not. The count of 12 must not lead
    // to any read through the null pointer.
    PhysicalBodyConvexHull* null = physics->createPhysicalBodyConvexHull(static_cast<glm::vec3*>(nullptr), 12,
                                                                         1.0f, COL_PLACED_OBJECT, COL_MASK_ALL);
    PhysicalBodyConvexHull* partly = physics->createPhysicalBodyConvexHull(broken, 4, 1.0f,
                                                                           COL_PLACED_OBJECT, COL_MASK_ALL);
    // A hull left without input still gets one point, so its shape is never empty.
    EXPECT_EQ(1, static_cast<btConvexHullShape*>(empty->getCollisionShape())->getNumPoints());
    EXPECT_EQ(1, static_cast<btConvexHullShape*>(null->getCollisionShape())->getNumPoints());
    EXPECT_EQ(2, static_cast<btConvexHullShape*>(partly->getCollisionShape())->getNumPoints());

    // All of them fall onto a ground plane and stay finite and above it.
    PhysicalBody* ground = physics->createPhysicalBodyStaticPlane(btVector3(0, 1, 0), 0.0f,
                                                                  COL_GROUND, COL_MASK_GROUND);
    object("ground")->addComponent(ground);
    // The loop below relies on these being seven. They are placed 3 apart so that they do not
    // touch, and the two with mass 0 are static and stay at height 2.
    PhysicalBody* bodies[] = {box, negative, ball, wheel, empty, null, partly};
    for (int i = 0; i < 7; ++i)
        object("thing", glm::vec3(3.0f * i, 2.0f, 0.0f))->addComponent(bodies[i]);
    physics->play();
    for (int i = 0; i < 120; ++i)
        physics->simulate(kStep);
    for (PhysicalBody* body : bodies)
    {
        btVector3 low, high;
        // The bounds are checked because NaN in a size, mass or point would show up there.
        body->getRigidBody()->getAabb(low, high);
        EXPECT_TRUE(finite(low) && finite(high));
        // The top of the box may dip slightly below the plane, since thin bodies can sink a little
        // into a contact.
        EXPECT_GT(high.y(), -0.05f);
    }

    // A body already in the world is not rebuilt under it.
    btRigidBody* before = box->getRigidBody();
    box->updateBody();
    EXPECT_EQ(before, box->getRigidBody());
}
