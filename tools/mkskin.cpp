// mkskin: draws the simulator window's pictures from code.
//
// Usage: mkskin OUTDIR
//
// Writes into OUTDIR the skin "TavrixPlus.bmp" (400 x 820, the window's
// client area), a pressed and a released picture for each of the eleven keys
// and the hand cursor "harrow.cur". Everything is computed from geometry:
// shapes are signed distance fields, and a pixel's coverage of a shape is
// derived from its distance to the edge, which gives anti-aliased edges
// without supersampling. The output is deterministic.
//
// A key's released picture is a crop of the skin. Its pressed picture is a
// crop of the same skin rendered with that one key pushed in; only the key's
// own face is drawn differently, so the pressed picture differs from the
// released one inside the key's shape only (the arrow keys' rectangles
// overlap their neighbours, which therefore stay as they are).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pixel_font.h"
#include "tools/sdf.h"

namespace {

using namespace sdf;

// ---------------------------------------------------------------------------
// Colours and images

struct Image {
    int w = 0, h = 0;
    std::vector<Col> px;
    Image(int width, int height, Col fill) : w(width), h(height), px(std::size_t(width) * height, fill) {}
    Col& at(int x, int y) { return px[std::size_t(y) * w + x]; }
    const Col& at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

float sdCircle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Outward unit normal of a distance field by central differences.
template <class Sd>
void normalOf(const Sd& sd, float x, float y, float& nx, float& ny) {
    nx = sd(x + 0.5f, y) - sd(x - 0.5f, y);
    ny = sd(x, y + 0.5f) - sd(x, y - 0.5f);
    const float len = std::hypot(nx, ny);
    if (len > 1e-6f) {
        nx /= len;
        ny /= len;
    } else {
        nx = ny = 0.0f;
    }
}

// ---------------------------------------------------------------------------
// Painting

struct Box {
    int x0, y0, x1, y1;  // inclusive bounds
};

Box around(float cx, float cy, float hw, float hh, float margin = 3.0f) {
    return {int(std::floor(cx - hw - margin)), int(std::floor(cy - hh - margin)), int(std::ceil(cx + hw + margin)),
            int(std::ceil(cy + hh + margin))};
}

// Composites colour(x, y, sd) over the image wherever the shape sd covers a
// pixel, weighted by coverage times opacity. Pixels the shape does not cover
// are left exactly as they were.
template <class Sd, class Paint>
void paint(Image& img, Box b, const Sd& sd, const Paint& colour, float opacity = 1.0f) {
    b.x0 = std::max(b.x0, 0);
    b.y0 = std::max(b.y0, 0);
    b.x1 = std::min(b.x1, img.w - 1);
    b.y1 = std::min(b.y1, img.h - 1);
    for (int y = b.y0; y <= b.y1; ++y) {
        for (int x = b.x0; x <= b.x1; ++x) {
            const float d = sd(float(x), float(y));
            const float c = cover(d) * opacity;
            if (c <= 0.0f) continue;
            Col& dst = img.at(x, y);
            dst = mix(dst, colour(float(x), float(y), d, dst), c);
        }
    }
}

// Soft shadow of a shape, offset by (dx, dy) and blurred over `blur` pixels.
template <class Sd>
void dropShadow(Image& img, Box b, const Sd& sd, float dx, float dy, float blur, float strength) {
    b = {b.x0 - int(blur) - 4, b.y0 - int(blur) - 4, b.x1 + int(blur) + int(dx) + 4, b.y1 + int(blur) + int(dy) + 4};
    b.x0 = std::max(b.x0, 0);
    b.y0 = std::max(b.y0, 0);
    b.x1 = std::min(b.x1, img.w - 1);
    b.y1 = std::min(b.y1, img.h - 1);
    for (int y = b.y0; y <= b.y1; ++y) {
        for (int x = b.x0; x <= b.x1; ++x) {
            const float d = sd(float(x) - dx, float(y) - dy);
            const float a = strength * (1.0f - smoothstep(-blur * 0.5f, blur, d));
            if (a <= 0.0f) continue;
            Col& dst = img.at(x, y);
            dst = dst * (1.0f - a);
        }
    }
}

// ---------------------------------------------------------------------------
// Pixel font: 5 x 7 cells, drawn proportionally (each glyph as wide as its
// used columns). Diagonal steps are filled with half-cell triangles so that
// scaled-up lettering gets straight diagonals instead of staircases.

// A line of text laid out on a cell grid; coverage is measured by
// supersampling the point-inside test.
class TextMask {
public:
    // Lays out `text` with cells of `scale` pixels; (x, y) is the centre of
    // the text's bounding box. `shear` slants the letters (cells per cell).
    TextMask(std::string_view text, float scale, float x, float y, float shear = 0.0f)
        : TextMask(text, scale, scale, x, y, shear) {}

    // As above with separate horizontal and vertical cell sizes.
    TextMask(std::string_view text, float scaleX, float scaleY, float x, float y, float shear)
        : scale_(scaleX), scaleY_(scaleY), shear_(shear) {
        const pixel_font::TextCells t = pixel_font::layoutText(text);
        cells_ = t.cells;
        cols_ = t.cols;
        grid_.assign(std::size_t(cols_) * 7, 0);
        for (auto [c, r] : cells_) grid_[std::size_t(r) * cols_ + c] = 1;
        x0_ = x - cols_ * scaleX * 0.5f;
        y0_ = y - 7 * scaleY * 0.5f;
    }

