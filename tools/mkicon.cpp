// mkicon: draws the simulator's desktop icon from code.
//
// Usage: mkicon OUTDIR
//
// Writes OUTDIR/NNxNN.png (8-bit RGBA on a transparent background) for the
// hicolor sizes 16, 22, 24, 32, 48, 64, 128 and 256, and OUTDIR/scalable.svg,
// the same picture as vector shapes. The picture is the instrument seen from
// the front: the rubber-edged body in the window skin's colours, the colour
// screen showing a spectrum in the LCD's style, the softkeys, the navigation
// pad and the power and exit keys.
//
// Every size is drawn from geometry at that size, never scaled from another
// picture. From 48 pixels up one master layout is scaled and its edges are
// rounded to whole pixels; 16, 22 and 24 (with fewer parts) and 32 have
// layouts of their own, placed on whole pixels so that they stay crisp. The
// screen's content is drawn pixel by pixel, as the instrument's LCD draws it.
// Shapes are signed distance fields whose coverage of a pixel follows from
// the distance at its centre. The output is deterministic: the same bytes on
// every run, with fixed compression settings and no text, time or gamma
// chunks.

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/pixel_font.h"
#include "tools/sdf.h"

namespace {

using namespace sdf;
using pixel_font::layoutText;
using pixel_font::TextCells;

// ---------------------------------------------------------------------------
// Colours

// The body, keys and plate, as in the window skin.
constexpr Col kRubber = rgb(42, 43, 46);
constexpr Col kPanel = rgb(52, 54, 58);
constexpr Col kSeam = rgb(20, 20, 22);
constexpr Col kBezel = rgb(18, 19, 21);
constexpr Col kWell = rgb(24, 25, 28);
constexpr Col kPadBase = rgb(46, 47, 51);
constexpr Col kKeyDark = rgb(64, 66, 71);
constexpr Col kKeySoft = rgb(78, 80, 86);
constexpr Col kKeyEnter = rgb(92, 95, 101);
constexpr Col kLegend = rgb(232, 234, 236);
constexpr Col kPowerGreen = rgb(80, 214, 96);
constexpr Col kPlate = rgb(176, 180, 186);
constexpr Col kInk = rgb(34, 36, 40);
constexpr Col kBrandRed = rgb(196, 38, 30);
constexpr Col kMetal = rgb(200, 202, 206);

// The LCD's palette.
constexpr Col kLcdWhite = rgb(255, 255, 255);
constexpr Col kLcdBar = rgb(120, 180, 255);
constexpr Col kLcdBlack = rgb(0, 0, 0);
constexpr Col kLcdGrid = rgb(200, 200, 200);
constexpr Col kLcdTrace = rgb(0, 0, 255);
constexpr Col kLcdMarker = rgb(255, 0, 0);
constexpr Col kLcdGrey = rgb(120, 120, 120);

// ---------------------------------------------------------------------------
// Geometry. Coordinates are continuous: pixel (i, j) covers [i, i + 1) x
// [j, j + 1) and is sampled at its centre; y grows downward.

struct Rect {
    float x0, y0, x1, y1;
    float cx() const { return (x0 + x1) * 0.5f; }
    float cy() const { return (y0 + y1) * 0.5f; }
    float hw() const { return (x1 - x0) * 0.5f; }
    float hh() const { return (y1 - y0) * 0.5f; }
    Rect inset(float d) const { return {x0 + d, y0 + d, x1 - d, y1 - d}; }
};

float sdRoundRect(float x, float y, const Rect& b, float r) {
    return sdf::sdRoundRect(x, y, b.cx(), b.cy(), b.hw(), b.hh(), std::min({r, b.hw(), b.hh()}));
}

// The ellipse inscribed in b.
float sdEllipse(float x, float y, const Rect& b) { return sdf::sdEllipse(x, y, b.cx(), b.cy(), b.hw(), b.hh()); }

// How much a shape's outline at (x, y) faces the light, in [-1, 1], from the
// field's gradient by central differences.
template <class Sd>
float facing(const Sd& sd, float x, float y) {
    const float nx = sd(x + 0.5f, y) - sd(x - 0.5f, y);
    const float ny = sd(x, y + 0.5f) - sd(x, y - 0.5f);
    const float len = std::hypot(nx, ny);
    return len > 1e-6f ? (nx * kLightX + ny * kLightY) / len : 0.0f;
}

// ---------------------------------------------------------------------------
// Canvas: premultiplied RGBA, transparent to begin with.

struct Canvas {
    int n;
    std::vector<std::array<float, 4>> px;
    explicit Canvas(int size) : n(size), px(std::size_t(size) * std::size_t(size), {0, 0, 0, 0}) {}

    // Composites colour c with opacity a over pixel (i, j).
    void over(int i, int j, Col c, float a) {
        if (i < 0 || j < 0 || i >= n || j >= n || a <= 0.0f) return;
        auto& p = px[std::size_t(j) * std::size_t(n) + std::size_t(i)];
        const float k = 1.0f - a;
        p = {p[0] * k + c.r * a, p[1] * k + c.g * a, p[2] * k + c.b * a, p[3] * k + a};
    }
    void set(int i, int j, Col c) { over(i, j, c, 1.0f); }
};

// Composites colour(x, y, d) wherever the shape sd covers a pixel, weighted
// by coverage times opacity; d is the distance at the pixel's centre.
template <class Sd, class Paint>
void paint(Canvas& cv, const Sd& sd, const Paint& colour, float opacity = 1.0f) {
    for (int j = 0; j < cv.n; ++j)
        for (int i = 0; i < cv.n; ++i) {
            const float x = i + 0.5f, y = j + 0.5f;
            const float d = sd(x, y);
            const float c = cover(d) * opacity;
            if (c > 0.0f) cv.over(i, j, colour(x, y, d), c);
        }
}

template <class Sd>
void fill(Canvas& cv, const Sd& sd, Col c, float opacity = 1.0f) {
    paint(
        cv, sd, [c](float, float, float) { return c; }, opacity);
}

// Soft shadow of a shape, offset by (dx, dy) and blurred over `blur` pixels.
template <class Sd>
void dropShadow(Canvas& cv, const Sd& sd, float dx, float dy, float blur, float strength) {
    for (int j = 0; j < cv.n; ++j)
        for (int i = 0; i < cv.n; ++i) {
            const float d = sd(i + 0.5f - dx, j + 0.5f - dy);
            cv.over(i, j, {0, 0, 0}, strength * (1.0f - smoothstep(-blur * 0.5f, blur, d)));
        }
}


// Draws text with square cells of `cell` pixels, slanted by `shear` cells per
// cell of height, its top left corner at (x0, y0); coverage is measured by
// supersampling.
void drawText(Canvas& cv, std::string_view text, float x0, float y0, float cell, float shear, Col c) {
    const TextCells t = layoutText(text);
    std::vector<unsigned char> grid(std::size_t(t.cols) * 7, 0);
    for (auto [col, row] : t.cells) grid[std::size_t(row) * std::size_t(t.cols) + std::size_t(col)] = 1;
    auto inside = [&](float x, float y) {
        const float v = (y - y0) / cell;
        const float u = (x - x0) / cell - shear * (7.0f - v);
        if (u < 0 || v < 0 || u >= float(t.cols) || v >= 7.0f) return false;
        return grid[std::size_t(v) * std::size_t(t.cols) + std::size_t(u)] != 0;
    };
    constexpr int kSub = 6;
    const int i0 = int(std::floor(x0)) - 1, i1 = int(std::ceil(x0 + (t.cols + 7 * std::fabs(shear)) * cell)) + 1;
    const int j0 = int(std::floor(y0)) - 1, j1 = int(std::ceil(y0 + 7 * cell)) + 1;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            int hits = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) hits += inside(i + (sx + 0.5f) / kSub, j + (sy + 0.5f) / kSub);
            cv.over(i, j, c, float(hits) / float(kSub * kSub));
        }
}

