#pragma once

#include <functional>
#include <optional>

// Where the moving identification text goes next: a random point within
// bounds taken from the main screen and the page's video geometry.
namespace PositionRule {

struct Point {
    double x = 0;
    double y = 0;
    // Set when a range was empty: the box is then kept wholly on screen
    // instead of being centred on the point.
    bool keepInside = false;
};

struct ScreenSize {
    double width = 0;
    double height = 0;
};

struct VideoGeometry {
    std::optional<double> xPosition;
    std::optional<double> yPosition;
    std::optional<double> maxHeight;
};

// A uniform draw from the closed range [low, high]; low <= high always.
using UniformDraw = std::function<double(double low, double high)>;
UniformDraw systemRandom();

// Absent (after writing "Ekran boyutları alınamadı.") without a main screen.
// A range that is empty (a narrow screen, a short video) collapses to its
// upper bound, kept at zero or above, and the point asks to keep the box on
// screen.
std::optional<Point> nextPosition(const std::optional<ScreenSize>& screen, const VideoGeometry& geometry,
                                  const UniformDraw& draw);
}
