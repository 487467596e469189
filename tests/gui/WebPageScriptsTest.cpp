#include "WebHostFixture.h"

namespace {
using WebPageScriptsTest = WebHostFixture;

// Counts, inside the page, how often the overlay and the video area are
// looked up: once per run of each script.
constexpr const char* kCountScriptRuns = R"(
window.runs = { overlay: 0, geometry: 0 };
const byClassName = document.getElementsByClassName.bind(document);
document.getElementsByClassName = (name) => { if (name === 'overlay') ++window.runs.overlay; return byClassName(name); };
const querySelector = document.querySelector.bind(document);
document.querySelector = (selector) => {
    if (selector === '.plyr__video-wrapper') ++window.runs.geometry;
    return querySelector(selector);
};
true
)";

TEST_F(WebPageScriptsTest, UpdatesOnAVideoPageRemoveTheOverlayOnceAndMeasureEveryTime)
{
    StdoutRecorder output;
    WebViewHost& host = open("/exam/playvideo/1");
    ASSERT_TRUE(waitForPage("/exam/playvideo/1"));
    // No identity number yet: the update that came with the page ran nothing.
    EXPECT_EQ(evaluate("document.getElementsByClassName('overlay').length"), "1");

    page_.identityNumber = "12345678901";
    ASSERT_EQ(evaluate(kCountScriptRuns), "true");
    for (int i = 0; i < 5; ++i)
        host.update();
    ASSERT_TRUE(runMainLoopUntil([&] { return evaluate("window.runs.geometry") == "5"; }));
    EXPECT_EQ(evaluate("window.runs.overlay"), "1");
    EXPECT_EQ(evaluate("document.querySelectorAll('.overlay').length"), "0");
    EXPECT_EQ(output.count("Overlay removed successfully and viewModel updated."), 1u);
    EXPECT_FALSE(output.contains("Failed to remove overlay"));

    // The player's rectangle on the exam page: (60, 40), 800 × 450.
    ASSERT_TRUE(runMainLoopUntil([&] { return page_.maxHeight.has_value(); }));
    EXPECT_EQ(page_.xPosition, 60);
    EXPECT_EQ(page_.yPosition, 40);
    EXPECT_EQ(page_.maxHeight, 450);
}

TEST_F(WebPageScriptsTest, APageWithoutThePlayerReportsTheErrorAndKeepsTheGeometry)
{
    StdoutRecorder output;
    page_.identityNumber = "12345678901";
    page_.xPosition = 1;
    page_.yPosition = 2;
    page_.maxHeight = 300;
    // "playvideo" in the query alone makes it a video page.
    open("/exam/novideo?from=playvideo");
    ASSERT_TRUE(runMainLoopUntil([&] { return output.contains("JavaScript evaluation error: "); }));
    EXPECT_EQ(page_.xPosition, 1);
    EXPECT_EQ(page_.yPosition, 2);
    EXPECT_EQ(page_.maxHeight, 300);
    ASSERT_TRUE(runMainLoopUntil([&] { return output.contains("Overlay removed successfully and viewModel updated."); }));
}

// What a page makes a script throw reaches the log, but never as a line of
// its own that could pass for one of the application's.
TEST_F(WebPageScriptsTest, AnErrorThatAPageThrowsCannotForgeADiagnosticLine)
{
    StdoutRecorder output;
    WebViewHost& host = open("/exam/playvideo/1");
    ASSERT_TRUE(waitForPage("/exam/playvideo/1"));
    page_.identityNumber = "12345678901";
    ASSERT_EQ(evaluate("Object.defineProperty(document.querySelector('.plyr__video-wrapper'), 'scrollWidth', "
                       "{ get() { throw new Error('\\nBrowser is not running\\r\\x1b[2J'); } }); true"),
              "true");
    host.update();
    ASSERT_TRUE(runMainLoopUntil([&] { return output.contains("JavaScript evaluation error: "); }));
    for (const auto& line : output.lines()) {
        EXPECT_FALSE(line.starts_with("Browser is not running")) << line;
        EXPECT_EQ(line.find_first_of("\r\x1b"), std::string::npos) << line;
    }
    const auto lines = output.lines();
    const auto reported = std::find_if(lines.begin(), lines.end(),
                                       [](const auto& line) { return line.starts_with("JavaScript evaluation error: "); });
    ASSERT_NE(reported, lines.end());
    EXPECT_NE(reported->find("\\nBrowser is not running\\r\\x1b[2J"), std::string::npos) << *reported;
}
}