int textWidth(std::string_view text) { return layoutText(text).cols; }

// ---------------------------------------------------------------------------
// Layout

struct KeyBox {
    Rect r;
    float radius;
};

// Everything the renderers need to know about one size. Lengths are in that
// size's pixels.
struct Design {
    int size = 256;
    int detail = 3;  // 0: 16 to 24, 1: 32 and 48, 2: 64 and 128, 3: 256 and the SVG

    Rect body{};
    float bodyR = 0;
    float rimLight = 0;  // width of the lit band along the rubber's edge

    bool hasPanel = false;  // the hard front panel inside the rubber, with a seam around it
    Rect panel{};
    float panelR = 0;

    bool hasConnector = false;  // the F connector on the top edge
    float connX = 0, connTop = 0, connHw = 0;

    bool hasPlate = false;  // the brushed name plate above the screen
    Rect plate{};
    float plateR = 0;

    Rect bezel{};
    float bezelR = 0;
    Rect lcd{};  // whole pixels

    bool hasSoftWell = false;
    Rect softWell{};
    float softWellR = 0;
    std::vector<KeyBox> softkeys;

    bool padIsEllipse = false;  // the pad's rubber island: an oval, or the rectangle itself
    Rect pad{};
    float padR = 0;
    std::vector<KeyBox> arrows;  // up, down, left, right; none at the smallest sizes
    KeyBox enter{};
    KeyBox power{}, exit{};

    float shadowBlur = 0, shadowDy = 0, shadowStrength = 0;
};

// The master layout, in pixels of the 256 size.
Design master() {
    Design d;
    d.size = 256;
    d.detail = 3;
    d.body = {48, 14, 208, 246};
    d.bodyR = 28;
    d.rimLight = 7;
    d.hasPanel = true;
    d.panel = d.body.inset(8);
    d.panelR = 20;
    d.hasConnector = true;
    d.connX = 164;
    d.connTop = 2;
    d.connHw = 5;
    d.hasPlate = true;
    d.plate = {84, 29, 172, 45};
    d.plateR = 5;
    d.bezel = {62, 51, 194, 153};
    d.bezelR = 10;
    d.lcd = {68, 57, 188, 147};
    d.hasSoftWell = true;
    d.softWell = {67, 158, 189, 178};
    d.softWellR = 8;
    for (int k = 0; k < 4; ++k) d.softkeys.push_back({{70.0f + 30 * k, 161, 96.0f + 30 * k, 175}, 4});
    d.padIsEllipse = true;
    d.pad = {88, 182, 168, 234};
    d.arrows = {
        {{109, 186, 147, 199}, 4}, {{109, 217, 147, 230}, 4}, {{91, 190, 107, 226}, 4}, {{149, 190, 165, 226}, 4}};
    d.enter = {{111, 201, 145, 215}, 4};
    d.power = {{61, 212, 85, 230}, 7};
    d.exit = {{171, 212, 195, 230}, 7};
    d.shadowBlur = 6;
    d.shadowDy = 4;
    d.shadowStrength = 0.35f;
    return d;
}

// Rounds x to a whole pixel, mirror-symmetrically about the vertical centre
// line `mid`, so that centred parts stay centred.
float snapX(float x, float mid) {
    const float off = x - mid;
    return mid + std::copysign(std::round(std::fabs(off)), off);
}
float snapY(float y) { return std::floor(y + 0.5f); }

// The master layout scaled to `size` pixels (48 and up), its edges on whole
// pixels. Below 64 pixels the connector is left out and the body, centred,
// grows into the room it leaves.
Design scaled(int size) {
    const Design m = master();
    const bool compact = size < 64;
    const float s = float(size) / 256.0f * (compact ? 1.04f : 1.0f), mid = size * 0.5f;
    const float fromY = compact ? m.body.cy() : 128.0f;
    auto X = [&](float x) { return snapX(mid + (x - 128.0f) * s, mid); };
    auto Y = [&](float y) { return snapY(mid + (y - fromY) * s); };
    auto R = [&](const Rect& r) { return Rect{X(r.x0), Y(r.y0), X(r.x1), Y(r.y1)}; };
    auto K = [&](const KeyBox& k) { return KeyBox{R(k.r), k.radius * s}; };
    Design d = m;
    d.size = size;
    d.detail = size >= 256 ? 3 : size >= 64 ? 2 : 1;
    d.body = R(m.body);
    d.bodyR = m.bodyR * s;
    d.rimLight = std::max(1.0f, m.rimLight * s);
    d.panel = R(m.panel);
    d.panelR = m.panelR * s;
    d.hasConnector = !compact;
    d.connX = X(m.connX);
    d.connTop = Y(m.connTop);
    d.connHw = std::round(m.connHw * s);
    d.plate = R(m.plate);
    d.plateR = m.plateR * s;
    d.bezel = R(m.bezel);
    d.bezelR = m.bezelR * s;
    d.lcd = R(m.lcd);
    d.softWell = R(m.softWell);
    d.softWellR = m.softWellR * s;
    for (std::size_t k = 0; k < d.softkeys.size(); ++k) d.softkeys[k] = K(m.softkeys[k]);
    d.pad = R(m.pad);
    for (std::size_t k = 0; k < d.arrows.size(); ++k) d.arrows[k] = K(m.arrows[k]);
    d.enter = K(m.enter);
    d.power = K(m.power);
    d.exit = K(m.exit);
    d.shadowBlur = m.shadowBlur * s;
    d.shadowDy = m.shadowDy * s;
    return d;
}