    int columns() const { return cols_; }

    Box box() const {
        return {int(std::floor(x0_)) - 3, int(std::floor(y0_)) - 2,
                int(std::ceil(x0_ + cols_ * scale_ + 7 * scale_ * std::fabs(shear_))) + 3,
                int(std::ceil(y0_ + 7 * scaleY_)) + 2};
    }

    // Fraction of pixel (x, y) covered by the lettering.
    float coverage(float x, float y) const {
        constexpr int kSub = 6;
        int hits = 0;
        for (int sy = 0; sy < kSub; ++sy)
            for (int sx = 0; sx < kSub; ++sx)
                hits += inside(x - 0.5f + (sx + 0.5f) / kSub, y - 0.5f + (sy + 0.5f) / kSub);
        return float(hits) / float(kSub * kSub);
    }

private:
    bool filled(int c, int r) const {
        if (c < 0 || r < 0 || c >= cols_ || r >= 7) return false;
        return grid_[std::size_t(r) * cols_ + c] != 0;
    }

    // Point test in pixel space (pixel centres at integers; a cell spans
    // [c, c + 1) in cell units starting at the pixel edge x0_ - 0.5).
    bool inside(float x, float y) const {
        const float v = (y - y0_ + 0.5f) / scaleY_;
        const float u = (x - x0_ + 0.5f) / scale_ - shear_ * (7.0f - v);
        if (u < 0 || v < 0) return false;
        const int c = int(u), r = int(v);
        if (filled(c, r)) return true;
        const float fu = u - c, fv = v - r;
        // Chamfer an empty cell's corner where two filled cells meet
        // diagonally across it and the cell diagonally opposite is empty.
        if (filled(c - 1, r) && filled(c, r - 1) && !filled(c - 1, r - 1) && fu + fv < 1.0f) return true;
        if (filled(c + 1, r) && filled(c, r - 1) && !filled(c + 1, r - 1) && (1 - fu) + fv < 1.0f) return true;
        if (filled(c - 1, r) && filled(c, r + 1) && !filled(c - 1, r + 1) && fu + (1 - fv) < 1.0f) return true;
        if (filled(c + 1, r) && filled(c, r + 1) && !filled(c + 1, r + 1) && (1 - fu) + (1 - fv) < 1.0f) return true;
        return false;
    }

    std::vector<std::array<int, 2>> cells_;
    std::vector<unsigned char> grid_;
    int cols_ = 0;
    float scale_;
    float scaleY_;
    float shear_;
    float x0_ = 0, y0_ = 0;
};

void drawText(Image& img, const TextMask& t, Col colour, float opacity = 1.0f) {
    const Box b = t.box();
    for (int y = std::max(b.y0, 0); y <= std::min(b.y1, img.h - 1); ++y)
        for (int x = std::max(b.x0, 0); x <= std::min(b.x1, img.w - 1); ++x) {
            const float c = t.coverage(float(x), float(y)) * opacity;
            if (c > 0) img.at(x, y) = mix(img.at(x, y), colour, c);
        }
}

// ---------------------------------------------------------------------------
// Key table: centre and half size of each key's picture in client pixels.

struct KeyDef {
    const char* label;
    int cx, cy, w, h;
    const char* pressedFile;
    const char* releasedFile;
};

constexpr std::array<KeyDef, 11> kKeys = {{
    {"power", 133, 592, 28, 27, "KeyPower.bmp", "KeyPower0.bmp"},
    {"Exit", 266, 592, 28, 27, "KeyExit.bmp", "KeyExit0.bmp"},
    {"Enter", 199, 494, 55, 22, "KeyEnter.bmp", "KeyEnter0.bmp"},
    {"Left", 131, 494, 25, 40, "KeyLeft.bmp", "KeyLeft0.bmp"},
    {"Right", 268, 494, 25, 40, "KeyRight.bmp", "KeyRight0.bmp"},
    {"Down", 199, 537, 55, 22, "KeyDown.bmp", "KeyDown0.bmp"},
    {"Up", 199, 450, 55, 22, "KeyUp.bmp", "KeyUp0.bmp"},
    {"F1", 109, 396, 29, 17, "KeyF1.bmp", "KeyF10.bmp"},
    {"F2", 169, 396, 29, 17, "KeyF2.bmp", "KeyF20.bmp"},
    {"F3", 229, 396, 29, 17, "KeyF3.bmp", "KeyF30.bmp"},
    {"F4", 289, 396, 29, 17, "KeyF4.bmp", "KeyF40.bmp"},
}};

enum KeyIndex { kPower, kExit, kEnter, kLeft, kRight, kDown, kUp, kF1, kF2, kF3, kF4 };

constexpr int kSkinW = 400, kSkinH = 820;

// The LCD window: 232 x 174 at (83, 149).
constexpr int kLcdX = 83, kLcdY = 149, kLcdW = 232, kLcdH = 174;

// Centre line of the instrument (the LCD's centre).
constexpr float kMidX = kLcdX + (kLcdW - 1) * 0.5f;  // 198.5

// The navigation pad: an oval rubber island holding the arrow keys and Enter.
constexpr float kPadX = 198.5f, kPadY = 493.5f;
constexpr float kPadA = 90.5f, kPadB = 64.5f;  // outline of the keys' outer edges

// Colours.
constexpr Col kBackdrop = rgb(214, 215, 217);
constexpr Col kRubber = rgb(42, 43, 46);
constexpr Col kPanel = rgb(52, 54, 58);
constexpr Col kKeyDark = rgb(64, 66, 71);
constexpr Col kKeySoft = rgb(78, 80, 86);
constexpr Col kKeyEnter = rgb(92, 95, 101);
constexpr Col kLegend = rgb(232, 234, 236);
constexpr Col kPowerGreen = rgb(80, 214, 96);

// Signed distance of key k's shape (pixel-index coordinates). The shape's
// centre is the picture's centre, (cx - 0.5, cy - 0.5), and every shape keeps
// at least a pixel of margin inside its picture, so the whole key can be
// shown pushed in. Each shape covers every pixel of its key's click circle
// (radius 20 around the centre), except the softkeys, whose pictures are only
// 34 px tall; their circles reach beyond the picture above and below.
float keySd(int k, float x, float y) {
    const KeyDef& d = kKeys[std::size_t(k)];
    const float cx = d.cx - 0.5f, cy = d.cy - 0.5f;
    switch (k) {
    case kPower:
    case kExit: return sdRoundRect(x, y, cx, cy, 25.0f, 24.0f, 13.0f);
    case kEnter: return sdRoundRect(x, y, cx, cy, 44.0f, 20.0f, 9.0f);
    case kUp:
    case kDown:
        return std::max(sdRoundRect(x, y, cx, cy, 44.0f, 20.0f, 6.0f), sdEllipse(x, y, kPadX, kPadY, kPadA, kPadB));
    case kLeft:
    case kRight:
        return std::max(sdRoundRect(x, y, cx, cy, 21.0f, 37.0f, 6.0f), sdEllipse(x, y, kPadX, kPadY, kPadA, kPadB));
    default:  // softkeys
        return sdRoundRect(x, y, cx, cy, 26.0f, 15.5f, 7.0f);
    }
}

// Legend of key k: coverage and colour at (x, y), for a legend drawn at its
// normal place (the caller shifts it when the key is pressed).
struct Legend {
    float cov;
    Col col;
};

struct Legends {
    std::vector<TextMask> texts;  // by key; empty mask for symbol keys

