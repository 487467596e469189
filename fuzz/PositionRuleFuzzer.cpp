// Any screen size and any video geometry the page reports (numbers of every
// size, infinities and NaN included): the moving text gets a finite place.
#include "FuzzSupport.h"
#include "PositionRule.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {
// Five words: screen width and height, then the video's xPosition, yPosition
// and maxHeight; a word that is not a number leaves that value absent ("-").
struct Input {
    std::optional<PositionRule::ScreenSize> screen;
    PositionRule::VideoGeometry geometry;
};

std::optional<double> number(const std::string& word)
{
    if (word.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    return *end == '\0' ? std::optional(value) : std::nullopt;
}

Input parse(std::string_view text)
{
    std::istringstream words {std::string(text)};
    std::string width, height, x, y, maxHeight;
    words >> width >> height >> x >> y >> maxHeight;
    Input input;
    // Screens come from the display as whole pixels.
    const auto pixels = [](std::optional<double> value) {
        return value && std::isfinite(*value) ? std::clamp(std::trunc(*value), 0.0, 1e6) : 0.0;
    };
    if (width != "-")
        input.screen = PositionRule::ScreenSize {pixels(number(width)), pixels(number(height))};
    input.geometry = {number(x), number(y), number(maxHeight)};
    return input;
}

void check(const std::optional<PositionRule::Point>& point, const Input& input)
{
    if (point.has_value() != input.screen.has_value())
        FuzzSupport::fail("a place without a screen, or none with one");
    if (!point)
        return;
    if (!std::isfinite(point->x) || !std::isfinite(point->y))
        FuzzSupport::fail("a place that is not finite");
    if (point->x < 0 || point->y < 0 || point->x > std::max(input.screen->width, 0.0))
        FuzzSupport::fail("a place off the screen's left, top or right");
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzSupport::DiagnosticSink diagnostics;
    diagnostics.clear();
    const Input input = parse(FuzzSupport::text(data, size));

    // A draw that holds the rule to its promise (finite, ordered bounds) and
    // answers with the lower bound, the upper bound and the middle in turn.
    int turn = 0;
    const PositionRule::UniformDraw strict = [&](double low, double high) {
        if (!std::isfinite(low) || !std::isfinite(high) || low > high)
            FuzzSupport::fail("a draw from a range that is not one");
        switch (turn++ % 3) {
        case 0: return low;
        case 1: return high;
        default: return low / 2 + high / 2;
        }
    };
    for (int round = 0; round < 3; ++round)
        check(PositionRule::nextPosition(input.screen, input.geometry, strict), input);

    static const auto systemRandom = PositionRule::systemRandom();
    check(PositionRule::nextPosition(input.screen, input.geometry, systemRandom), input);
    return 0;
}