// The four smallest sizes, placed on whole pixels (the numbers are pixel
// edges): the body, the screen and a hint of the keys at 16, 22 and 24, a
// little more at 32.
Design small(int size) {
    Design d;
    d.size = size;
    d.detail = 0;
    d.rimLight = 1.0f;
    auto key = [](float x0, float y0, float x1, float y1, float r = 0.0f) { return KeyBox{{x0, y0, x1, y1}, r}; };
    if (size == 16) {
        d.body = {2, 1, 14, 15};
        d.bodyR = 2.5f;
        d.bezel = {3, 2, 13, 9};
        d.lcd = {3, 2, 13, 9};
        for (float x : {4.0f, 7.0f, 10.0f}) d.softkeys.push_back(key(x, 10, x + 2, 11));
        d.pad = {6, 11, 10, 14};
        d.enter = key(7, 12, 9, 13);
        d.power = key(3, 12, 5, 14);
        d.exit = key(11, 12, 13, 14);
    } else if (size == 22) {
        d.body = {3, 1, 19, 21};
        d.bodyR = 3.0f;
        d.bezel = {4, 2, 18, 13};
        d.lcd = {5, 3, 17, 12};
        for (float x : {4.0f, 8.0f, 12.0f, 16.0f}) d.softkeys.push_back(key(x, 14, x + 2, 15));
        d.pad = {7, 16, 15, 20};
        d.enter = key(9, 17, 13, 19);
        d.power = key(4, 17, 6, 19);
        d.exit = key(16, 17, 18, 19);
    } else if (size == 24) {
        d.body = {4, 1, 20, 23};
        d.bodyR = 3.0f;
        d.hasPlate = true;
        d.plate = {7, 2, 17, 4};
        d.bezel = {5, 5, 19, 15};
        d.lcd = {6, 6, 18, 14};
        for (float x : {5.0f, 9.0f, 13.0f, 17.0f}) d.softkeys.push_back(key(x, 16, x + 2, 17));
        d.pad = {8, 18, 16, 22};
        d.enter = key(10, 19, 14, 21);
        d.power = key(5, 19, 7, 21);
        d.exit = key(17, 19, 19, 21);
    } else {  // 32: the name plate, a bezel, four softkeys and a pad with side keys
        d.detail = 1;
        d.body = {5, 1, 27, 31};
        d.bodyR = 4.0f;
        d.hasPlate = true;
        d.plate = {10, 3, 22, 6};
        d.plateR = 1.0f;
        d.bezel = {6, 7, 26, 21};
        d.bezelR = 2.0f;
        d.lcd = {7, 8, 25, 20};
        for (float x : {7.0f, 12.0f, 17.0f, 22.0f}) d.softkeys.push_back(key(x, 22, x + 3, 24, 0.5f));
        d.pad = {10, 25, 22, 30};
        d.padR = 1.5f;
        d.arrows = {key(11, 26, 12, 29), key(20, 26, 21, 29)};
        d.enter = key(13, 26, 19, 29, 0.5f);
        d.power = key(6, 26, 9, 29);
        d.exit = key(23, 26, 26, 29);
    }
    return d;
}

Design designFor(int size) { return size <= 32 ? small(size) : scaled(size); }

// ---------------------------------------------------------------------------
// Geometry of the small parts, shared by the PNGs and the SVG

// The maker's name on the plate (the largest size only): "Tavrix" and "Plus"
// in slanted letters with square cells, centred on the plate.
struct Lettering {
    float x0, y0;  // top left corner of "Tavrix"'s cells before slanting
    float plusX;   // where "Plus" begins
    float cell, shear;
};

Lettering plateLettering(const Rect& p) {
    Lettering l{};
    l.cell = 1.5f;
    l.shear = 0.12f;
    const int a = textWidth("Tavrix"), b = textWidth("Plus");
    l.x0 = p.cx() - (a + 1 + b) * l.cell * 0.5f - 7 * l.shear * l.cell * 0.5f;
    l.y0 = p.cy() - 3.5f * l.cell;
    l.plusX = l.x0 + (a + 1) * l.cell;
    return l;
}

// Top left corner, on whole pixels, of a one-pixel-cell legend centred on r.
std::array<float, 2> legendOrigin(const Rect& r, std::string_view text) {
    return {std::round(r.cx() - textWidth(text) * 0.5f), std::round(r.cy() - 3.5f)};
}

// The triangle on arrow key k (up, down, left, right).
std::array<float, 6> arrowLegend(const Design& d, std::size_t k) {
    const float s = d.size / 256.0f;
    const float a = 6.0f * s, b = 3.5f * s;  // half the base; the height's share either side of the centre
    const float cx = d.arrows[k].r.cx(), cy = d.arrows[k].r.cy();
    switch (k) {
    case 0: return {cx - a, cy + b * 0.5f, cx + a, cy + b * 0.5f, cx, cy - b};
    case 1: return {cx - a, cy - b * 0.5f, cx + a, cy - b * 0.5f, cx, cy + b};
    case 2: return {cx + b * 0.5f, cy - a, cx + b * 0.5f, cy + a, cx - b, cy};
    default: return {cx - b * 0.5f, cy - a, cx - b * 0.5f, cy + a, cx + b, cy};
    }
}

// The power symbol: a ring open at the top, centred at (cx, cy), radius ra,
// and a bar down into the gap from above; strokes rb either side of the line.
struct PowerSymbol {
    float cx, cy, ra, rb;
    float barTop, barBottom;
    static constexpr float kGapHalf = 0.72f;  // radians either side of straight up
};

PowerSymbol powerSymbol(const KeyBox& k) {
    PowerSymbol p{};
    p.ra = k.r.hh() * 0.55f;
    p.rb = std::max(0.55f, k.r.hh() * 0.1f);
    p.cx = k.r.cx();
    p.cy = k.r.cy() + p.rb * 0.5f;
    p.barTop = k.r.cy() - p.ra * 1.15f;
    p.barBottom = k.r.cy() - p.ra * 0.1f;
    return p;
}

// The F connector on the top edge: a threaded barrel standing on a nut that
// sits on the body's edge.
struct Connector {
    Rect barrel, nut;
};

Connector connectorOf(const Design& d) {
    const float cx = d.connX, hw = d.connHw, bodyTop = d.body.y0;
    const float nh = std::round((bodyTop - d.connTop) * 0.45f);
    return {{cx - hw, d.connTop, cx + hw, bodyTop + 2}, {cx - hw * 1.8f, bodyTop - nh, cx + hw * 1.8f, bodyTop + 2}};
}

// ---------------------------------------------------------------------------
// The screen's picture: a spectrum with a carrier, a flat-topped digital
// channel and a weaker carrier over the noise floor, as the instrument shows
// it: a one-pixel trace with the highest level of each pixel column, on a
// grid, under a title bar and above the softkey bar.

// The carriers: where each lies across the span, in [0, 1], and its level as
// a fraction of the graph's height.
struct Carrier {
    float u, level;
};
constexpr Carrier kCarriers[] = {{0.27f, 0.80f}, {0.86f, 0.40f}};
constexpr float kCarrierWidth = 0.012f;

// Level of the spectrum at u in [0, 1] across the span, as a fraction of the
// graph's height: the noise floor and a flat-topped digital channel, and,
// with `carriers` (a large screen), the carriers, the first one with a broad
// foot, and the channel's edges as slopes.
float spectrum(float u, bool carriers) {
    float v = 0.16f;
    if (!carriers) return u >= 0.46f && u < 0.69f ? 0.56f : v;  // a small screen's channel: sharp edges
    v = std::max(v, 0.56f * smoothstep(0.45f, 0.47f, u) * (1.0f - smoothstep(0.68f, 0.70f, u)));
    v = std::max(v, 0.16f + 0.22f * std::exp(-std::fabs(u - kCarriers[0].u) / 0.035f));
    for (const Carrier& c : kCarriers) {
        const float t = (u - c.u) / kCarrierWidth;
        v = std::max(v, c.level * std::exp(-t * t));
    }
    return v;
}

// Highest level over a pixel column [u0, u1), as the instrument's trace shows
// it, plus noise of the given amplitude. A large screen shows the carriers'
// shapes; a small one shows each carrier in the one column that holds its
// centre, so that it stays one pixel wide.
float columnLevel(float u0, float u1, int column, bool large, float noiseAmp) {
    constexpr int kSamples = 16;
    float v = 0.0f;
    for (int s = 0; s < kSamples; ++s) v = std::max(v, spectrum(u0 + (u1 - u0) * (s + 0.5f) / kSamples, large));
    if (!large)
        for (const Carrier& c : kCarriers)
            if (c.u >= u0 && c.u < u1) v = std::max(v, c.level);
    return v + noiseAmp * noise(column, 0, 5u);
}