    Legends() {
        for (int k = 0; k < 11; ++k) {
            const KeyDef& d = kKeys[std::size_t(k)];
            const float cx = d.cx - 0.5f, cy = d.cy - 0.5f;
            if (k >= kF1)
                texts.emplace_back(d.label, 2.0f, cx, cy);
            else if (k == kExit)
                texts.emplace_back("Exit", 1.6f, 2.0f, cx, cy, 0.0f);
            else if (k == kEnter)
                texts.emplace_back("Enter", 2.0f, cx, cy);
            else
                texts.emplace_back("", 1.0f, cx, cy);
        }
    }

    Legend at(int k, float x, float y) const {
        const KeyDef& d = kKeys[std::size_t(k)];
        const float cx = d.cx - 0.5f, cy = d.cy - 0.5f;
        switch (k) {
        case kPower: {
            const float arc = sdArcOpenTop(x, y, cx, cy + 1.0f, 9.0f, 1.6f, 0.72f);
            const float bar = sdSegment(x, y, cx, cy - 10.5f, cx, cy - 1.0f) - 1.6f;
            return {cover(std::min(arc, bar)), kPowerGreen};
        }
        case kUp: return {cover(sdTriangle(x, y, {cx - 8, cy + 4, cx + 8, cy + 4, cx, cy - 5}) - 0.4f), kLegend};
        case kDown: return {cover(sdTriangle(x, y, {cx - 8, cy - 4, cx + 8, cy - 4, cx, cy + 5}) - 0.4f), kLegend};
        case kLeft: return {cover(sdTriangle(x, y, {cx + 4, cy - 8, cx + 4, cy + 8, cx - 5, cy}) - 0.4f), kLegend};
        case kRight: return {cover(sdTriangle(x, y, {cx - 4, cy - 8, cx - 4, cy + 8, cx + 5, cy}) - 0.4f), kLegend};
        default: return {texts[std::size_t(k)].coverage(x, y), kLegend};
        }
    }
};

Col keyFace(int k) {
    if (k == kEnter) return kKeyEnter;
    if (k >= kF1) return kKeySoft;
    return kKeyDark;
}

// Draws key k on top of whatever is beneath it. Only pixels the key's shape
// covers are touched, in both states.
void drawKey(Image& img, const Legends& legends, int k, bool pressed) {
    const KeyDef& d = kKeys[std::size_t(k)];
    const float cy = d.cy - 0.5f;
    const float hh = float(d.h);
    auto sd = [k](float x, float y) { return keySd(k, x, y); };
    const Col face = keyFace(k);
    const Box b = {d.cx - d.w, d.cy - d.h, d.cx + d.w - 1, d.cy + d.h - 1};
    const float bevel = 3.5f;

    paint(img, b, sd, [&](float x, float y, float dist, Col) {
        float nx, ny;
        normalOf(sd, x, y, nx, ny);
        const float lit = nx * kLightX + ny * kLightY;  // > 0 on edges facing the light
        const float edge = 1.0f - smoothstep(0.0f, bevel, -dist);
        const float t = (y - cy) / hh;  // -1 at the top, +1 at the bottom
        const float grain = noise(int(x), int(y), 7u) * 0.006f;
        Col c;
        if (!pressed) {
            // Raised, slightly domed face: lighter towards the top, a lit rim
            // on the upper left and a darker rim on the lower right.
            c = lift(face, -0.035f * t + grain);
            c = lift(c, edge * lit * 0.16f);
            // Soft sheen across the upper part of the face.
            const float sheen = (1.0f - smoothstep(-0.9f, 0.1f, t)) * smoothstep(0.0f, 5.0f, -dist);
            c = lift(c, sheen * 0.025f);
        } else {
            // Pushed in: the face sinks below the rim and darkens; the rim
            // shades the upper-left edge and the lower-right edge catches light.
            c = lift(face * 0.74f, 0.02f * t + grain);
            const float rim = 1.0f - smoothstep(0.0f, bevel * 1.6f, -dist);
            c = lift(c, -rim * std::max(lit, 0.0f) * 0.12f + rim * std::max(-lit, 0.0f) * 0.05f);
        }
        // The legend moves one pixel down and right with the pressed face.
        const float shift = pressed ? 1.0f : 0.0f;
        const Legend lg = legends.at(k, x - shift, y - shift);
        if (lg.cov > 0) c = mix(c, pressed ? lg.col * 0.82f : lg.col, lg.cov);
        return c;
    });
}

// Shadow a key casts on the surface around it (part of the skin in both
// states: it lies outside the key's shape).
void keyShadow(Image& img, int k) {
    const KeyDef& d = kKeys[std::size_t(k)];
    const Box b = {d.cx - d.w, d.cy - d.h, d.cx + d.w - 1, d.cy + d.h - 1};
    dropShadow(
        img, b, [k](float x, float y) { return keySd(k, x, y); }, 0.8f, 1.8f, 2.5f, 0.55f);
}

// ---------------------------------------------------------------------------
// The instrument body

void drawBackdrop(Image& img) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const float dx = (x - img.w * 0.5f) / img.w, dy = (y - img.h * 0.45f) / img.h;
            const float v = 0.03f - 0.09f * (dx * dx + dy * dy) * 2.0f;
            img.at(x, y) = lift(kBackdrop, v + noise(x, y, 1u) * 0.004f);
        }
}

