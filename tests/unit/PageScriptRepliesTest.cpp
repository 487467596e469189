#include "DiagnosticCapture.h"
#include "GLibOwnership.h"
#include "PageScripts.h"

#include <gtest/gtest.h>

namespace {
class PageScriptRepliesTest : public testing::Test {
protected:
    GRefPtr<JSCValue> evaluate(const char* script)
    {
        return adoptGRef(jsc_context_evaluate(context_.get(), script, -1));
    }

    GRefPtr<JSCContext> context_ = adoptGRef(jsc_context_new());
};

TEST_F(PageScriptRepliesTest, VideoGeometryIsTakenOnlyFromAnObjectOfNumbers)
{
    const PageState measured = [] {
        PageState state;
        state.maxHeight = 300;
        state.xPosition = 1;
        state.yPosition = 2;
        return state;
    }();
    const struct {
        const char* script;
        std::optional<double> maxHeight;
        std::optional<double> xPosition;
        std::optional<double> yPosition;
        std::string linePrefix;
    } cases[] = {
        {R"('{"maxWidth":800,"maxHeight":450,"xPosition":60.5,"yPosition":-40}')", 450, 60.5, -40, ""},
        {"JSON.stringify({maxWidth: 800, maxHeight: 450, xPosition: Infinity, yPosition: 40})", 300, 1, 2, ""},
        {R"('{"maxWidth":800,"maxHeight":"450","xPosition":60,"yPosition":40}')", 300, 1, 2, ""},
        {"'[450, 60, 40]'", 300, 1, 2, ""},
        {"'450'", 300, 1, 2, ""},
        {"'{\"maxHeight\": 4'", 300, 1, 2, "JSON Parsing Error: "},
        {"450", 300, 1, 2, ""},
        {"undefined", 300, 1, 2, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.script);
        PageState state = measured;
        const auto value = evaluate(testCase.script);
        const auto lines = captureDiagnosticLines([&] { PageScripts::handleVideoGeometry(value.get(), nullptr, state); });
        EXPECT_EQ(state.maxHeight, testCase.maxHeight);
        EXPECT_EQ(state.xPosition, testCase.xPosition);
        EXPECT_EQ(state.yPosition, testCase.yPosition);
        if (testCase.linePrefix.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_TRUE(lines[0].starts_with(testCase.linePrefix)) << lines[0];
        }
    }
}

TEST_F(PageScriptRepliesTest, AScriptErrorIsReportedAndChangesNothing)
{
    PageState state;
    state.maxHeight = 300;
    GError* raw = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "TypeError: null is not an object");
    const GUniquePtr<GError> error(raw);
    const auto lines = captureDiagnosticLines([&] { PageScripts::handleVideoGeometry(nullptr, error.get(), state); });
    EXPECT_EQ(lines, std::vector<std::string> {"JavaScript evaluation error: TypeError: null is not an object"});
    EXPECT_EQ(state.maxHeight, 300);
}

TEST_F(PageScriptRepliesTest, OverlayRemovalCountsOnlyABooleanTrue)
{
    const struct {
        const char* script;
        std::string line;
    } cases[] = {
        {"true", "Overlay removed successfully and viewModel updated."},
        {"false", "Failed to remove overlay or overlay not found."},
        {"1", "Failed to remove overlay or overlay not found."},
        {"'true'", "Failed to remove overlay or overlay not found."},
        {"undefined", "Failed to remove overlay or overlay not found."},
    };
    for (const auto& [script, line] : cases) {
        SCOPED_TRACE(script);
        const auto value = evaluate(script);
        EXPECT_EQ(captureDiagnosticLines([&] { PageScripts::handleOverlayRemoval(value.get()); }),
                  std::vector<std::string> {line});
    }
    EXPECT_EQ(captureDiagnosticLines([] { PageScripts::handleOverlayRemoval(nullptr); }),
              std::vector<std::string> {"Failed to remove overlay or overlay not found."});
}
}
