/*
 * Tests a list whose copies share storage until one of them is changed. Each change is applied to
 * a copy while the original is checked beside it, reading is shown to keep the sharing, and the
 * JSON form is written and read back.
 */
#include "CorvaneCore/model/values/SharedList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Names = SharedList<std::string>;

// Every way of changing a copy leaves the list it was copied from as it was.
TEST(SharedListTest, AChangedCopyLeavesTheOriginalAsItWas)
{
    struct Case {
        const char* change;
        std::function<void(Names&)> apply;
        std::vector<std::string> expected;
    };
    // Insert and erase take their positions through std::as_const, which picks the const begin();
    // begin() + 1 is the place of "b", so "x" lands before it.
    const Case cases[] = {
        {"push_back", [](Names& list) { list.push_back("d"); }, {"a", "b", "c", "d"}},
        {"emplace_back", [](Names& list) { list.emplace_back("d"); }, {"a", "b", "c", "d"}},
        {"element", [](Names& list) { list[1] = "B"; }, {"a", "B", "c"}},
        {"front", [](Names& list) { list.front() = "A"; }, {"A", "b", "c"}},
        {"iterator", [](Names& list) { *list.begin() = "A"; }, {"A", "b", "c"}},
        {"insert", [](Names& list) { list.insert(std::as_const(list).begin() + 1, "x"); }, {"a", "x", "b", "c"}},
        {"erase", [](Names& list) { list.erase(std::as_const(list).begin() + 1); }, {"a", "c"}},
        {"erase range", [](Names& list) { list.erase(std::as_const(list).begin(), std::as_const(list).end() - 1); }, {"c"}},
        {"resize", [](Names& list) { list.resize(1); }, {"a"}},
        {"clear", [](Names& list) { list.clear(); }, {}},
        {"edit", [](Names& list) { std::erase(list.edit(), "b"); }, {"a", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const Names original{"a", "b", "c"};
        Names copy = original;
        // Sharing has to hold before the change, or the last check of the loop would pass for a
        // list that copies its items at once.
        EXPECT_TRUE(copy.sharesWith(original));
        c.apply(copy);
        EXPECT_EQ(copy.items(), c.expected);
        EXPECT_EQ(original.items(), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_FALSE(copy.sharesWith(original));
    }
}

TEST(SharedListTest, ReadingACopyCopiesNothingAndEqualListsNeedNotShare)
{
    const Names original{"a", "b"};
    const Names copy = original;
    // Equal addresses prove that both lists read the same storage, not just equal items.
    EXPECT_EQ(&copy.items(), &original.items());
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.back(), "b");

    const Names alike{"a", "b"};
    EXPECT_EQ(alike, original);
    // Equality looks at the items, so two lists built apart are equal without sharing.
    EXPECT_FALSE(alike.sharesWith(original));
    EXPECT_NE(Names{"a"}, original);
    EXPECT_TRUE(Names().empty());
    // Empty lists share with each other, even when one was built from an empty vector.
    EXPECT_TRUE(Names().sharesWith(Names(std::vector<std::string>())));
}

TEST(SharedListTest, IsStoredAsAList)
{
    const Names names{"a", "b"};
    const Encoded tree = encodeValue(names);
    ASSERT_TRUE(tree);
    EXPECT_EQ(*tree, Json::array({"a", "b"}));
    Names read;
    ASSERT_TRUE(decodeValue(*tree, read));
    EXPECT_EQ(read, names);
    EXPECT_FALSE(decodeValue(Json("a"), read));
    EXPECT_EQ(read, names); // a failed read leaves the list as it was
}

} // namespace
} // namespace corvane
