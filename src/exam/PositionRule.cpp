#include "PositionRule.h"

#include "Diagnostics.h"

#include <algorithm>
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
        std::uniform_real_distribution<double> distribution(low, std::nextafter(high, high + 1));
        return std::min(distribution(generator), high);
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
    const double videoHeight = geometry.maxHeight.value_or(height);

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