// An F connector on the top edge: threaded barrel above a hex nut.
void drawConnector(Image& img, float cx) {
    const Col metal = rgb(200, 202, 206);
    auto barrel = [cx](float x, float y) { return sdRoundRect(x, y, cx, 6.0f, 7.0f, 8.0f, 1.0f); };
    paint(img, {int(cx) - 10, 0, int(cx) + 10, 16}, barrel, [cx, metal](float x, float y, float, Col) {
        const float u = (x - cx) / 7.0f;  // cylinder shading across the barrel
        float v = 0.45f + 0.45f * std::cos(u * 1.4f + 0.35f);
        const float thread = 0.5f + 0.5f * std::sin((y - 1.2f * u) * 2.3f);
        v *= 0.78f + 0.22f * thread;
        return metal * v;
    });
    // The nut, seen side on: three faces of the hexagon, the middle one
    // facing the viewer.
    auto nut = [cx](float x, float y) { return sdRoundRect(x, y, cx, 17.0f, 13.0f, 7.5f, 1.0f); };
    paint(img, {int(cx) - 16, 8, int(cx) + 16, 27}, nut, [cx, metal](float x, float y, float d, Col) {
        const float u = (x - cx) / 13.0f;
        float v = std::fabs(u) < 0.5f ? 0.82f : (u < 0 ? 0.6f : 0.42f);
        if (std::fabs(std::fabs(u) - 0.5f) < 0.04f) v -= 0.2f;
        v += 0.08f * (y < 13.0f ? 1.0f : 0.0f);
        v -= 0.3f * (1.0f - smoothstep(0.0f, 1.2f, -d));
        return metal * v;
    });
}

