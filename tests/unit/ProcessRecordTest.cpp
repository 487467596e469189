#include "ProcessRecord.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
TEST(ProcessRecord, ParentFromStatWhateverTheCommandNameHolds)
{
    struct Case {
        std::string stat;
        std::optional<pid_t> parent;
    };
    const std::vector<Case> cases = {
        {"1234 (cage) S 1200 1234 1234 0 -1 4194560", 1200},
        {"1234 (a b) c) R 77 1 1", 77},
        {"1234 ((x)) S 5", 5},
        {"1234 () S 9 1", 9},
        {"1234 (cage) S", std::nullopt},
        {"1234 (cage) S -", std::nullopt},
        {"1234 (cage) S 12a 1", std::nullopt},
        {"1234 cage S 12", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessRecord::parentFromStat(c.stat), c.parent) << c.stat;
}

TEST(ProcessRecord, SplitsTheEnvironmentAtEachNul)
{
    using namespace std::string_literals;
    EXPECT_EQ(ProcessRecord::splitEnvironment("A=1\0B=\0C=x=y\0"s),
              (std::vector<std::string>{"A=1", "B=", "C=x=y"}));
    EXPECT_EQ(ProcessRecord::splitEnvironment("A=1"s), (std::vector<std::string>{"A=1"}));
    EXPECT_EQ(ProcessRecord::splitEnvironment(""s), (std::vector<std::string>{}));
}

TEST(ProcessRecord, ReadsThisProcess)
{
    const auto executable = ProcessRecord::executable(getpid());
    ASSERT_TRUE(executable);
    EXPECT_EQ(executable->filename(), "korvalis_unit_tests");
    EXPECT_EQ(ProcessRecord::parent(getpid()), getppid());
    const auto environment = ProcessRecord::startingEnvironment(getpid());
    ASSERT_TRUE(environment);
    // What the process sets later is not its starting environment.
    setenv("KORVALIS_SET_LATER", "1", 1);
    const auto again = ProcessRecord::startingEnvironment(getpid());
    ASSERT_TRUE(again);
    EXPECT_EQ(std::count(again->begin(), again->end(), "KORVALIS_SET_LATER=1"), 0);
    EXPECT_FALSE(ProcessRecord::executable(-1));
    EXPECT_FALSE(ProcessRecord::parent(0));
}
}
