/*
 * Checks that an object starts with one reference and is deleted by its last drop, and that a
 * resource keeps its path.
 */
#include <gtest/gtest.h>

#include "resources/RefCounter.h"
#include "resources/Resource.h"

namespace
{

class Shared : public virtual RefCounter
{
public:
    explicit Shared(int* deleted) : _deleted(deleted) {}
    ~Shared() override { ++*_deleted; }

private:
    // Points outside the object, so the tally can still be read after deletion.
    int* _deleted;
};

}  // namespace

TEST(RefCounter, LastDropDeletes)
{
    int deleted = 0;
    const Shared* shared = new Shared(&deleted);
    EXPECT_EQ(shared->getReferenceCount(), 1);
    shared->grab();
    EXPECT_FALSE(shared->drop());
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(shared->drop());
    EXPECT_EQ(deleted, 1);
}

TEST(Resource, KeepsItsKey)
{
    Resource resource("Objects/Tree/tree.3ds");
    EXPECT_EQ(resource.getPath(), "Objects/Tree/tree.3ds");
}