void drawBody(Image& img) {
    const float cy = 416.0f;
    constexpr float kHw = 188.0f, kHh = 394.0f;
    auto body = [cy](float x, float y) { return sdRoundRect(x, y, kMidX, cy, kHw, kHh, 46.0f); };
    dropShadow(img, {10, 22, 387, 810}, body, 6.0f, 9.0f, 16.0f, 0.42f);
    drawConnector(img, 262.0f);

    // Rubber overmould: a thick rounded edge, lit from the upper left, with
    // grip ridges along the long sides.
    auto rubber = [&](const auto& sd, float x, float y, float d, float raise) {
        float nx, ny;
        normalOf(sd, x, y, nx, ny);
        const float lit = nx * kLightX + ny * kLightY;
        const float edge = 1.0f - smoothstep(0.0f, 16.0f, -d);
        const float rim = 1.0f - smoothstep(0.0f, 2.5f, -d);
        Col c = lift(kRubber, raise + 0.02f - 0.03f * (y - 22.0f) / 788.0f);
        c = lift(c, edge * edge * lit * 0.10f + rim * lit * (0.05f + raise));
        const float side = smoothstep(168.0f, 172.0f, std::fabs(x - kMidX));
        const float span = smoothstep(300.0f, 320.0f, y) * (1.0f - smoothstep(600.0f, 620.0f, y));
        c = lift(c, side * span * 0.03f * std::sin(y * 6.2832f / 7.0f));
        return lift(c, noise(int(x), int(y), 2u) * 0.008f);
    };
    paint(img, {8, 18, 390, 814}, body, [&](float x, float y, float d, Col) { return rubber(body, x, y, d, 0.0f); });

    // Thicker, raised corner guards, each set off by a groove.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            // The guard reaches 70 px in from the sides and 84 px in from the ends.
            const float gx = kMidX + sx * (kHw - 11.0f), gy = cy + sy * (kHh - 18.0f);
            auto guard = [=](float x, float y) {
                return std::max(body(x, y), sdRoundRect(x, y, gx, gy, 59.0f, 66.0f, 8.0f));
            };
            auto groove = [=](float x, float y) { return guard(x, y) - 1.3f; };
            const Box b = around(gx, gy, 60, 67);
            paint(img, b, groove, [](float, float, float, Col) { return rgb(22, 22, 24); });
            paint(img, b, guard, [&](float x, float y, float d, Col) {
                const float bevel = 1.0f - smoothstep(0.0f, 3.0f, -d);
                float nx, ny;
                normalOf(guard, x, y, nx, ny);
                return lift(rubber(guard, x, y, d, 0.018f), bevel * (nx * kLightX + ny * kLightY) * 0.05f);
            });
        }

    // Seam between the overmould and the front panel.
    auto seam = [cy](float x, float y) { return sdRoundRect(x, y, kMidX, cy, 174.0f, 378.0f, 33.0f); };
    paint(img, {20, 34, 378, 798}, seam, [](float, float, float, Col) { return rgb(20, 20, 22); });

    // Front panel: hard plastic, slightly lighter, with a gentle vertical
    // gradient and a narrow bevel.
    auto panel = [cy](float x, float y) { return sdRoundRect(x, y, kMidX, cy, 172.0f, 376.0f, 31.0f); };
    paint(img, {20, 34, 378, 798}, panel, [&](float x, float y, float d, Col) {
        float nx, ny;
        normalOf(panel, x, y, nx, ny);
        const float lit = nx * kLightX + ny * kLightY;
        const float edge = 1.0f - smoothstep(0.0f, 3.0f, -d);
        const float t = (y - 40.0f) / 752.0f;
        Col c = lift(kPanel, 0.025f - 0.04f * t - 0.02f * std::fabs(x - kMidX) / 172.0f);
        c = lift(c, edge * lit * 0.09f);
        c = lift(c, noise(int(x), int(y), 3u) * 0.006f);
        return c;
    });
}

void drawScrew(Image& img, float cx, float cy) {
    auto hole = [=](float x, float y) { return sdCircle(x, y, cx, cy, 6.5f); };
    paint(img, around(cx, cy, 7, 7), hole,
          [=](float, float y, float, Col) { return lift(rgb(22, 22, 24), (cy - y) * 0.004f); });
    auto head = [=](float x, float y) { return sdCircle(x, y, cx, cy, 5.0f); };
    paint(img, around(cx, cy, 6, 6), head, [=](float x, float y, float d, Col) {
        float v = 0.55f + 0.25f * (-(x - cx) * 0.45f - (y - cy) * 0.89f) / 5.0f;
        v += 0.12f * (1.0f - smoothstep(0.0f, 1.5f, -d)) * ((cy - y) / 5.0f);
        return rgb(150, 152, 156) * v;
    });
    // Cross-head slots.
    auto slot = [=](float x, float y) {
        const float a = sdSegment(x, y, cx - 3.2f, cy - 3.2f, cx + 3.2f, cy + 3.2f);
        const float b = sdSegment(x, y, cx - 3.2f, cy + 3.2f, cx + 3.2f, cy - 3.2f);
        return std::min(a, b) - 0.7f;
    };
    paint(img, around(cx, cy, 5, 5), slot, [](float, float, float, Col) { return rgb(30, 30, 32); });
}

void drawBrandPlate(Image& img) {
    const float cx = kMidX, cy = 92.0f, hw = 106.0f, hh = 19.0f;
    auto recess = [=](float x, float y) { return sdRoundRect(x, y, cx, cy, hw + 2.0f, hh + 2.0f, 9.0f); };
    paint(img, around(cx, cy, hw + 2, hh + 2), recess, [](float, float, float, Col) { return rgb(24, 24, 27); });
    auto plate = [=](float x, float y) { return sdRoundRect(x, y, cx, cy, hw, hh, 7.0f); };
    paint(img, around(cx, cy, hw, hh), plate, [&](float x, float y, float d, Col) {
        // Brushed aluminium: horizontal streaks, a broad diagonal reflection
        // and a bevelled edge.
        float nx, ny;
        normalOf(plate, x, y, nx, ny);
        const float lit = nx * kLightX + ny * kLightY;
        const float edge = 1.0f - smoothstep(0.0f, 2.0f, -d);
        const float streak = noise(0, int(y), 11u) * 0.02f + noise(int(x) / 7, int(y), 12u) * 0.012f;
        const float u = ((x - cx) / hw + (y - cy) / hh * 0.35f);
        const float sheen = 0.06f * std::exp(-(u + 0.25f) * (u + 0.25f) * 6.0f);
        Col c = lift(rgb(176, 180, 186), streak + sheen - 0.05f * (y - cy) / hh);
        c = lift(c, edge * lit * 0.22f);
        return c;
    });
    // Lettering, recessed: a light lip below each stroke, then the ink:
    // "Tavrix" in charcoal, "Plus" in red, the two words set as one line.
    constexpr float kScale = 3.0f, kShear = 0.12f;
    const int colsA = TextMask("Tavrix", 1.0f, 0, 0).columns();
    const int colsB = TextMask("Plus", 1.0f, 0, 0).columns();
    const float left = cx - (colsA + 1 + colsB) * kScale * 0.5f;
    const float ax = left + colsA * kScale * 0.5f, bx = left + (colsA + 1 + colsB * 0.5f) * kScale;
    const float ty = cy + 0.5f;
    drawText(img, TextMask("Tavrix", kScale, ax + 0.6f, ty + 1.1f, kShear), rgb(236, 238, 240), 0.55f);
    drawText(img, TextMask("Plus", kScale, bx + 0.6f, ty + 1.1f, kShear), rgb(236, 238, 240), 0.55f);
    drawText(img, TextMask("Tavrix", kScale, ax, ty, kShear), rgb(34, 36, 40));
    drawText(img, TextMask("Plus", kScale, bx, ty, kShear), rgb(196, 38, 30));
}

