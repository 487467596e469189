/*
 * Holds the exam screen's look as one CSS string and passes it to StyleSheet::installOnce, which
 * the WebView constructor calls for every exam screen it builds.
 */
#include "ExamStyle.h"

#include "StyleSheet.h"

namespace ExamStyle {
namespace {
// Each class here matches an add_css_class call in LoadingOverlay, ExitButton, WebView or
// MovingTextLayer; renaming one on either side leaves that widget unstyled.
const char* const kStyleSheet = R"css(
.loading-overlay {
    background-color: rgba(0, 0, 0, 0.8);
    color: white;
}
.loading-label { font-size: 36pt; }
.long-loading-title { font-size: 26pt; margin: 8px; }
.long-loading-message { font-size: 10pt; }
.long-loading-button {
    min-width: 200px;
    min-height: 50px;
    padding: 0;
    margin: 8px;
    border: none;
    border-radius: 0;
    box-shadow: none;
    background-image: none;
    background-color: rgb(142, 142, 147);
    color: white;
}
.exit-button {
    padding: 0;
    margin: 8px;
    border: none;
    box-shadow: none;
    background: none;
}
.version-label {
    color: rgb(255, 149, 0);
    font-size: 10pt;
    margin-left: 8px;
    text-shadow: 1px 1px 1px black;
}
.moving-text {
    background-color: rgba(255, 0, 0, 0.4);
    border-radius: 10px;
    color: white;
    font-size: 26pt;
    padding: 8px;
}
)css";
}

void install()
{
    StyleSheet::installOnce(kStyleSheet);
}
}