// Draws the screen's picture into `out`, which takes filled rectangles of
// whole pixels, out.rect(x, y, w, h, colour), and lines of the pixel font,
// out.text(text, x, y, colour), in painting order: the PNGs set pixels, the
// SVG writes shapes.
template <class Out>
void drawLcd(Out& out, const Rect& r) {
    const int x0 = int(r.x0), y0 = int(r.y0), w = int(r.x1 - r.x0), h = int(r.y1 - r.y0);
    auto rect = [&](int ax, int ay, int bw, int bh, Col c) {
        if (bw > 0 && bh > 0) out.rect(ax, ay, bw, bh, c);
    };
    const bool lined = w >= 40;  // bars with black cell borders, a framed graph with a grid
    rect(x0, y0, w, h, kLcdWhite);

    // Title and softkey bars, 1/9 of the height each.
    const int bar = std::max(1, int(std::lround(h / 9.0f)));
    rect(x0, y0, w, bar, kLcdBar);
    const bool softBar = h >= 12;
    if (softBar) rect(x0, y0 + h - bar, w, bar, kLcdBar);
    if (lined) {
        // Title bar: three cells, the middle one for the mode's name, the
        // right one with the battery.
        const int c1 = x0 + int(std::lround(w * 0.28f)), c2 = x0 + int(std::lround(w * 0.72f));
        rect(x0, y0 + bar - 1, w, 1, kLcdBlack);
        rect(c1, y0, 1, bar, kLcdBlack);
        rect(c2, y0, 1, bar, kLcdBlack);
        if (bar >= 5) {
            const int bh = std::max(3, bar - 4), bw = bh * 2;
            const int bx = x0 + w - 3 - bw, by = y0 + (bar - 1 - bh) / 2;
            rect(bx, by, bw, bh, kLcdBlack);
            rect(bx + 1, by + 1, bw - 2, bh - 2, kLcdWhite);
            rect(bx + 1, by + 1, (bw - 2) * 2 / 3, bh - 2, kLcdGrey);
            rect(bx + bw, by + bh / 3, 1, bh - 2 * (bh / 3), kLcdBlack);
        }
        if (bar >= 9) {
            const int tw = textWidth("SA");
            out.text("SA", (c1 + c2 + 1 - tw) / 2, y0 + (bar - 1 - 7) / 2, kLcdBlack);
        }
        // Softkey bar: four cells.
        const int sy = y0 + h - bar;
        rect(x0, sy, w, 1, kLcdBlack);
        for (int k = 1; k < 4; ++k) rect(x0 + int(std::lround(w * k / 4.0f)), sy, 1, bar, kLcdBlack);
    }

    // The graph between the bars, with room for the scale's figures on the left.
    const int margin = lined ? std::max(1, int(std::lround(w * 0.035f))) : 0;
    const int left = lined ? int(std::lround(w * 0.10f)) : 0;
    const int gx0 = x0 + left, gx1 = x0 + w - margin;
    const int gy0 = y0 + bar + (lined ? margin + 1 : 0), gy1 = y0 + h - (softBar ? bar : 0) - (lined ? margin : 0);
    const int gw = gx1 - gx0, gh = gy1 - gy0;
    if (lined) {
        constexpr int kCols = 6, kRows = 5;
        for (int k = 1; k < kCols; ++k) rect(gx0 + int(std::lround(gw * k / float(kCols))), gy0, 1, gh, kLcdGrid);
        for (int k = 1; k < kRows; ++k) rect(gx0, gy0 + int(std::lround(gh * k / float(kRows))), gw, 1, kLcdGrid);
        rect(gx0 - 1, gy0, 1, gh, kLcdBlack);
        rect(gx0 - 1, gy1, gw + 2, 1, kLcdBlack);
        rect(gx1, gy0, 1, gh, kLcdBlack);
        rect(gx0 - 1, gy0 - 1, gw + 2, 1, kLcdBlack);
        // Figures of the scale: short strokes level with the grid lines.
        if (left >= 6) {
            const int fh = std::max(1, gh / 40), fw = left - 3;
            for (int k = 0; k < kRows; ++k) {
                const int fy = gy0 + int(std::lround(gh * k / float(kRows)));
                rect(gx0 - 2 - fw, std::max(gy0, fy - fh / 2), fw, fh * 2 - 1, kLcdBlack);
            }
        }
    }
    // The trace: each column's level, joined to each neighbour by a vertical
    // run in the higher of the two columns down to the lower one's row, so
    // that a carrier is one column wide and the floor has no gaps.
    // On small screens the noise floor lies on the bottom row and the carrier
    // reaches the top (below the marker, where there is one).
    const bool smallGraph = gh < 30;
    const float lo = smallGraph ? 0.16f : 0.0f, hi = smallGraph ? (lined ? 0.95f : 0.80f) : 1.0f;
    const float noiseAmp = gh >= 60 ? 0.02f : 0.0f;  // a pixel or so either way
    std::vector<int> ys(std::size_t(std::max(gw, 0)));
    for (int c = 0; c < gw; ++c) {
        const float v = columnLevel(float(c) / gw, float(c + 1) / gw, c, !smallGraph, noiseAmp);
        ys[std::size_t(c)] = gy1 - 1 - int(std::lround(clamp01((v - lo) / (hi - lo)) * (gh - 1)));
    }
    for (int c = 0; c < gw; ++c) {
        const int y = ys[std::size_t(c)];
        int bottom = y;
        for (int n : {c - 1, c + 1})
            if (n >= 0 && n < gw) bottom = std::max(bottom, ys[std::size_t(n)]);
        rect(gx0 + c, y, 1, bottom - y + 1, kLcdTrace);
    }
    // The marker over the carrier: a small red triangle pointing down.
    if (lined) {
        const int mx = gx0 + int(kCarriers[0].u * gw);
        const int top = ys[std::size_t(mx - gx0)];
        const int mh = std::max(3, gw / 16);
        for (int k = 0; k < mh; ++k) {
            const int half = mh - 1 - k;  // row k from the top, the tip at the bottom
            rect(mx - half, top - 1 - mh + k, 2 * half + 1, 1, kLcdMarker);
        }
    }
}

// The screen's picture as pixels of a canvas.
struct PixelOut {
    Canvas& cv;
    void rect(int x, int y, int w, int h, Col c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) cv.set(i, j, c);
    }
    void text(std::string_view t, int x, int y, Col c) { drawText(cv, t, float(x), float(y), 1.0f, 0.0f, c); }
};

// ---------------------------------------------------------------------------
// The instrument

// A raised key: its face shaded from the top, a lit rim on the upper left and
// a dark one on the lower right, and a shadow from 64 pixels up; flat up to
// 32 pixels.
void drawKeyFace(Canvas& cv, const Design& d, const KeyBox& k, Col face, const Rect* clip = nullptr) {
    auto sd = [&](float x, float y) {
        const float s = sdRoundRect(x, y, k.r, k.radius);
        return clip ? std::max(s, sdEllipse(x, y, *clip)) : s;
    };
    const float s = d.size / 256.0f;
    if (d.detail >= 2) dropShadow(cv, sd, 0.8f * s, 2.0f * s, std::max(0.8f, 2.5f * s), 0.45f);
    const float bevel = std::max(1.0f, 3.0f * s);
    paint(cv, sd, [&](float x, float y, float dist) {
        if (d.size <= 32) return face;
        const float t = (y - k.r.cy()) / std::max(k.r.hh(), 1.0f);
        const float edge = 1.0f - smoothstep(0.0f, bevel, -dist);
        Col c = lift(face, -0.035f * t);
        return lift(c, edge * facing(sd, x, y) * 0.16f);
    });
}

