/*
 * Runs the binary's tests inside one OpenGL environment, which GoogleTest deletes.
 */
#include <gtest/gtest.h>

#include "GLTestEnvironment.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new GLTestEnvironment);
    return RUN_ALL_TESTS();
}
