#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <set>
#include <vector>

#include "Graphics/RecyclingAllocator.h"

namespace
{

struct Record
{
    int a;
    double b;
};

using RecordList = std::list<Record, RecyclingAllocator<Record>>;

std::set<const Record*> addresses(const RecordList& list)
{
    std::set<const Record*> result;
    for (const Record& record : list)
        result.insert(&record);
    return result;
}

// The next frame's list takes the previous frame's nodes, whatever order
// they were freed in and whatever else took memory of their size in
// between (malloc would have handed the freed nodes to that), and holds its
// own values in them.
TEST(RecyclingAllocator, ANewListReusesTheNodesOfTheOneBeforeIt)
{
    std::set<const Record*> first;
    {
        RecordList list;
        for (int i = 0; i < 5; ++i)
            list.push_back(Record{i, i * 0.5});
        first = addresses(list);
        list.erase(std::next(list.begin(), 2));  // freed out of order
    }
    std::vector<std::unique_ptr<char[]>> between;
    for (int i = 0; i < 5; ++i)
        between.emplace_back(new char[sizeof(Record) + 2 * sizeof(void*)]);
    RecordList list;
    for (int i = 0; i < 5; ++i)
        list.push_front(Record{10 + i, 1.0});
    EXPECT_EQ(addresses(list), first);
    int expected = 14;
    for (const Record& record : list)
        EXPECT_EQ(record.a, expected--);

    // One more node than was ever freed comes from the heap.
    list.push_back(Record{99, 2.0});
    EXPECT_EQ(first.count(&list.back()), 0u);
    EXPECT_EQ(list.back().a, 99);
}

// Arrays of more than one object go to the heap and back as they would
// without it.
TEST(RecyclingAllocator, AGrowingArrayKeepsItsValues)
{
    std::vector<Record, RecyclingAllocator<Record>> records;
    for (int i = 0; i < 100; ++i)
        records.push_back(Record{i, 0.0});
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(records[size_t(i)].a, i);
}

}  // namespace