void drawConnector(Canvas& cv, const Design& d) {
    const Connector c = connectorOf(d);
    const float cx = c.barrel.cx(), hw = c.barrel.hw();
    paint(
        cv, [&](float x, float y) { return sdRoundRect(x, y, c.barrel, 1.0f); },
        [&](float x, float y, float) {
            // A cylinder's shading across the barrel, with threads.
            const float u = (x - cx) / hw;
            float v = 0.45f + 0.45f * std::cos(u * 1.4f + 0.35f);
            if (d.detail >= 3) v *= 0.8f + 0.2f * (0.5f + 0.5f * std::sin((y - 1.2f * u) * 2.3f));
            return kMetal * v;
        });
    // The nut, seen side on: three faces of the hexagon, the middle one
    // facing the viewer.
    paint(
        cv, [&](float x, float y) { return sdRoundRect(x, y, c.nut, 1.0f); },
        [&](float x, float, float) {
            const float u = (x - cx) / c.nut.hw();
            return kMetal * (std::fabs(u) < 0.5f ? 0.8f : (u < 0 ? 0.6f : 0.42f));
        });
}

void drawBody(Canvas& cv, const Design& d) {
    auto body = [&](float x, float y) { return sdRoundRect(x, y, d.body, d.bodyR); };
    if (d.shadowStrength > 0) dropShadow(cv, body, 0.0f, d.shadowDy, d.shadowBlur, d.shadowStrength);
    if (d.hasConnector) drawConnector(cv, d);
    const float hh = d.body.hh();
    paint(cv, body, [&](float x, float y, float dist) {
        const float t = (y - d.body.cy()) / hh;
        Col c = lift(kRubber, 0.02f - 0.03f * t);
        const float edge = 1.0f - smoothstep(0.0f, d.rimLight, -dist);
        const float rim = 1.0f - smoothstep(0.0f, std::max(1.0f, d.rimLight * 0.35f), -dist);
        const float lit = facing(body, x, y);
        return lift(c, edge * edge * lit * 0.10f + rim * lit * 0.10f);
    });
    if (!d.hasPanel) return;
    const float seam = std::max(0.6f, d.size / 256.0f * 1.5f);
    fill(
        cv, [&](float x, float y) { return sdRoundRect(x, y, d.panel, d.panelR) - seam; }, kSeam);
    auto panel = [&](float x, float y) { return sdRoundRect(x, y, d.panel, d.panelR); };
    paint(cv, panel, [&](float x, float y, float dist) {
        const float t = (y - d.panel.y0) / (d.panel.y1 - d.panel.y0);
        Col c = lift(kPanel, 0.025f - 0.04f * t);
        const float edge = 1.0f - smoothstep(0.0f, std::max(1.0f, 3.0f * d.size / 256.0f), -dist);
        return lift(c, edge * facing(panel, x, y) * 0.09f);
    });
}

void drawPlate(Canvas& cv, const Design& d) {
    const float s = d.size / 256.0f;
    const Rect& p = d.plate;
    fill(
        cv, [&](float x, float y) { return sdRoundRect(x, y, p, d.plateR) - std::max(0.6f, 2.0f * s); }, kSeam);
    auto plate = [&](float x, float y) { return sdRoundRect(x, y, p, d.plateR); };
    paint(cv, plate, [&](float x, float y, float dist) {
        const float u = (x - p.cx()) / p.hw() + (y - p.cy()) / p.hh() * 0.35f;
        const float sheen = 0.07f * std::exp(-(u + 0.25f) * (u + 0.25f) * 6.0f);
        const float streak = d.detail >= 3 ? noise(0, int(y), 11u) * 0.02f : 0.0f;
        Col c = lift(kPlate, sheen + streak - 0.06f * (y - p.cy()) / p.hh());
        const float edge = 1.0f - smoothstep(0.0f, std::max(1.0f, 2.0f * s), -dist);
        return lift(c, edge * facing(plate, x, y) * 0.22f);
    });
    if (d.detail >= 3) {
        // The maker's name, "Tavrix" in charcoal and "Plus" in red, each over
        // a light copy that makes it look pressed in.
        const Lettering l = plateLettering(p);
        const Col lip = rgb(236, 238, 240);
        drawText(cv, "Tavrix", l.x0 + 0.5f, l.y0 + 0.7f, l.cell, l.shear, lip);
        drawText(cv, "Plus", l.plusX + 0.5f, l.y0 + 0.7f, l.cell, l.shear, lip);
        drawText(cv, "Tavrix", l.x0, l.y0, l.cell, l.shear, kInk);
        drawText(cv, "Plus", l.plusX, l.y0, l.cell, l.shear, kBrandRed);
    } else {
        // The name reduced to a charcoal and a red dash.
        const float h = std::max(1.0f, std::round(p.hh() * 0.5f));
        const float y0 = std::round(p.cy() - h * 0.5f);
        const float w = p.x1 - p.x0;
        const Rect ink{std::round(p.x0 + w * 0.2f), y0, std::round(p.x0 + w * 0.56f), y0 + h};
        const Rect red{std::round(p.x0 + w * 0.60f), y0, std::round(p.x0 + w * 0.80f), y0 + h};
        fill(
            cv, [&](float x, float y) { return sdRoundRect(x, y, ink, 0.0f); }, kInk);
        fill(
            cv, [&](float x, float y) { return sdRoundRect(x, y, red, 0.0f); }, kBrandRed);
    }
}

void drawScreen(Canvas& cv, const Design& d) {
    const float s = d.size / 256.0f;
    auto bezel = [&](float x, float y) { return sdRoundRect(x, y, d.bezel, d.bezelR); };
    paint(cv, bezel, [&](float x, float y, float dist) {
        const Rect& b = d.bezel;
        const float u = (x - b.cx()) / b.hw() - (y - b.cy()) / b.hh() * 0.6f;
        const float gloss =
            d.detail >= 2 ? 0.035f * smoothstep(-0.75f, -0.55f, u) * (1.0f - smoothstep(-0.35f, -0.1f, u)) : 0.0f;
        Col c = lift(kBezel, gloss);
        const float edge = 1.0f - smoothstep(0.0f, std::max(1.0f, 3.0f * s), -dist);
        return lift(c, edge * facing(bezel, x, y) * 0.14f);
    });
    PixelOut out{cv};
    drawLcd(out, d.lcd);
}

// Up to 32 pixels the keys are flat and lighter than the real ones, so that
// a pixel or two of them still shows on the dark body.
constexpr Col kTinyKey = rgb(112, 115, 122);
constexpr Col kTinyEnter = rgb(138, 142, 149);

void drawArrowLegends(Canvas& cv, const Design& d) {
    for (std::size_t k = 0; k < d.arrows.size(); ++k) {
        const std::array<float, 6> tri = arrowLegend(d, k);
        fill(
            cv, [&](float x, float y) { return sdTriangle(x, y, tri) - 0.3f; }, kLegend);
    }
}

