#include "PositionRule.h"

#include "Diagnostics.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace PositionRule {
namespace {
constexpr double kMargin = 50;
constexpr double kTopMargin = 70;

double drawWithin(const UniformDraw& draw, double low, double high, bool& emptyRange)
{
    if (low > high) {
        emptyRange = true;
        return std::max(0.0, high);
    }
    return draw(low, high);
}
}

UniformDraw systemRandom()
{
    return [](double low, double high) {
        static std::mt19937_64 generator{std::random_device{}()};
        // uniform_real_distribution is half-open; nextafter closes the range.
        std::uniform_real_distribution<double> fraction(0.0, std::nextafter(1.0, 2.0));
        const double share = std::min(fraction(generator), 1.0);
        // Weighted ends rather than low + share * (high - low): the width of
        // a range near the largest double is not a finite number.
        return std::clamp(low * (1 - share) + high * share, low, high);
    };
}

std::optional<Point> nextPosition(const std::optional<ScreenSize>& screen, const VideoGeometry& geometry,
                                  const UniformDraw& draw)
{
    if (!screen) {
        writeDiagnosticLine("Ekran boyutları alınamadı.");
        return std::nullopt;
    }
    const double width = screen->width;
    const double height = screen->height;
    // A measured height that is not a finite number tells nothing about the
    // video: the screen's height stands in, as when nothing was measured.
    const double videoHeight
        = geometry.maxHeight && std::isfinite(*geometry.maxHeight) ? *geometry.maxHeight : height;

    Point point;
    point.x = drawWithin(draw, width * 0.5, width - kMargin, point.keepInside);
    point.y = drawWithin(draw, kTopMargin, videoHeight - kMargin, point.keepInside);
    // Both edges at zero: the corner rule, over the whole screen height.
    if (geometry.xPosition == 0.0 && geometry.yPosition == 0.0) {
        point.keepInside = false;
        point.x = drawWithin(draw, 0, width - kMargin, point.keepInside);
        point.y = drawWithin(draw, 0, height - kMargin, point.keepInside);
    }
    return point;
}
}
