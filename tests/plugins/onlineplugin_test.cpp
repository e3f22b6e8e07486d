/*
 * Exercises the static calls of OnlinePlugin, which answer through the function table that
 * OnlinePlugin::current points to. One test runs with no table, the other with a table of
 * recording lambdas on its own stack. The lambdas append to a shared list, so a test clears it,
 * makes one call and then sees from its length whether the plugin was reached. Each test sets the
 * pointer itself before its first call.
 */
#include "plugins/onlineplugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/plugintables.h"

namespace {

// The table holds plain function pointers, and a lambda that captures cannot convert to one, so
// the record has to live at namespace scope.
std::vector<std::string> calls;

// An online-service table in process that notes each call.
VeloraOnlinePlugin RecordingTable() {
  VeloraOnlinePlugin table{};
  table.base.tableVersion = kVeloraOnlineTableVersion;
  table.GetRankFactor = [](void*) { return 0.25f; };
  table.SetServerLocation = [](void*, const char* location) { calls.push_back(std::string("location ") + location); };
  table.AddFriend = [](void*, const char* name, const char*, std::uint16_t) -> std::uint8_t {
    calls.push_back(std::string("friend ") + name);
    // The friend entry answers 0, so a true from OnlinePlugin::AddFriend can't have come from the
    // plugin.
    return 0;
  };
  table.AddBookmark = [](void*, const char* name, const char*, std::uint16_t, const char*, const char*) -> std::uint8_t {
    calls.push_back(std::string("bookmark ") + name);
    return 1;
  };
  table.FriendsLoaded = [](void*, std::int32_t) -> std::uint8_t { return 1; };
  return table;
}

TEST(OnlinePluginTest, WithoutAPluginEveryAnswerIsNeutral) {
  OnlinePlugin::current = nullptr;
  EXPECT_EQ(OnlinePlugin::QueryFactor(), 1.0f);
  EXPECT_EQ(OnlinePlugin::GetUpdateInterval(), 0.0f);
  EXPECT_EQ(OnlinePlugin::Version(), 0u);
  EXPECT_FALSE(OnlinePlugin::AddFriend("here", "Ann", "10.0.0.1", 1));
  EXPECT_FALSE(OnlinePlugin::SendServerInfo(nullptr));
}

TEST(OnlinePluginTest, TextLimitsAndTheLocationFirst) {
  VeloraOnlinePlugin table = RecordingTable();
  OnlinePlugin::current = &table;
  const std::string name32(32, 'n');
  const std::string long65(65, 'x');
  struct Case {
    bool bookmark;
    std::string name;
    const char* password;
    bool answer;
    bool reachesPlugin;
  } const cases[] = {
      {false, name32, "", false, true},      {false, name32 + "n", "", true, false},
      {true, std::string(64, 'b'), "", true, true}, {true, long65, "", true, false},
      {true, "Club", long65.c_str(), true, false},  {true, "Club", nullptr, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 8) + (c.bookmark ? " bookmark" : " friend"));
    calls.clear();
    const bool answer = c.bookmark ? OnlinePlugin::AddBookmark("svc", c.name.c_str(), "a", 2, c.password, "")
                                   : OnlinePlugin::AddFriend("svc", c.name.c_str(), "a", 2);
    EXPECT_EQ(answer, c.answer);
    // The location is sent before the text limits are applied, so a refused text still leaves one
    // call.
    ASSERT_EQ(calls.size(), c.reachesPlugin ? 2u : 1u);
    EXPECT_EQ(calls[0], "location svc");
  }
  EXPECT_EQ(OnlinePlugin::QueryFactor(), 0.25f);
  // The table's entry answers 1 for every argument, so the false for 0 is not the plugin's answer.
  EXPECT_FALSE(OnlinePlugin::FriendsLoaded(0));
  EXPECT_TRUE(OnlinePlugin::FriendsLoaded(7));
  EXPECT_FALSE(OnlinePlugin::BookmarksLoaded(7));  // the plugin lacks the entry
  OnlinePlugin::current = nullptr;
}

}  // namespace