void drawKeys(Canvas& cv, const Design& d) {
    const float s = d.size / 256.0f;
    const bool flat = d.size <= 32;

    // Softkeys, in one recess.
    if (d.hasSoftWell)
        fill(
            cv, [&](float x, float y) { return sdRoundRect(x, y, d.softWell, d.softWellR); }, kWell);
    for (std::size_t k = 0; k < d.softkeys.size(); ++k) {
        drawKeyFace(cv, d, d.softkeys[k], flat ? kTinyKey : kKeySoft);
        if (d.detail >= 3) {
            const std::string label = "F" + std::to_string(k + 1);
            const auto [lx, ly] = legendOrigin(d.softkeys[k].r, label);
            drawText(cv, label, lx, ly, 1.0f, 0.0f, kLegend);
        }
    }

    // The pad: a raised rubber island with a dark well, the arrow keys
    // clipped to the well's oval, and Enter; at the smallest sizes the well
    // and Enter only.
    auto island = [&](float x, float y) {
        return d.padIsEllipse ? sdEllipse(x, y, d.pad) : sdRoundRect(x, y, d.pad, d.padR);
    };
    const float lip = std::max(1.0f, 5.0f * s);
    const Rect well = d.pad.inset(lip);
    if (flat) {
        fill(cv, island, kWell);
    } else {
        dropShadow(cv, island, 0.0f, std::max(1.0f, 2.0f * s), std::max(1.0f, 4.0f * s), 0.45f);
        paint(cv, island, [&](float x, float y, float dist) {
            const float edge = 1.0f - smoothstep(0.0f, lip, -dist);
            return lift(kPadBase, edge * facing(island, x, y) * 0.12f);
        });
        fill(
            cv,
            [&](float x, float y) {
                return d.padIsEllipse ? sdEllipse(x, y, well) : sdRoundRect(x, y, well, std::max(0.0f, d.padR - lip));
            },
            kWell);
    }
    const Rect clip = well.inset(-0.5f);
    for (const KeyBox& k : d.arrows)
        drawKeyFace(cv, d, k, flat ? kTinyKey : kKeyDark, d.padIsEllipse ? &clip : nullptr);
    drawKeyFace(cv, d, d.enter, flat ? kTinyEnter : kKeyEnter);
    if (d.detail >= 3) {
        const auto [lx, ly] = legendOrigin(d.enter.r, "Enter");
        drawText(cv, "Enter", lx, ly, 1.0f, 0.0f, kLegend);
    }
    if (d.size >= 128) drawArrowLegends(cv, d);

    // Power and Exit, each in a recess; at the small sizes the power key is
    // a green spot.
    if (flat) {
        drawKeyFace(cv, d, d.power, kPowerGreen);
        drawKeyFace(cv, d, d.exit, kTinyKey);
        return;
    }
    for (const KeyBox* k : {&d.power, &d.exit}) {
        const float r = std::max(1.0f, 3.0f * s);
        fill(
            cv, [&](float x, float y) { return sdRoundRect(x, y, k->r.inset(-r), k->radius + r); }, kWell);
        drawKeyFace(cv, d, *k, kKeyDark);
    }
    if (d.power.r.hw() >= 4.5f) {
        // The power symbol; Exit's legend, reduced to a bar below 256 pixels.
        const PowerSymbol p = powerSymbol(d.power);
        fill(
            cv,
            [&](float x, float y) {
                const float arc = sdArcOpenTop(x, y, p.cx, p.cy, p.ra, p.rb, PowerSymbol::kGapHalf);
                const float bar = sdSegment(x, y, p.cx, p.barTop, p.cx, p.barBottom) - p.rb;
                return std::min(arc, bar);
            },
            kPowerGreen);
        const Rect& e = d.exit.r;
        if (d.detail >= 3) {
            const auto [lx, ly] = legendOrigin(e, "Exit");
            drawText(cv, "Exit", lx, ly, 1.0f, 0.0f, kLegend);
        } else {
            fill(
                cv,
                [&](float x, float y) { return sdSegment(x, y, e.cx() - p.ra, e.cy(), e.cx() + p.ra, e.cy()) - p.rb; },
                kLegend);
        }
    } else {
        const float r = std::max(0.7f, d.power.r.hw() * 0.45f), cx = d.power.r.cx(), cy = d.power.r.cy();
        fill(
            cv, [&](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, kPowerGreen);
    }
}

Canvas render(const Design& d) {
    Canvas cv(d.size);
    drawBody(cv, d);
    if (d.hasPlate) drawPlate(cv, d);
    drawScreen(cv, d);
    drawKeys(cv, d);
    return cv;
}

// ---------------------------------------------------------------------------
// PNG output

std::uint8_t toByte(float v) { return std::uint8_t(std::lround(clamp01(v) * 255.0f)); }

bool writePng(const std::filesystem::path& path, const Canvas& cv) {
    std::vector<std::uint8_t> rows(std::size_t(cv.n) * std::size_t(cv.n) * 4);
    for (std::size_t k = 0; k < cv.px.size(); ++k) {
        const auto& p = cv.px[k];
        const std::uint8_t a = toByte(p[3]);
        const float inv = a > 0 ? 1.0f / p[3] : 0.0f;
        rows[k * 4 + 0] = a ? toByte(p[0] * inv) : 0;
        rows[k * 4 + 1] = a ? toByte(p[1] * inv) : 0;
        rows[k * 4 + 2] = a ? toByte(p[2] * inv) : 0;
        rows[k * 4 + 3] = a;
    }
    FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "mkicon: cannot write %s\n", path.string().c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "mkicon: cannot encode %s\n", path.string().c_str());
        return false;
    }
    png_init_io(png, f);
    // Fixed settings, so that the bytes depend on the pixels only.
    png_set_compression_level(png, 9);
    png_set_compression_strategy(png, 0);  // Z_DEFAULT_STRATEGY
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, png_uint_32(cv.n), png_uint_32(cv.n), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int j = 0; j < cv.n; ++j) png_write_row(png, &rows[std::size_t(j) * std::size_t(cv.n) * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const bool ok = std::fclose(f) == 0;
    if (!ok) std::fprintf(stderr, "mkicon: cannot write %s\n", path.string().c_str());
    return ok;
}

// ---------------------------------------------------------------------------
// SVG output: the master layout as vector shapes. Shading becomes gradients,
// soft shadows blurred copies, and the screen keeps its pixels: the LCD's
// picture is drawn by the same code as the PNGs' and written as rectangles.

// A number for the SVG text: at most two decimals, no trailing zeros.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    std::string t = buf;
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t == "-0" ? "0" : t;
}

std::string hex(Col c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", toByte(c.r), toByte(c.g), toByte(c.b));
    return buf;
}

// Path data of a line of the pixel font, one unit per cell, each row's runs
// of filled cells as rectangles, from (0, 0).
std::string textCells(std::string_view text) {
    const TextCells t = layoutText(text);
    std::vector<unsigned char> grid(std::size_t(t.cols) * 7, 0);
    for (auto [col, row] : t.cells) grid[std::size_t(row) * std::size_t(t.cols) + std::size_t(col)] = 1;
    std::string d;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < t.cols;) {
            if (!grid[std::size_t(r) * std::size_t(t.cols) + std::size_t(c)]) {
                ++c;
                continue;
            }
            int e = c;
            while (e < t.cols && grid[std::size_t(r) * std::size_t(t.cols) + std::size_t(e)]) ++e;
            d += "M" + std::to_string(c) + " " + std::to_string(r) + "h" + std::to_string(e - c) + "v1h-" +
                 std::to_string(e - c) + "z";
            c = e;
        }
    return d;
}

