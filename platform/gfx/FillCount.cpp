/*
 * Measures how much of the back buffer a draw's triangles cover and where its vertices land.
 * CoveredPixels projects each triangle of a list, strip or fan onto the buffer. TriangleArea then
 * clips that triangle to the buffer or scissor rectangle with four passes of Cut and takes the
 * area of what remains. ReachOf projects every vertex the same way to give padded pixel bounds and
 * a depth range, and Overlap intersects two pixel rectangles. Nothing here keeps state between
 * calls.
 */
#include "platform/gfx/FillCount.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

struct Point {
    double x, y;
};

// A triangle cut by the rectangle has at most 3 + 4 corners.
using Polygon = std::array<Point, 8>;

// Keeps the part of the polygon where inside(point) holds, cutting the edges that cross.
template <typename Inside, typename Cross>
std::size_t Cut(const Polygon& from, std::size_t count, Polygon& to, Inside inside, Cross cross) {
    // Each edge a to b adds a when a is inside, and adds the crossing point when the edge enters
    // or leaves, so a pass adds at most one corner; an empty input gives 0.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Point& a = from[i];
        const Point& b = from[(i + 1) % count];
        const bool aIn = inside(a);
        const bool bIn = inside(b);
        if (aIn) {
            to[kept++] = a;
        }
        if (aIn != bIn) {
            // Reached only when the two ends lie on opposite sides, so the divisor in alongX or
            // alongY is never zero.
            to[kept++] = cross(a, b);
        }
    }
    return kept;
}

double TriangleArea(Point a, Point b, Point c, double left, double top, double right,
                    double bottom) {
    Polygon polygon{a, b, c};
    Polygon cut{};
    std::size_t count = 3;
    // Gives the point where an edge meets the line x = at, by the fraction t along it: from (0, 0)
    // to (4, 2) at x = 1, t = 0.25 and the point is (1, 0.5).
    const auto alongX = [](double at) {
        return [at](const Point& from, const Point& to) {
            const double t = (at - from.x) / (to.x - from.x);
            return Point{at, from.y + t * (to.y - from.y)};
        };
    };
    const auto alongY = [](double at) {
        return [at](const Point& from, const Point& to) {
            const double t = (at - from.y) / (to.y - from.y);
            return Point{from.x + t * (to.x - from.x), at};
        };
    };
    // The passes alternate between the two buffers and end in polygon; from 3 corners, four passes
    // give at most 7, within its 8 slots.
    count = Cut(
        polygon, count, cut, [left](const Point& p) { return p.x >= left; }, alongX(left));
    count = Cut(
        cut, count, polygon, [right](const Point& p) { return p.x <= right; }, alongX(right));
    count = Cut(
        polygon, count, cut, [top](const Point& p) { return p.y >= top; }, alongY(top));
    count = Cut(
        cut, count, polygon, [bottom](const Point& p) { return p.y <= bottom; }, alongY(bottom));
    // Shoelace sum, with fabs dropping the winding's sign: the square (0,0), (2,0), (2,2), (0,2)
    // sums 0 + 4 + 4 + 0 = 8, area 4. A triangle cut away entirely leaves count 0 and area 0.
    double twice = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const Point& p = polygon[i];
        const Point& q = polygon[(i + 1) % count];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::fabs(twice) / 2.0;
}

} // namespace