// A recess: a flat dark colour whose rim, `rimWidth` px wide, is shaded against the light by
// `strength`, so the hollow looks sunk into the surface around it.
template <class Sd>
void paintRecess(Image& img, Box b, const Sd& sd, Col base, float rimWidth, float strength) {
    paint(img, b, sd, [&](float x, float y, float d, Col) {
        float nx, ny;
        normalOf(sd, x, y, nx, ny);
        const float lit = nx * kLightX + ny * kLightY;
        const float edge = 1.0f - smoothstep(0.0f, rimWidth, -d);
        return lift(base, -edge * lit * strength);
    });
}

void drawDisplayBezel(Image& img) {
    const float cx = kMidX, cy = kLcdY + (kLcdH - 1) * 0.5f;  // 235.5
    auto bezel = [=](float x, float y) { return sdRoundRect(x, y, cx, cy, 134.0f, 106.0f, 14.0f); };
    dropShadow(img, around(cx, cy, 134, 106), bezel, 1.0f, 2.5f, 4.0f, 0.45f);
    paint(img, around(cx, cy, 134, 106), bezel, [&](float x, float y, float d, Col) {
        float nx, ny;
        normalOf(bezel, x, y, nx, ny);
        const float lit = nx * kLightX + ny * kLightY;
        const float edge = 1.0f - smoothstep(0.0f, 3.0f, -d);
        // Glossy cover glass: a faint diagonal reflection band.
        const float u = (x - cx) / 134.0f - (y - cy) / 106.0f * 0.6f;
        const float gloss = 0.035f * smoothstep(-0.75f, -0.55f, u) * (1.0f - smoothstep(-0.35f, -0.1f, u));
        Col c = lift(rgb(18, 19, 21), gloss + 0.015f * (cy - y) / 106.0f);
        c = lift(c, edge * lit * 0.14f);
        return c;
    });
    // Recessed window frame around the LCD with an inner shadow at the top.
    auto window = [=](float x, float y) { return sdRoundRect(x, y, cx, cy, 122.0f, 93.0f, 4.0f); };
    paintRecess(img, around(cx, cy, 122, 93), window, rgb(10, 10, 12), 3.0f, 0.05f);
    // Printed line under the display.
    drawText(img, TextMask("CATV SIGNAL ANALYZER", 1.0f, cx, 333.5f), rgb(120, 124, 130));
    // The LCD itself: black; the simulator paints its frames here.
    for (int y = kLcdY; y < kLcdY + kLcdH; ++y)
        for (int x = kLcdX; x < kLcdX + kLcdW; ++x) img.at(x, y) = {0, 0, 0};
}

void drawSoftkeyWell(Image& img) {
    // One recess holds the four softkeys.
    const float cx = (kKeys[kF1].cx + kKeys[kF4].cx) * 0.5f - 0.5f, cy = kKeys[kF1].cy - 0.5f;
    auto well = [=](float x, float y) { return sdRoundRect(x, y, cx, cy, 120.0f, 19.5f, 11.0f); };
    paintRecess(img, around(cx, cy, 120, 20), well, rgb(28, 29, 32), 2.5f, 0.06f);
    // Markers between display and softkeys pointing at each key.
    for (int k = kF1; k <= kF4; ++k) {
        const float mx = kKeys[std::size_t(k)].cx - 0.5f, my = 356.0f;
        paint(
            img, around(mx, my, 6, 4),
            [=](float x, float y) {
                return sdTriangle(x, y, {mx - 4.5f, my - 2.5f, mx + 4.5f, my - 2.5f, mx, my + 2.5f});
            },
            [](float, float, float, Col) { return rgb(140, 144, 150); });
    }
}

void drawNavPad(Image& img) {
    // Raised oval rubber base around the arrow keys, then the dark gaps.
    auto base = [](float x, float y) { return sdEllipse(x, y, kPadX, kPadY, kPadA + 9.0f, kPadB + 8.0f); };
    dropShadow(img, around(kPadX, kPadY, kPadA + 9, kPadB + 8), base, 1.0f, 2.5f, 5.0f, 0.5f);
    paint(img, around(kPadX, kPadY, kPadA + 9, kPadB + 8), base, [&](float x, float y, float d, Col) {
        float nx, ny;
        normalOf(base, x, y, nx, ny);
        const float lit = nx * kLightX + ny * kLightY;
        const float edge = 1.0f - smoothstep(0.0f, 4.0f, -d);
        Col c = lift(rgb(46, 47, 51), 0.015f * (kPadY - y) / kPadB);
        return lift(c, edge * lit * 0.12f);
    });
    auto well = [](float x, float y) { return sdEllipse(x, y, kPadX, kPadY, kPadA + 2.5f, kPadB + 2.5f); };
    paintRecess(img, around(kPadX, kPadY, kPadA + 3, kPadB + 3), well, rgb(20, 20, 23), 3.0f, 0.04f);
}

