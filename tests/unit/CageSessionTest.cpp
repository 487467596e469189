#include "CageSession.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

// korvalis-session's outer part against a stand-in for cage: real cage
// crashes at start only now and then, and a test cannot make it.
namespace {
namespace fs = std::filesystem;

// Crashes (SIGSEGV) as many times as CRASHES says, counting in COUNT, then
// runs its program as cage does, after "--".
const std::string kFakeCage = R"(#!/bin/bash
starts=$(($(cat "$COUNT" 2>/dev/null || echo 0) + 1))
echo $starts >"$COUNT"
[ "$starts" -le "$CRASHES" ] && kill -SEGV $$
[ -n "$CAGE_STATUS" ] && exit "$CAGE_STATUS"
while [ "$1" != "--" ]; do shift; done
shift
"$@"
exit 0
)";
// The inner part's report, then Korvalis's status.
const std::string kFakeInner = R"(#!/bin/bash
[ "$1 $2" = "--in-cage 3" ] || exit 99
echo "started $$" >&3
echo "ended $KORVALIS_STATUS" >&3
exit 5
)";

fs::path script(const TempFolder& folder, const std::string& name, const std::string& text)
{
    const auto path = writeFile(folder / name, text);
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

TEST(CageSession, EndsWithKorvalisStatusAndStartsACrashedCageAgain)
{
    struct Case {
        const char* name;
        int crashes;
        std::string cageStatus;
        std::string korvalisStatus;
        int status;
        int starts;
    };
    const std::vector<Case> cases = {
        {"NoCrash", 0, "", "0", 0, 1},
        {"KorvalisFailed", 0, "", "3", 3, 1},
        {"TwoCrashesFirst", 2, "", "0", 0, 3},
        {"CrashesEveryTime", 100, "", "0", 1, 20},
        // cage gave up by itself (no Xwayland, no seat): no second try.
        {"CageFailed", 0, "1", "0", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        CageSession::Options options;
        options.cage = script(folder, "cage", kFakeCage);
        options.self = script(folder, "korvalis-session", kFakeInner);
        options.environment = {"PATH=/usr/bin:/bin", "COUNT=" + (folder / "count").string(),
                               "CRASHES=" + std::to_string(c.crashes), "CAGE_STATUS=" + c.cageStatus,
                               "KORVALIS_STATUS=" + c.korvalisStatus};
        EXPECT_EQ(CageSession::run(options), c.status);
        EXPECT_EQ(std::stoi(readFile(folder / "count")), c.starts);
    }
}
}