double CoveredPixels(PrimitiveType type, const GfxVertex* vertices, uint32_t count,
                     const Matrix& transform, int width, int height, const PixelRect* scissor) {
    if (vertices == nullptr || count < 3 || width <= 0 || height <= 0) {
        return 0.0;
    }
    const auto w = static_cast<double>(width);
    const auto h = static_cast<double>(height);
    double left = 0.0;
    double top = 0.0;
    double right = w;
    double bottom = h;
    // Clamped into the buffer, with right and bottom never below left and top, so a scissor wholly
    // outside gives zero area: x = -10, width 30 on a 640-wide buffer gives left 0, right 20.
    if (scissor != nullptr) {
        left = std::clamp(static_cast<double>(scissor->x), 0.0, w);
        top = std::clamp(static_cast<double>(scissor->y), 0.0, h);
        right = std::clamp(static_cast<double>(scissor->x) + std::max(scissor->width, 0), left, w);
        bottom = std::clamp(static_cast<double>(scissor->y) + std::max(scissor->height, 0), top, h);
    }
    // Row-vector transform, then the divide by w; a w that is zero, negative or NaN fails the >
    // test. The +0.5 is the half-pixel shift ApplyTransforms gives OpenGL, and y flips so rows
    // count from the top: x/w = 0 on a 640-wide buffer lands at 320.5.
    const auto onScreen = [&](const GfxVertex& vertex, Point& point) {
        const Matrix& m = transform;
        const double x =
            vertex.x * m.m[0][0] + vertex.y * m.m[1][0] + vertex.z * m.m[2][0] + m.m[3][0];
        const double y =
            vertex.x * m.m[0][1] + vertex.y * m.m[1][1] + vertex.z * m.m[2][1] + m.m[3][1];
        const double ww =
            vertex.x * m.m[0][3] + vertex.y * m.m[1][3] + vertex.z * m.m[2][3] + m.m[3][3];
        if (!(ww > 0.0)) {
            return false;
        }
        // Pixel centres lie on whole coordinates: pixel (0, 0) spans -0.5 to 0.5.
        point = Point{(x / ww + 1.0) * w / 2.0 + 0.5, (1.0 - y / ww) * h / 2.0 + 0.5};
        return std::isfinite(point.x) && std::isfinite(point.y);
    };
    // One rejected vertex drops the whole triangle rather than part of it.
    const auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        Point pa{};
        Point pb{};
        Point pc{};
        if (!onScreen(vertices[a], pa) || !onScreen(vertices[b], pb) ||
            !onScreen(vertices[c], pc)) {
            return 0.0;
        }
        return TriangleArea(pa, pb, pc, left, top, right, bottom);
    };
    double total = 0.0;
    switch (type) {
    // Leftover vertices are ignored: 7 vertices give triangles 0-1-2 and 3-4-5.
    case PrimitiveType::TriangleList:
        for (uint32_t i = 0; i + 2 < count; i += 3) {
            total += triangle(i, i + 1, i + 2);
        }
        break;
    // Gives count - 2 triangles; their alternating winding does not matter, as the area ignores
    // sign.
    case PrimitiveType::TriangleStrip:
        for (uint32_t i = 0; i + 2 < count; ++i) {
            total += triangle(i, i + 1, i + 2);
        }
        break;
    // Gives count - 2 triangles around vertex 0: 5 vertices give 0-1-2, 0-2-3 and 0-3-4.
    case PrimitiveType::TriangleFan:
        for (uint32_t i = 1; i + 1 < count; ++i) {
            total += triangle(0, i, i + 1);
        }
        break;
    }
    return total;
}

PixelRect Overlap(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    // Negative sizes count as zero and ends are exclusive: {0,0,10,10} and {5,5,10,10} give
    // {5,5,5,5}, while rectangles that only touch give the empty one.
    const int right = std::min(a.x + std::max(a.width, 0), b.x + std::max(b.width, 0));
    const int bottom = std::min(a.y + std::max(a.height, 0), b.y + std::max(b.height, 0));
    if (right <= left || bottom <= top) {
        return {};
    }
    return PixelRect{left, top, right - left, bottom - top};
}

std::optional<DrawReach> ReachOf(const GfxVertex* vertices, uint32_t count, const Matrix& transform,
                                 int width, int height) {
    if (vertices == nullptr || count == 0) {
        return std::nullopt;
    }
    const Matrix& m = transform;
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double nearest = 0.0;
    double farthest = 0.0;
    // The first vertex seeds the bounds and depths. A single vertex behind the eye, or one landing
    // at a non-finite position or depth, leaves the whole draw with no reach.
    for (uint32_t i = 0; i < count; ++i) {
        const double vx = vertices[i].x;
        const double vy = vertices[i].y;
        const double vz = vertices[i].z;
        const double x = vx * m.m[0][0] + vy * m.m[1][0] + vz * m.m[2][0] + m.m[3][0];
        const double y = vx * m.m[0][1] + vy * m.m[1][1] + vz * m.m[2][1] + m.m[3][1];
        const double z = vx * m.m[0][2] + vy * m.m[1][2] + vz * m.m[2][2] + m.m[3][2];
        const double w = vx * m.m[0][3] + vy * m.m[1][3] + vz * m.m[2][3] + m.m[3][3];
        if (!(w > 0.0)) {
            return std::nullopt;
        }
        const double px = (x / w + 1.0) * width / 2.0 + 0.5;
        const double py = (1.0 - y / w) * height / 2.0 + 0.5;
        const double depth = z / w;
        if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(depth)) {
            return std::nullopt;
        }
        minX = i == 0 ? px : std::min(minX, px);
        minY = i == 0 ? py : std::min(minY, py);
        maxX = i == 0 ? px : std::max(maxX, px);
        maxY = i == 0 ? py : std::max(maxY, py);
        nearest = i == 0 ? depth : std::min(nearest, depth);
        farthest = i == 0 ? depth : std::max(farthest, depth);
    }
    // Floors a position to its pixel and clamps it to two pixels past each edge, which keeps
    // far-off positions in int range. Left and top then step one more pixel out, and right and
    // bottom add one for the exclusive end and one for margin: x from 10.3 to 20.7 gives left 9,
    // right 22, width 13.
    const auto pixel = [](double at, int extent) {
        return static_cast<int>(std::clamp(std::floor(at), -2.0, extent + 2.0));
    };
    const int left = pixel(minX, width) - 1;
    const int top = pixel(minY, height) - 1;
    const int right = pixel(maxX, width) + 2;
    const int bottom = pixel(maxY, height) + 2;
    return DrawReach{PixelRect{left, top, right - left, bottom - top}, nearest, farthest};
}