void drawPowerExitWells(Image& img) {
    for (int k : {kPower, kExit}) {
        const KeyDef& d = kKeys[std::size_t(k)];
        const float cx = d.cx - 0.5f, cy = d.cy - 0.5f;
        auto well = [=](float x, float y) { return sdRoundRect(x, y, cx, cy, 28.5f, 27.5f, 15.0f); };
        paintRecess(img, around(cx, cy, 29, 28), well, rgb(24, 25, 28), 2.5f, 0.06f);
    }
    // Charge indicator between the two keys.
    const float lx = kMidX, ly = 588.0f;
    paint(
        img, around(lx, ly, 5, 5), [=](float x, float y) { return sdCircle(x, y, lx, ly, 4.5f); },
        [](float, float, float, Col) { return rgb(18, 18, 20); });
    paint(
        img, around(lx, ly, 4, 4), [=](float x, float y) { return sdCircle(x, y, lx, ly, 3.2f); },
        [=](float x, float y, float, Col) {
            const float glint =
                std::exp(-((x - lx + 1.2f) * (x - lx + 1.2f) + (y - ly + 1.2f) * (y - ly + 1.2f)) * 0.6f);
            return rgb(40, 86, 52) + Col{0.35f, 0.4f, 0.35f} * glint;
        });
    drawText(img, TextMask("CHG", 1.0f, lx, 600.5f), rgb(120, 124, 130));
}

void drawLowerPanel(Image& img) {
    // Loudspeaker slots.
    for (int i = 0; i < 5; ++i) {
        const float sy = 668.0f + i * 9.0f;
        const float hw = 44.0f - std::fabs(i - 2.0f) * 7.0f;
        auto slot = [=](float x, float y) { return sdRoundRect(x, y, kMidX, sy, hw, 2.0f, 2.0f); };
        paint(img, around(kMidX, sy, hw, 3), slot,
              [=](float, float y, float, Col) { return lift(rgb(14, 14, 16), y > sy + 0.8f ? 0.05f : 0.0f); });
    }
    // Lip of light below each slot.
    for (int i = 0; i < 5; ++i) {
        const float sy = 668.0f + i * 9.0f;
        const float hw = 44.0f - std::fabs(i - 2.0f) * 7.0f;
        for (int x = int(kMidX - hw + 2); x <= int(kMidX + hw - 1); ++x) {
            Col& p = img.at(x, int(sy + 3.0f));
            p = lift(p, 0.035f);
        }
    }
    drawText(img, TextMask("75 OHM   5-1000 MHZ", 1.0f, kMidX, 742.5f), rgb(110, 114, 120));
    drawText(img, TextMask("RF IN", 1.0f, 262.0f, 51.5f), rgb(130, 134, 140));
}

Image renderSkin(const Legends& legends, int pressedKey) {
    Image img(kSkinW, kSkinH, kBackdrop);
    drawBackdrop(img);
    drawBody(img);
    for (float sx : {44.0f, 353.0f})
        for (float sy : {58.0f, 774.0f}) drawScrew(img, sx, sy);
    drawBrandPlate(img);
    drawDisplayBezel(img);
    drawSoftkeyWell(img);
    drawNavPad(img);
    drawPowerExitWells(img);
    drawLowerPanel(img);
    for (int k = 0; k < 11; ++k) keyShadow(img, k);
    for (int k = 0; k < 11; ++k) drawKey(img, legends, k, k == pressedKey);
    return img;
}

// ---------------------------------------------------------------------------
// File output

