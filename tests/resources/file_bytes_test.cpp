/*
 * Checks the capped file reader and the fixed-width integer readers on small known inputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/FileBytes.h"
#include "support/TestSupport.h"

TEST(FileBytes, ReadsAWholeFileUpToItsCapAndNoFurther)
{
    TempDir dir;
    dir.write("ten.bin", std::string("0123456789"));
    dir.write("empty.bin", "");
    std::vector<unsigned char> bytes;
    std::string reason;
    ASSERT_TRUE(readFileBytes(dir.path() + "/ten.bin", 10, bytes, reason)) << reason;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    ASSERT_TRUE(readFileBytes(dir.path() + "/empty.bin", 0, bytes, reason)) << reason;
    EXPECT_TRUE(bytes.empty());

    // Plants stale contents, so that the check below proves a refused read empties the vector.
    bytes.assign(3, 'x');
    // The cap is inclusive: ten bytes passed with a cap of 10 and fail with 9.
    EXPECT_FALSE(readFileBytes(dir.path() + "/ten.bin", 9, bytes, reason));
    EXPECT_EQ(reason, "is a file of 10 bytes, more than the 9 accepted");
    EXPECT_TRUE(bytes.empty()) << "nothing is left of an earlier read";
    EXPECT_FALSE(readFileBytes(dir.path() + "/missing.bin", 100, bytes, reason));
    EXPECT_EQ(reason, "cannot open the file");
    EXPECT_FALSE(readFileBytes(dir.path(), 100, bytes, reason)) << "a folder is no file";
}

TEST(FileBytes, IntegerFields)
{
    const unsigned char d[4] = {0x01, 0x02, 0x03, 0xF4};
    EXPECT_EQ(readLE16(d), 0x0201u);
    // Little-endian, first byte lowest: 0x03, 0xF4 gives 0xF403, with the top bit set and no sign
    // extension.
    EXPECT_EQ(readLE16(d + 2), 0xF403u);
    EXPECT_EQ(readLE32(d), 0xF4030201u);
    EXPECT_EQ(readBE32(d), 0x010203F4u);
}
