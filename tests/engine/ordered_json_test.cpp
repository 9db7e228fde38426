// The JSON objects of scene and scenario files: the keys in the order written, each found by
// its name however many there are, as nlohmann's ordered_json behaves for the loaders.
#include "engine/core/ordered_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::OrderedJson;

namespace {

std::vector<std::string> keysOf(const OrderedJson& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

// An object of `n` keys named k<i>, written in descending order so no sorting can hide.
std::string manyKeys(int n) {
  std::string s = "{";
  for (int i = n - 1; i >= 0; --i) s += (i == n - 1 ? "\"k" : ",\"k") + std::to_string(i) + "\":" + std::to_string(i);
  return s + "}";
}

// Below and above the size where the keys start being indexed.
const std::vector<int> kSizes{1, 8, 9, 40, 20000};

TEST(OrderedJsonTest, KeysKeepTheOrderWrittenAndAreFoundByName) {
  for (int n : kSizes) {
    SCOPED_TRACE(n);
    OrderedJson j = OrderedJson::parse(manyKeys(n));
    ASSERT_EQ(j.size(), static_cast<std::size_t>(n));
    std::vector<std::string> keys = keysOf(j);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(keys[static_cast<std::size_t>(i)], "k" + std::to_string(n - 1 - i));
      ASSERT_TRUE(j.contains("k" + std::to_string(i)));
      EXPECT_EQ(j["k" + std::to_string(i)], i);
      EXPECT_EQ(j.at("k" + std::to_string(i)), i);
    }
    EXPECT_FALSE(j.contains("k" + std::to_string(n)));
    EXPECT_EQ(j.find("nope"), j.end());
    EXPECT_EQ(j.count("k0"), 1u);
    // Written out again, in the same order.
    EXPECT_EQ(OrderedJson::parse(j.dump()), j);
    EXPECT_EQ(keysOf(OrderedJson::parse(j.dump())), keys);
  }
}

TEST(OrderedJsonTest, AKeyWrittenTwiceKeepsItsFirstPlaceAndItsLastValue) {
  for (int n : kSizes) {
    SCOPED_TRACE(n);
    std::string text = manyKeys(n);
    text.insert(1, "\"dup\": 1, ");
    text.insert(text.size() - 1, ", \"dup\": 2");
    OrderedJson j = OrderedJson::parse(text);
    EXPECT_EQ(j.size(), static_cast<std::size_t>(n) + 1);
    EXPECT_EQ(keysOf(j).front(), "dup");
    EXPECT_EQ(j["dup"], 2);
  }
}

TEST(OrderedJsonTest, ErasingAndAddingKeysKeepsOrderAndLookUps) {
  for (int n : kSizes) {
    SCOPED_TRACE(n);
    OrderedJson j = OrderedJson::parse(manyKeys(n));
    // The first key written, one in the middle, and the last.
    std::vector<std::string> keys = keysOf(j);
    std::vector<std::string> gone{keys.front(), keys[keys.size() / 2], keys.back()};
    std::vector<std::string> left;
    for (const std::string& k : keys)
      if (std::find(gone.begin(), gone.end(), k) == gone.end()) left.push_back(k);
    for (const std::string& k : gone) j.erase(k);
    EXPECT_EQ(j.erase("never there"), 0u);
    EXPECT_EQ(keysOf(j), left);
    for (const std::string& k : left) EXPECT_EQ(j[k], std::stoi(k.substr(1))) << k;
    for (const std::string& k : gone) EXPECT_FALSE(j.contains(k)) << k;
    // Added keys go last and are found, also once a copy is made.
    j["new"] = "x";
    j.emplace("newer", 5);
    OrderedJson copy = j;
    EXPECT_EQ(keysOf(copy).back(), "newer");
    EXPECT_EQ(copy["new"], "x");
    EXPECT_EQ(copy, j);
    copy.erase(copy.begin());
    EXPECT_EQ(copy.size(), j.size() - 1);
    EXPECT_EQ(copy["newer"], 5);
  }
}

TEST(OrderedJsonTest, ObjectsBuiltInCodeKeepTheirOrder) {
  OrderedJson j = {{"zeta", 1}, {"alpha", 2}, {"mid", {{"b", true}, {"a", nullptr}}}};
  EXPECT_EQ(keysOf(j), (std::vector<std::string>{"zeta", "alpha", "mid"}));
  EXPECT_EQ(keysOf(j["mid"]), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(j.dump(), R"({"zeta":1,"alpha":2,"mid":{"b":true,"a":null}})");
  OrderedJson other = OrderedJson::parse(j.dump());
  EXPECT_EQ(other, j);
  other["alpha"] = 3;
  EXPECT_NE(other, j);
}

}  // namespace