std::uint8_t toByte(float v) { return std::uint8_t(std::lround(clamp01(v) * 255.0f)); }

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffffu);
    put16(out, v >> 16);
}

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) {
        std::fprintf(stderr, "mkskin: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// 24-bit uncompressed BMP of the rectangle (x0, y0, w, h) of img.
std::vector<std::uint8_t> encodeBmp(const Image& img, int x0, int y0, int w, int h) {
    const int stride = (w * 3 + 3) & ~3;
    const std::uint32_t dataSize = std::uint32_t(stride) * std::uint32_t(h);
    std::vector<std::uint8_t> out;
    out.reserve(54 + dataSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + dataSize);  // file size
    put32(out, 0);              // reserved
    put32(out, 54);             // offset of the pixel data
    put32(out, 40);             // BITMAPINFOHEADER
    put32(out, std::uint32_t(w));
    put32(out, std::uint32_t(h));  // positive: rows stored bottom-up
    put16(out, 1);                 // planes
    put16(out, 24);                // bits per pixel
    put32(out, 0);                 // BI_RGB
    put32(out, dataSize);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int row = h - 1; row >= 0; --row) {
        for (int x = 0; x < w; ++x) {
            const Col& c = img.at(x0 + x, y0 + row);
            out.push_back(toByte(c.b));
            out.push_back(toByte(c.g));
            out.push_back(toByte(c.r));
        }
        for (int p = w * 3; p < stride; ++p) out.push_back(0);
    }
    return out;
}

// The hand cursor: a white hand with a black outline, index finger up.
// Returns BGRA pixels, top row first, and the hot spot.
struct Cursor {
    std::array<std::uint8_t, 32 * 32 * 4> bgra{};
    int hotX = 0, hotY = 0;
};

Cursor drawCursor() {
    // Shapes in cursor pixels, sampled at pixel centres (i + 0.5, j + 0.5).
    struct Part {
        float ax, ay, bx, by, r;
    };
    const Part fingers[] = {
        {11.5f, 4.0f, 11.5f, 16.0f, 2.9f},   // index finger
        {16.6f, 13.6f, 16.6f, 18.0f, 2.7f},  // curled middle finger
        {21.3f, 14.6f, 21.3f, 18.5f, 2.6f},  // ring finger
        {25.6f, 16.2f, 25.6f, 20.0f, 2.4f},  // little finger
        {8.8f, 22.5f, 4.4f, 17.4f, 2.6f},    // thumb
    };
    auto part = [&](int i, float x, float y) {
        const Part& p = fingers[i];
        return sdSegment(x, y, p.ax, p.ay, p.bx, p.by) - p.r;
    };
    auto palm = [](float x, float y) { return sdRoundRect(x, y, 17.4f, 22.0f, 10.0f, 6.8f, 4.5f); };
    auto hand = [&](float x, float y) {
        float d = palm(x, y);
        for (int i = 0; i < 5; ++i) d = std::min(d, part(i, x, y));
        return d;
    };
    constexpr float kOutline = 1.25f;
    Cursor cur;
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i) {
            const float x = i + 0.5f, y = j + 0.5f;
            const float d = hand(x, y);
            const float alpha = cover(d);
            // White inside the outline; finger creases drawn as thin lines
            // where a finger's edge runs through the inside of the hand.
            float white = cover(d + kOutline);
            for (int f = 1; f < 4; ++f) {
                const float e = std::fabs(part(f, x, y));
                if (y < 21.5f && x > 13.5f) white = std::min(white, smoothstep(0.25f, 0.9f, e));
            }
            {
                const float e = std::fabs(part(0, x, y));
                if (y > 12.0f && y < 20.0f) white = std::min(white, smoothstep(0.25f, 0.9f, e));
            }
            const std::uint8_t v = toByte(white);
            std::uint8_t* p = &cur.bgra[std::size_t(j * 32 + i) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = toByte(alpha);
        }
    // Hot spot: the topmost solid pixel of the index finger.
    cur.hotX = int(fingers[0].ax);
    for (int j = 0; j < 32; ++j)
        if (cur.bgra[std::size_t(j * 32 + cur.hotX) * 4 + 3] >= 128) {
            cur.hotY = j;
            break;
        }
    return cur;
}

std::vector<std::uint8_t> encodeCur(const Cursor& cur) {
    constexpr std::uint32_t kXorSize = 32 * 32 * 4, kAndSize = 32 * 4;
    constexpr std::uint32_t kImageSize = 40 + kXorSize + kAndSize;
    std::vector<std::uint8_t> out;
    // ICONDIR
    put16(out, 0);
    put16(out, 2);  // cursor
    put16(out, 1);  // one image
    // ICONDIRENTRY
    out.push_back(32);
    out.push_back(32);
    out.push_back(0);  // no palette
    out.push_back(0);
    put16(out, std::uint32_t(cur.hotX));
    put16(out, std::uint32_t(cur.hotY));
    put32(out, kImageSize);
    put32(out, 6 + 16);
    // BITMAPINFOHEADER; the height counts the XOR and AND bitmaps.
    put32(out, 40);
    put32(out, 32);
    put32(out, 64);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, kXorSize + kAndSize);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int row = 31; row >= 0; --row)
        for (int i = 0; i < 32; ++i)
            for (int c = 0; c < 4; ++c) out.push_back(cur.bgra[std::size_t(row * 32 + i) * 4 + c]);
    // AND mask: 1 = transparent.
    for (int row = 31; row >= 0; --row)
        for (int byte = 0; byte < 4; ++byte) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int i = byte * 8 + bit;
                if (cur.bgra[std::size_t(row * 32 + i) * 4 + 3] == 0) bits |= std::uint8_t(0x80 >> bit);
            }
            out.push_back(bits);
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkskin OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    const Legends legends;
    const Image skin = renderSkin(legends, -1);
    bool ok = writeFile(dir / "TavrixPlus.bmp", encodeBmp(skin, 0, 0, kSkinW, kSkinH));
    for (int k = 0; k < 11; ++k) {
        const KeyDef& d = kKeys[std::size_t(k)];
        const int x0 = d.cx - d.w, y0 = d.cy - d.h;
        const Image pressed = renderSkin(legends, k);
        ok &= writeFile(dir / d.pressedFile, encodeBmp(pressed, x0, y0, 2 * d.w, 2 * d.h));
        ok &= writeFile(dir / d.releasedFile, encodeBmp(skin, x0, y0, 2 * d.w, 2 * d.h));
    }
    ok &= writeFile(dir / "harrow.cur", encodeCur(drawCursor()));
    return ok ? 0 : 1;
}
