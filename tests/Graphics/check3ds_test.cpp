/*
 * Tests the checker that decides whether a 3DS file may be handed to lib3ds, by breaking or
 * changing real files and comparing the verdict with what lib3ds does. The fixture supplies two
 * good files as byte strings; a test edits a copy, runs the checker on it and, where the copy is
 * accepted, usually loads it with lib3ds as well. Refusals are matched by a fragment of their
 * reason, so a file turned down for the wrong rule fails too. Besides single broken rules, the
 * tests cover harmless oddities, very long lists, cuts at every length and random bit flips.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

#include "Fixtures3ds.h"
#include "Graphics/Check3ds.h"
#include "support/TestSupport.h"

using namespace fixtures3ds;

namespace
{

// The size comes from the string, not from a terminator, because 3DS data is full of zero bytes.
bool check(const std::string& bytes, std::string& reason)
{
    return check3dsData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), reason);
}

// What the walker accepts, lib3ds must read whole: it returns a file whose
// faces all name existing points. A crash or hang here is a hole in the walk.
void expectLib3dsReads(const TempDir& dir, const std::string& bytes, const std::string& what)
{
    // The same name is used each time, so every call replaces the file of the one before.
    dir.write("accepted.3ds", bytes);
    Lib3dsFile* file = lib3ds_file_load((dir.path() + "/accepted.3ds").c_str());
    // A failed ASSERT leaves only this function. A caller in a loop carries on unless it asks
    // HasFatalFailure().
    ASSERT_NE(file, nullptr) << what << ": accepted but lib3ds could not read it";
    for (Lib3dsMesh* mesh = file->meshes; mesh != nullptr; mesh = mesh->next)
        for (Lib3dsDword f = 0; f < mesh->faces; ++f)
            for (int k = 0; k < 3; ++k)
                ASSERT_LT(mesh->faceL[f].points[k], mesh->points) << what;
    lib3ds_file_free(file);
}

class Check3dsTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so every test starts from freshly read bytes.
    // The tests edit copies and keep _house as it is, to compare with.
    Check3dsTest()
    {
        write(_dir.path() + "/house.3ds", houseMaterials(), houseMeshes(), true);
        _house = readFile(_dir.path() + "/house.3ds");
        _valid = readFile(hostileDir() + "/3ds/valid.3ds");
    }

    TempDir _dir;
    std::string _house;
    std::string _valid;
};

}  // namespace

TEST_F(Check3dsTest, AcceptsWhatLib3dsWrites)
{
    std::string reason;
    EXPECT_TRUE(check(_house, reason)) << reason;
    EXPECT_TRUE(check(_valid, reason)) << reason;
    // The same file again, this time through the entry point that takes a path.
    EXPECT_TRUE(check3dsFile(hostileDir() + "/3ds/valid.3ds", reason)) << reason;
    expectLib3dsReads(_dir, _house, "house");
    expectLib3dsReads(_dir, _valid, "valid.3ds");
}

TEST_F(Check3dsTest, RefusesEveryHostileSample)
{
    for (const char* name : {"crash-1", "crash-2", "crash-3", "crash-4", "crash-5", "crash-6", "hang-1", "hang-2"})
    {
        std::string reason;
        EXPECT_FALSE(check3dsFile(hostileDir() + "/3ds/" + name + ".3ds", reason)) << name;
        // A refusal must say where in the file it happened, whatever the rule.
        EXPECT_NE(reason.find("at byte "), std::string::npos) << name << ": " << reason;
    }
    std::string reason;
    // A file that cannot be opened has no byte to point at, so its reason is compared whole.
    EXPECT_FALSE(check3dsFile(_dir.path() + "/missing.3ds", reason));
    EXPECT_EQ(reason, "cannot open the file");
}

// Each case breaks one rule in a file lib3ds wrote; every one of these
// crashes, hangs or exhausts memory in lib3ds as shipped, or lets it read
// what we did not check.
TEST_F(Check3dsTest, RefusesEachBrokenRule)
{
    struct Case
    {
        const char* name;
        // Edits a copy of the house file in place.
        std::function<void(std::string&)> breakIt;
        // A fragment that must occur in the reported reason.
        const char* reason;
    };
    // A chunk is a 2-byte id, a 4-byte size that includes this 6-byte header, then its data. So +
    // 2 patches the size and + 6 the first data field, often a 2-byte count. Faces follow their
    // count at + 8 and take 8 bytes each, so 8 + 8 * 3 + 2 is the second point of face 3, and 28
    // is one past the last of 28 points. A track's key count lies 10 bytes into its data, at + 16.
    const std::vector<Case> cases = {
        {"zero-size chunk", [](std::string& d) { set32(d, find(d, 0x4160) + 2, 0); },
         "chunk 0x4160 has size 0, less than its 6-byte header"},
        {"chunk past its parent", [](std::string& d) { set32(d, find(d, 0x4160) + 2, 5000); },
         "chunk 0x4160 of 5000 bytes runs past the end of its parent 0x4100"},
        {"main chunk past the file", [](std::string& d) { set32(d, 2, uint32_t(d.size() + 1)); },
         "the main chunk claims"},
        {"not a 3DS file", [](std::string& d) { set16(d, 0, 0x1234); }, "does not start with a 3DS chunk"},
        {"point count past its chunk", [](std::string& d) { set16(d, find(d, 0x4110) + 6, 400); },
         "declares 400 points but holds room for 28"},
        {"texel count past its chunk", [](std::string& d) { set16(d, find(d, 0x4140) + 6, 29); },
         "declares 29 texture coordinates but holds room for 28"},
        {"face count past its chunk", [](std::string& d) { set16(d, find(d, 0x4120) + 6, 200); },
         "declares 200 faces but holds room for"},
        {"face naming a missing point", [](std::string& d) { set16(d, find(d, 0x4120) + 8 + 8 * 3 + 2, 28); },
         "has face 3 naming point 28 of a mesh of 28 points"},
        {"material group naming a missing face",
         [](std::string& d) {
             const size_t group = find(d, 0x4130);
             // The group's data starts with a name of varying length, so the count is found by
             // stepping over the header, the name and its terminating zero.
             const size_t count = group + 6 + std::strlen(d.c_str() + group + 6) + 1;
             // The first face number follows the 2-byte count.
             set16(d, count + 2, 60000);
         },
         "names face 60000 of a list of 14"},
        {"material group count past its chunk",
         [](std::string& d) {
             const size_t group = find(d, 0x4130);
             // Only the count grows; the chunk keeps its size, so the numbers it now promises are
             // not there.
             set16(d, group + 6 + std::strlen(d.c_str() + group + 6) + 1, 11);
         },
         "declares 11 faces but holds room for"},
        {"smoothing groups for too few faces",
         [](std::string& d) { append(d, 0x4120, chunk(0x4150, std::string(4 * 13, '\0'))); },
         "holds smoothing groups for fewer than the list's 14 faces"},
        {"unterminated material name",
         [](std::string& d) {
             const size_t name = find(d, 0xA000);
             // Start plus size minus one is the chunk's last byte, the zero that ends the name.
             // Overwriting it leaves the size valid but the name open.
             d[name + get32(d, name + 2) - 1] = 'x';
         },
         "has a name that does not end inside the chunk"},
        {"name too long for lib3ds",
         [](std::string& d) { append(d, 0xAFFF, chunk(0xA000, std::string(64, 'n') + '\0')); },
         "has a name of 64 characters, more than 63"},
        {"faces without points",
         [](std::string& d) {
             const size_t points = find(d, 0x4110);
             set16(d, points, 0x1234);  // no longer a point list: an unknown chunk
         },
         "naming point 0 of a mesh of 0 points"},
        {"four gradient colours",
         [](std::string& d) {
             std::string colours;
             for (int i = 0; i < 4; ++i)
                 colours += chunk(0x0010, std::string(12, '\0'));
             // The gradient's own four bytes come first, then the colours as child chunks, one
             // more than it can hold.
             append(d, 0x3D3D, chunk(0x1300, std::string(4, '\0') + colours));
         },
         "is colour number 4 of its kind in a gradient that holds 3"},
        {"stray bytes after the last child", [](std::string& d) { append(d, 0x4100, std::string(3, '\0')); },
         "3 stray bytes at the end of chunk 0x4100"},
        {"null chunk id", [](std::string& d) { append(d, 0x3D3D, chunk(0x0000, "")); }, "chunk with the null id"},
        {"key count past its track", [](std::string& d) { set32(d, find(d, 0xB020) + 16, 0x7FFFFFFF); },
         "declares 2147483647 keys but ends inside key"},
        {"negative key count", [](std::string& d) { set32(d, find(d, 0xB020) + 16, 0xFFFFFFFF); },
         "declares -1 keys"},
        {"node that is its own parent", [](std::string& d) { set16(d, nodeParentAt(d, 0), 0); },
         "node 0 is its own ancestor"},
        {"two nodes each other's parent",
         [](std::string& d) {
             // Node 0 gets parent 1 and node 1 gets parent 0, a loop that a test for a node naming
             // itself would miss.
             for (int n = 0; n < 2; ++n)
                 set16(d, nodeParentAt(d, n), uint16_t(1 - n));
         },
         "is its own ancestor"},
        // lib3ds numbers a node without an id by its position and gives a
        // node without a header the parent 0: the first node, bare, is its
        // own parent.
        {"first node without id or header",
         [](std::string& d) {
             // Changing an id to an unknown one hides the chunk while every size stays right, so
             // no size rule can fire first.
             set16(d, find(d, 0xB030), 0x1234);
             set16(d, find(d, 0xB010), 0x1235);
         },
         "node 0 is its own ancestor"},
        {"node without an id naming its own position",
         [](std::string& d) {
             // The last argument counts from 0, so this is the second node's id. Without it the
             // node is number 1 by its position, and parent 1 is itself.
             set16(d, find(d, 0xB030, 1), 0x1234);
             set16(d, nodeParentAt(d, 1), 1);
         },
         "node 1 is its own ancestor"},
        {"parent id that two nodes carry",
         [](std::string& d) {
             // Both nodes now carry id 0, so the parent 0 set next is ambiguous. The same
             // duplicate is accepted further down, where no node names it.
             set16(d, find(d, 0xB030, 1) + 6, 0);
             set16(d, nodeParentAt(d, 1), 0);
         },
         "names parent 0, which 2 nodes carry"},
        {"faces against a shorter second point list",
         [](std::string& d) { append(d, 0x4100, chunk(0x4110, std::string(2, '\0'))); },
         "naming point 0 of a mesh of 0 points"},
    };
    for (const Case& c : cases)
    {
        std::string broken = _house;
        c.breakIt(broken);
        // An edit that changed nothing would leave a good file and test no rule.
        ASSERT_NE(broken, _house) << c.name << ": the fixture lacks the chunk to break";
        std::string reason;
        EXPECT_FALSE(check(broken, reason)) << c.name;
        // Matching the fragment makes sure the intended rule refused the file, not another one hit
        // earlier.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
}

// Each case is a file lib3ds reads without harm that an earlier walk
// refused for lacking or repeating a chunk the format leaves open.
TEST_F(Check3dsTest, AcceptsWhatLib3dsReadsSafely)
{
    struct Case
    {
        const char* name;
        std::function<void(std::string&)> change;
    };
    // Several of these are near twins of refused cases: a missing id, a repeated id or a second
    // list does harm only when something else in the file depends on it.
    const std::vector<Case> cases = {
        {"node without an id", [](std::string& d) { set16(d, find(d, 0xB030), 0x1234); }},
        {"node without a header, below node 0", [](std::string& d) { set16(d, find(d, 0xB010, 1), 0x1234); }},
        {"node with two ids, the last one counting",
         [](std::string& d) {
             std::string id(2, '\0');
             set16(id, 0, 7);
             // Added after the node's own id. Node 1 then names parent 7, which exists only if the
             // later id replaces the first.
             append(d, 0xB002, chunk(0xB030, id));
             set16(d, nodeParentAt(d, 1), 7);
         }},
        {"one id on two nodes that no node names", [](std::string& d) { set16(d, find(d, 0xB030, 1) + 6, 0); }},
        {"node id 65535", [](std::string& d) { set16(d, find(d, 0xB030) + 6, 0xFFFF); }},
        {"another editor's chunk inside a material",
         [](std::string& d) { append(d, 0xAFFF, chunk(0xA320, std::string(40, '\0'))); }},
        {"a chunk of the mesh data inside a mesh",
         [](std::string& d) { append(d, 0x4100, chunk(0x3D3E, std::string(1, '\0'))); }},
        {"a spotlight inside a spotlight",
         [](std::string& d) {
             const std::string spot = chunk(0x4610, std::string(20, '\0'));
             // Three levels: a light holds a spotlight, which after its 20 data bytes holds
             // another.
             const std::string light = chunk(0x4600, std::string(12, '\0') + chunk(0x4610, std::string(20, '\0') + spot));
             append(d, 0x3D3D, chunk(0x4000, std::string("Lamp") + '\0' + light));
         }},
        {"a second point list, which replaces the first",
         [](std::string& d) {
             const size_t points = find(d, 0x4110);
             // Copies the whole chunk, header included, so the second list has as many points as
             // the first and the faces still name existing ones. An empty second list is refused
             // above.
             append(d, 0x4100, d.substr(points, get32(d, points + 2)));
         }},
        {"a second face list, which replaces the first",
         [](std::string& d) {
             std::string faces(2, '\0');
             set16(faces, 0, 1);
             // A single face whose three points are all 0, valid in any mesh that has a point.
             faces += std::string(8, '\0');
             append(d, 0x4100, chunk(0x4120, faces));
         }},
        {"a material library", [](std::string& d) { set16(d, 0, 0x3DAA); }},
        {"mesh data alone", [](std::string& d) { d = d.substr(find(d, 0x3D3D), get32(d, find(d, 0x3D3D) + 2)); }},
    };
    for (const Case& c : cases)
    {
        std::string changed = _house;
        c.change(changed);
        ASSERT_NE(changed, _house) << c.name << ": the fixture lacks the chunk to change";
        std::string reason;
        EXPECT_TRUE(check(changed, reason)) << c.name << ": " << reason;
        // The verdict alone is not enough here: lib3ds must also load the changed file.
        expectLib3dsReads(_dir, changed, c.name);
    }
}

// lib3ds sorts its lists one insertion at a time: long ones keep it busy
// for seconds to minutes on a file of a megabyte or two (20,000 nodes: eight
// seconds). What a model needs passes; a few times that is refused.
TEST_F(Check3dsTest, ListsLib3dsWouldSortForMinutes)
{
    // Builds sibling nodes with distinct ids from 100 upwards, so that no duplicate or parent rule
    // applies and only the length of the list counts.
    const auto nodes = [](int count) {
        std::string all;
        for (int i = 0; i < count; ++i)
        {
            std::string id(2, '\0');
            set16(id, 0, uint16_t(100 + i));
            std::string header = "node" + std::to_string(i) + std::string(1, '\0') + std::string(6, '\0');
            // The header ends with the parent, and 0xFFFF there means none.
            set16(header, header.size() - 2, 0xFFFF);
            all += chunk(0xB002, chunk(0xB030, id) + chunk(0xB010, header));
        }
        return all;
    };
    const auto keys = [](int count) {
        std::string track(14, '\0');
        // The count must match the keys appended below, or the track would be refused for ending
        // too early.
        set32(track, 10, uint32_t(count));
        for (int i = 0; i < count; ++i)
        {
            std::string key(18, '\0');
            // Each key starts with its frame number; the rest of its 18 bytes stays zero.
            set32(key, 0, uint32_t(i));
            track += key;
        }
        return chunk(0xB020, track);
    };
    const auto materials = [](int count) {
        std::string all;
        for (int i = 0; i < count; ++i)
            all += chunk(0xAFFF, chunk(0xA000, "m" + std::to_string(i) + std::string(1, '\0')));
        return all;
    };
    struct Case
    {
        const char* name;
        // Id of the chunk that receives the generated ones.
        uint16_t parent;
        std::string chunks;
        bool accepted;
    };
    // The limits differ by list: 5,000 nodes are too many while 5,000 materials pass. Inserting
    // one by one costs roughly the square of the length, so going from 3,000 to 6,000 keys means
    // about four times the work.
    const std::vector<Case> cases = {
        {"3,000 nodes", 0xB000, nodes(3000), true},
        {"5,000 nodes", 0xB000, nodes(5000), false},
        {"3,000 keys", 0xB002, keys(3000), true},
        {"6,000 keys", 0xB002, keys(6000), false},
        {"5,000 materials", 0x3D3D, materials(5000), true},
        {"6,000 materials", 0x3D3D, materials(6000), false},
    };
    for (const Case& c : cases)
    {
        std::string grown = _house;
        append(grown, c.parent, c.chunks);
        std::string reason;
        // The expected verdict varies by case, so the accepted files are loaded and the refused
        // ones must name the sorting cost.
        EXPECT_EQ(check(grown, reason), c.accepted) << c.name << ": " << reason;
        if (c.accepted)
            expectLib3dsReads(_dir, grown, c.name);
        else
            EXPECT_NE(reason.find("steps to sort the file's lists"), std::string::npos) << c.name << ": " << reason;
    }
}

// Files written as other tools write them pass, and lib3ds reads them.
TEST_F(Check3dsTest, AcceptsWhatOtherExportersWrite)
{
    for (const ExporterStyle& style : exporterStyles())
    {
        // Each style gets a file name of its own in the temporary directory.
        const std::string bytes = style.make(_dir.path() + "/" + style.name + ".3ds");
        std::string reason;
        EXPECT_TRUE(check(bytes, reason)) << style.name << ": " << reason;
        expectLib3dsReads(_dir, bytes, style.name);
    }
}

TEST_F(Check3dsTest, UnknownChunksAreSkippedAsLib3dsSkipsThem)
{
    std::string extended = _house;
    append(extended, 0x4100, chunk(0x1234, "anything at all"));
    // Read as a chunk header, these bytes would give id 0xFFFF and a huge size, so the file passes
    // only if the walk steps over the content instead of entering it.
    append(extended, 0x3D3D, chunk(0xEEEE, std::string(100, '\xFF')));
    std::string reason;
    EXPECT_TRUE(check(extended, reason)) << reason;
    expectLib3dsReads(_dir, extended, "unknown chunks");
}

// Cutting a file short anywhere and making the main chunk agree: the walk
// refuses every cut inside a chunk, and lib3ds reads every cut it accepts.
TEST_F(Check3dsTest, Truncations)
{
    for (const std::string* original : {&_valid, &_house})
    {
        int accepted = 0;
        // Stops one byte short of the full file, so every round is a real cut.
        for (size_t length = 0; length < original->size(); ++length)
        {
            std::string cut = original->substr(0, length);
            std::string reason;
            // The main chunk still states the full size here, so every cut must be refused.
            EXPECT_FALSE(check(cut, reason)) << "cut to " << length;
            // The size field fills bytes 2 to 5, so a shorter cut has no room for the patch below.
            if (length < 6)
                continue;
            // With the main chunk agreeing, only a cut that falls between inner chunks can pass.
            set32(cut, 2, uint32_t(length));
            if (check(cut, reason))
            {
                ++accepted;
                expectLib3dsReads(_dir, cut, "cut to " + std::to_string(length));
            }
        }
        // Without one accepted cut, the loads above would never have run.
        EXPECT_GT(accepted, 0);
    }
}

// Random bit flips, as in the measurement that found lib3ds crashing or
// hanging on one copy in nine: every flipped copy the walk accepts must load
// whole. Deterministic, so a failure names a reproducible mutant.
TEST_F(Check3dsTest, BitFlipSweep)
{
    // The standard fixes this generator's output for a given seed, and the code uses plain
    // remainders instead of library distributions, whose results may differ between
    // implementations.
    std::mt19937 random(20240611);
    int accepted = 0;
    const int copies = 1500;
    for (int i = 0; i < copies; ++i)
    {
        std::string flipped = i % 2 == 0 ? _valid : _house;
        // One to eight flips. The same bit can be drawn twice and cancel out, so a copy may stay
        // unchanged.
        const int flips = 1 + int(random() % 8);
        for (int f = 0; f < flips; ++f)
        {
            const size_t bit = random() % (flipped.size() * 8);
            // bit counts through the whole file: bit 19 is bit 3 of byte 2, flipped with the mask
            // 8.
            flipped[bit / 8] = char(flipped[bit / 8] ^ (1 << (bit % 8)));
        }
        std::string reason;
        if (check(flipped, reason))
        {
            ++accepted;
            expectLib3dsReads(_dir, flipped, "mutant " + std::to_string(i));
            // Ends the sweep at the first copy that fails to load, so the report names that one
            // mutant.
            if (HasFatalFailure())
                return;
        }
        else
        {
            // Every refusal must give a reason, whatever the damage.
            EXPECT_FALSE(reason.empty());
        }
    }
    std::cout << "bit-flip sweep: " << accepted << " of " << copies << " copies accepted and read whole" << std::endl;
    // A checker that refused everything would pass the loop without loading a single file.
    EXPECT_GT(accepted, 0);
}