// The screen's picture as paths of rectangles, one path per run of shapes of
// one colour, in painting order.
struct SvgLcdOut {
    std::vector<std::pair<Col, std::string>> runs;
    std::string& pathFor(Col c) {
        if (runs.empty() || hex(runs.back().first) != hex(c)) runs.push_back({c, ""});
        return runs.back().second;
    }
    void rect(int x, int y, int w, int h, Col c) {
        pathFor(c) += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(w) + "v" +
                      std::to_string(h) + "h-" + std::to_string(w) + "z";
    }
    void text(std::string_view t, int x, int y, Col c) {
        // The cells' path shifted to (x, y).
        const TextCells cells = layoutText(t);
        std::string& d = pathFor(c);
        for (auto [col, row] : cells.cells)
            d += "M" + std::to_string(x + col) + " " + std::to_string(y + row) + "h1v1h-1z";
    }
};

class Svg {
public:
    std::string str() const { return out_.str(); }

    void line(const std::string& text) { out_ << text << '\n'; }

    static std::string rectAttrs(const Rect& r, float radius) {
        return "x=\"" + num(r.x0) + "\" y=\"" + num(r.y0) + "\" width=\"" + num(r.x1 - r.x0) + "\" height=\"" +
               num(r.y1 - r.y0) + "\" rx=\"" + num(std::min({radius, r.hw(), r.hh()})) + "\"";
    }
    static std::string ellipseAttrs(const Rect& r) {
        return "cx=\"" + num(r.cx()) + "\" cy=\"" + num(r.cy()) + "\" rx=\"" + num(r.hw()) + "\" ry=\"" + num(r.hh()) +
               "\"";
    }

    void rect(const Rect& r, float radius, const std::string& paint, const std::string& extra = "") {
        line("<rect " + rectAttrs(r, radius) + " " + paint + (extra.empty() ? "" : " " + extra) + "/>");
    }
    void ellipse(const Rect& r, const std::string& paint, const std::string& extra = "") {
        line("<ellipse " + ellipseAttrs(r) + " " + paint + (extra.empty() ? "" : " " + extra) + "/>");
    }

    // A vertical (or, with x2/y2, slanted) gradient from stops of
    // (offset, colour, opacity).
    void gradient(const std::string& id, const std::vector<std::tuple<float, Col, float>>& stops, float x2 = 0.0f,
                  float y2 = 1.0f) {
        line("<linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\">");
        for (const auto& [at, c, opacity] : stops)
            line("<stop offset=\"" + num(at) + "\" stop-color=\"" + hex(c) + "\"" +
                 (opacity < 1.0f ? " stop-opacity=\"" + num(opacity) + "\"" : "") + "/>");
        line("</linearGradient>");
    }

    // The lit rim of a raised shape: a stroke along the inside of its edge,
    // light on the upper left and dark on the lower right.
    void rim(const std::string& shape, float width, float opacity) {
        line(shape + " fill=\"none\" stroke=\"url(#rim)\" stroke-width=\"" + num(width) + "\" opacity=\"" +
             num(opacity) + "\"/>");
    }

    // Text of the pixel font with `cell`-unit cells, slanted by `shear`, its
    // cells' top left corner at (x0, y0) before slanting.
    void text(std::string_view t, float x0, float y0, float cell, float shear, Col c) {
        line("<path transform=\"matrix(" + num(cell) + " 0 " + num(-shear * cell) + " " + num(cell) + " " +
             num(x0 + 7.0f * shear * cell) + " " + num(y0) + ")\" fill=\"" + hex(c) + "\" d=\"" + textCells(t) +
             "\"/>");
    }

private:
    std::ostringstream out_;
};

std::string fillOf(Col c) { return "fill=\"" + hex(c) + "\""; }

