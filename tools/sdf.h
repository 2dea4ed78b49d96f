// The drawing helpers mkskin and mkicon share: colours as floats, hash noise for surface grain,
// and signed distance fields (negative inside) whose value at a pixel's centre gives its
// coverage. Deterministic: the same bytes from both tools on every run.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace sdf {

struct Col {
    float r, g, b;
};

inline Col operator+(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Col operator*(Col a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Col lift(Col c, float d) { return {c.r + d, c.g + d, c.b + d}; }
inline Col mix(Col a, Col b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
constexpr Col rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// 0 below e0, 1 above e1, smooth between; a step at e0 when the range is empty.
inline float smoothstep(float e0, float e1, float x) {
    if (e1 <= e0) return x < e0 ? 0.0f : 1.0f;
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// Fraction of a pixel covered by a shape whose signed distance at the pixel centre is sd: a
// one-pixel-wide linear ramp across the edge, so an edge on a pixel boundary covers whole pixels.
inline float cover(float sd) { return clamp01(0.5f - sd); }

// Small deterministic hash noise in [-1, 1].
inline float noise(int x, int y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffffu) / 32767.5f - 1.0f;
}

// A rectangle of half sizes hw, hh round (cx, cy) with corners of radius r.
inline float sdRoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(x - cx) - hw + r;
    const float qy = std::fabs(y - cy) - hh + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Approximate distance to an axis-aligned ellipse (first-order correction of the implicit
// function; accurate near the edge, which is all coverage needs).
inline float sdEllipse(float x, float y, float cx, float cy, float a, float b) {
    const float px = x - cx, py = y - cy;
    const float k0 = std::hypot(px / a, py / b);
    const float k1 = std::hypot(px / (a * a), py / (b * b));
    if (k1 <= 1e-6f) return -std::min(a, b);
    return k0 * (k0 - 1.0f) / k1;
}

inline float sdSegment(float x, float y, float ax, float ay, float bx, float by) {
    const float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    const float t = clamp01((pax * bax + pay * bay) / (bax * bax + bay * bay));
    return std::hypot(pax - bax * t, pay - bay * t);
}

// Distance to a triangle given by three corners (either winding).
inline float sdTriangle(float x, float y, const std::array<float, 6>& v) {
    float d = 1e9f;
    bool inside = true;
    float sign0 = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        d = std::min(d, sdSegment(x, y, v[2 * i], v[2 * i + 1], v[2 * j], v[2 * j + 1]));
        const float cross = (v[2 * j] - v[2 * i]) * (y - v[2 * i + 1]) - (v[2 * j + 1] - v[2 * i + 1]) * (x - v[2 * i]);
        if (i == 0)
            sign0 = cross;
        else if ((cross > 0) != (sign0 > 0))
            inside = false;
    }
    return inside ? -d : d;
}

// Arc of a circle of radius ra and stroke half width rb, open at the top: the gap spans
// +-gapHalf radians around straight up (the power symbol's arc).
inline float sdArcOpenTop(float x, float y, float cx, float cy, float ra, float rb, float gapHalf) {
    const float px = std::fabs(x - cx), py = y - cy;
    // Direction of the arc's end point (measured from straight up).
    const float ex = std::sin(gapHalf) * ra, ey = -std::cos(gapHalf) * ra;
    // Points within the gap wedge measure to the end cap, others to the ring.
    const bool inGap = py < 0 && px * std::cos(gapHalf) < -py * std::sin(gapHalf);
    if (inGap) return std::hypot(px - ex, py - ey) - rb;
    return std::fabs(std::hypot(px, py) - ra) - rb;
}

// Light comes from the upper left, mostly from above.
constexpr float kLightX = -0.45f, kLightY = -0.89f;

}  // namespace sdf
