/*
 * Reads JSON text into plain structs and writes them back through JsonRecord. Each struct lists
 * its keys once in a static Fields function, and that one list serves Parse and Write; Parse
 * returns an empty string on success and an error text otherwise.
 */
#include "platform/net/JsonRecord.h"

#include <gtest/gtest.h>

namespace {

using platform::JsonRecord;

struct Item {
    std::int32_t id = 0;
    std::string stamp;
    bool flag = false;
    // Self is a template parameter so that the same list can take a const record or a mutable one.
    // The order of the visits is the order of the written keys.
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("id", self.id);
        visit("stamp", self.stamp);
        visit("flag", self.flag);
    }
};

struct Holder {
    std::string name;
    std::vector<Item> items;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("name", self.name);
        visit("items", self.items);
    }
};

TEST(JsonRecordTest, ReadsDeclaredKeysAndDefaultsTheRest) {
    struct Case {
        const char* text;
        std::int32_t id;
        std::string stamp;
        bool flag;
    };
    // Keys may come in any order, unknown ones are skipped and null leaves the default. 2147483647
    // is the largest value id can hold.
    for (const Case& c : {
             Case{R"({"id":7,"stamp":"s","flag":true})", 7, "s", true},
             Case{R"({"flag":true,"id":-3})", -3, "", true},
             Case{R"({})", 0, "", false},
             Case{R"({"id":2,"extra":{"deep":[1,2]},"more":"x"})", 2, "", false},
             Case{R"({"id":null,"stamp":null})", 0, "", false},
             Case{R"({"id":2147483647})", 2147483647, "", false},
         }) {
        Item item;
        EXPECT_EQ(JsonRecord::Parse(c.text, item), "") << c.text;
        EXPECT_EQ(item.id, c.id) << c.text;
        EXPECT_EQ(item.stamp, c.stamp) << c.text;
        EXPECT_EQ(item.flag, c.flag) << c.text;
    }
}

TEST(JsonRecordTest, TextThatDoesNotFitFailsAndKeepsTheRecord) {
    // Valid JSON fails too when a value has the wrong type or range, as 2147483648 does by one.
    // The record starts with non-default values to show that id and stamp are left alone.
    for (const char* text :
         {"", "not json", "[1,2]", "\"text\"", R"({"id":"7"})", R"({"id":1.5})",
          R"({"id":2147483648})", R"({"flag":1})", R"({"stamp":3})", R"({"id":1)"}) {
        Item item{5, "kept", true};
        EXPECT_NE(JsonRecord::Parse(text, item), "") << text;
        EXPECT_EQ(item.id, 5) << text;
        EXPECT_EQ(item.stamp, "kept") << text;
    }
}

TEST(JsonRecordTest, NestedArraysOfRecords) {
    Holder holder;
    ASSERT_EQ(JsonRecord::Parse(R"({"items":[{"id":1},{"id":2,"flag":true}],"name":"n"})", holder),
              "");
    ASSERT_EQ(holder.items.size(), 2u);
    EXPECT_EQ(holder.items[1].id, 2);
    EXPECT_TRUE(holder.items[1].flag);

    // Elements count from 0, so the bad id in the second one is reported as element 1.
    std::string error = JsonRecord::Parse(R"({"items":[{"id":1},{"id":"x"}]})", holder);
    EXPECT_NE(error.find("element 1"), std::string::npos) << error;
}

TEST(JsonRecordTest, WritesCompactlyInDeclarationOrder) {
    Holder holder{"n", {{1000, "t", false}}};
    EXPECT_EQ(JsonRecord::Write(holder),
              R"({"name":"n","items":[{"id":1000,"stamp":"t","flag":false}]})");
    Holder back;
    ASSERT_EQ(JsonRecord::Parse(JsonRecord::Write(holder), back), "");
    EXPECT_EQ(back.items[0].id, 1000);
}

}  // namespace