std::string svgFor(const Design& d) {
    Svg svg;
    const std::string n = std::to_string(d.size);
    svg.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    svg.line("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n + "\" height=\"" + n + "\" viewBox=\"0 0 " + n +
             " " + n + "\">");
    svg.line("<defs>");
    svg.line(
        "<filter id=\"shadow\" x=\"-25%\" y=\"-25%\" width=\"150%\" height=\"150%\"><feGaussianBlur "
        "stdDeviation=\"" +
        num(d.shadowBlur * 0.5f) + "\"/></filter>");
    svg.line(
        "<filter id=\"keyShadow\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\"><feGaussianBlur "
        "stdDeviation=\"1.2\"/></filter>");
    svg.line(
        "<filter id=\"padShadow\" x=\"-25%\" y=\"-25%\" width=\"150%\" height=\"150%\"><feGaussianBlur "
        "stdDeviation=\"2\"/></filter>");
    svg.gradient(
        "rim", {{0.0f, {1, 1, 1}, 0.16f}, {0.45f, {1, 1, 1}, 0.0f}, {0.55f, {0, 0, 0}, 0.0f}, {1.0f, {0, 0, 0}, 0.3f}},
        0.45f, 1.0f);
    svg.gradient("rubber", {{0.0f, lift(kRubber, 0.05f), 1.0f}, {1.0f, lift(kRubber, -0.01f), 1.0f}});
    svg.gradient("panel", {{0.0f, lift(kPanel, 0.025f), 1.0f}, {1.0f, lift(kPanel, -0.015f), 1.0f}});
    svg.gradient(
        "plate",
        {{0.0f, lift(kPlate, 0.04f), 1.0f}, {0.3f, lift(kPlate, 0.09f), 1.0f}, {1.0f, lift(kPlate, -0.07f), 1.0f}},
        0.35f, 1.0f);
    svg.gradient("barrel", {{0.0f, kMetal * 0.67f, 1.0f}, {0.38f, kMetal * 0.9f, 1.0f}, {1.0f, kMetal * 0.37f, 1.0f}},
                 1.0f, 0.0f);
    for (const auto& [id, c] : {std::pair{"keySoft", kKeySoft}, {"keyDark", kKeyDark}, {"keyEnter", kKeyEnter}})
        svg.gradient(id, {{0.0f, lift(c, 0.035f), 1.0f}, {1.0f, lift(c, -0.035f), 1.0f}});
    svg.gradient("padBase", {{0.0f, lift(kPadBase, 0.015f), 1.0f}, {1.0f, lift(kPadBase, -0.015f), 1.0f}});
    const float lip = 5.0f;
    const Rect well = d.pad.inset(lip);
    svg.line("<clipPath id=\"padWell\"><ellipse " + Svg::ellipseAttrs(well.inset(-0.5f)) + "/></clipPath>");
    svg.line("</defs>");

    // Shadow, connector, body, panel.
    Rect shadow = d.body;
    shadow.y0 += d.shadowDy;
    shadow.y1 += d.shadowDy;
    svg.rect(shadow, d.bodyR, "fill=\"#000000\"", "opacity=\"" + num(d.shadowStrength) + "\" filter=\"url(#shadow)\"");
    const Connector c = connectorOf(d);
    svg.rect(c.barrel, 1.0f, "fill=\"url(#barrel)\"");
    for (float y = c.barrel.y0 + 2.0f; y < c.nut.y0; y += 2.7f)
        svg.line("<path d=\"M" + num(c.barrel.x0) + " " + num(y + 1.2f) + "L" + num(c.barrel.x1) + " " + num(y) +
                 "\" stroke=\"#000000\" stroke-opacity=\"0.22\" stroke-width=\"0.8\"/>");
    const float third = (c.nut.x1 - c.nut.x0) / 4.0f;  // the middle face is half the nut's width
    svg.rect(c.nut, 1.0f, fillOf(kMetal * 0.6f));
    svg.rect({c.nut.x1 - third, c.nut.y0, c.nut.x1, c.nut.y1}, 1.0f, fillOf(kMetal * 0.42f));
    svg.rect({c.nut.x0 + third, c.nut.y0, c.nut.x1 - third, c.nut.y1}, 0.0f, fillOf(kMetal * 0.8f));
    svg.rect(d.body, d.bodyR, "fill=\"url(#rubber)\"");
    svg.rim("<rect " + Svg::rectAttrs(d.body.inset(2.5f), d.bodyR - 2.5f), 5.0f, 0.7f);
    svg.rim("<rect " + Svg::rectAttrs(d.body.inset(0.75f), d.bodyR - 0.75f), 1.5f, 0.9f);
    svg.rect(d.panel.inset(-1.5f), d.panelR + 1.5f, fillOf(kSeam));
    svg.rect(d.panel, d.panelR, "fill=\"url(#panel)\"");
    svg.rim("<rect " + Svg::rectAttrs(d.panel.inset(0.75f), d.panelR - 0.75f), 1.5f, 0.6f);

    // Name plate and lettering.
    svg.rect(d.plate.inset(-2.0f), d.plateR + 2.0f, fillOf(kSeam));
    svg.rect(d.plate, d.plateR, "fill=\"url(#plate)\"");
    svg.rim("<rect " + Svg::rectAttrs(d.plate.inset(0.75f), d.plateR - 0.75f), 1.5f, 1.0f);
    const Lettering l = plateLettering(d.plate);
    const Col lipColour = rgb(236, 238, 240);
    svg.text("Tavrix", l.x0 + 0.5f, l.y0 + 0.7f, l.cell, l.shear, lipColour);
    svg.text("Plus", l.plusX + 0.5f, l.y0 + 0.7f, l.cell, l.shear, lipColour);
    svg.text("Tavrix", l.x0, l.y0, l.cell, l.shear, kInk);
    svg.text("Plus", l.plusX, l.y0, l.cell, l.shear, kBrandRed);

    // Bezel and screen.
    svg.rect(d.bezel, d.bezelR, fillOf(kBezel));
    svg.rim("<rect " + Svg::rectAttrs(d.bezel.inset(1.0f), d.bezelR - 1.0f), 2.0f, 0.8f);
    SvgLcdOut lcd;
    drawLcd(lcd, d.lcd);
    // Whole units, so sharp at 256; no crispEdges hint, which would drop the
    // one-unit lines when the icon is drawn smaller.
    for (const auto& [colour, path] : lcd.runs) svg.line("<path " + fillOf(colour) + " d=\"" + path + "\"/>");

    // A raised key: shadow, shaded face, lit rim, at the key's own radius.
    auto key = [&](const KeyBox& k, const std::string& face, const std::string& clip = "") {
        const std::string clipAttr = clip.empty() ? "" : " clip-path=\"url(#" + clip + ")\"";
        if (!clip.empty()) svg.line("<g" + clipAttr + ">");
        Rect sh = k.r;
        sh.x0 += 0.8f, sh.x1 += 0.8f, sh.y0 += 2.0f, sh.y1 += 2.0f;
        svg.rect(sh, k.radius, "fill=\"#000000\"", "opacity=\"0.45\" filter=\"url(#keyShadow)\"");
        svg.rect(k.r, k.radius, "fill=\"url(#" + face + ")\"");
        svg.rim("<rect " + Svg::rectAttrs(k.r.inset(0.75f), k.radius - 0.75f), 1.5f, 1.0f);
        if (!clip.empty()) svg.line("</g>");
    };
    auto legend = [&](const Rect& r, std::string_view t) {
        const auto [x, y] = legendOrigin(r, t);
        svg.text(t, x, y, 1.0f, 0.0f, kLegend);
    };

    svg.rect(d.softWell, d.softWellR, fillOf(kWell));
    for (std::size_t k = 0; k < d.softkeys.size(); ++k) {
        key(d.softkeys[k], "keySoft");
        legend(d.softkeys[k].r, "F" + std::to_string(k + 1));
    }

    // The pad.
    Rect padShadow = d.pad;
    padShadow.y0 += 2.0f, padShadow.y1 += 2.0f;
    svg.ellipse(padShadow, "fill=\"#000000\"", "opacity=\"0.45\" filter=\"url(#padShadow)\"");
    svg.ellipse(d.pad, "fill=\"url(#padBase)\"");
    svg.rim("<ellipse " + Svg::ellipseAttrs(d.pad.inset(1.5f)), 3.0f, 0.8f);
    svg.ellipse(well, fillOf(kWell));
    for (const KeyBox& k : d.arrows) key(k, "keyDark", "padWell");
    key(d.enter, "keyEnter");
    for (std::size_t k = 0; k < d.arrows.size(); ++k) {
        const std::array<float, 6> t = arrowLegend(d, k);
        svg.line("<path d=\"M" + num(t[0]) + " " + num(t[1]) + "L" + num(t[2]) + " " + num(t[3]) + "L" + num(t[4]) +
                 " " + num(t[5]) + "z\" " + fillOf(kLegend) + " stroke=\"" + hex(kLegend) +
                 "\" stroke-width=\"0.6\" stroke-linejoin=\"round\"/>");
    }
    legend(d.enter.r, "Enter");

    // Power and Exit.
    for (const KeyBox* k : {&d.power, &d.exit}) {
        svg.rect(k->r.inset(-3.0f), k->radius + 3.0f, fillOf(kWell));
        key(*k, "keyDark");
    }
    const PowerSymbol p = powerSymbol(d.power);
    const float ex = std::sin(PowerSymbol::kGapHalf) * p.ra, ey = -std::cos(PowerSymbol::kGapHalf) * p.ra;
    svg.line("<path d=\"M" + num(p.cx + ex) + " " + num(p.cy + ey) + "A" + num(p.ra) + " " + num(p.ra) + " 0 1 1 " +
             num(p.cx - ex) + " " + num(p.cy + ey) + "M" + num(p.cx) + " " + num(p.barTop) + "V" + num(p.barBottom) +
             "\" fill=\"none\" stroke=\"" + hex(kPowerGreen) + "\" stroke-width=\"" + num(2.0f * p.rb) +
             "\" stroke-linecap=\"round\"/>");
    legend(d.exit.r, "Exit");
    svg.line("</svg>");
    return svg.str();
}

bool writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f) {
        std::fprintf(stderr, "mkicon: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkicon OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
        ok &= writePng(dir / name, render(designFor(size)));
    }
    ok &= writeText(dir / "scalable.svg", svgFor(master()));
    return ok ? 0 : 1;
}
