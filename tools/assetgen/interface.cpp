// Interface art: buttons, panels, the power meter, the spin control, round icons, the
// sound images, hints and particles, the title banner, and the pictures of the guide
// types and control schemes shown on the settings and set-up screens.
#include <string>

#include "tools/assetgen/assets.h"

namespace assetgen {
namespace {

// Builds small pictures by layering signed-distance shapes on an image, and queues each one as a
// path with a drawing function to be called later. A drawing function makes its own Image and
// hands fillShape a shape, a colour as a function of pixel position and, for soft shadows, an edge
// softness. Layers go on back to front, so the order of the calls decides what covers what. Glyph
// functions return only distances, which icon turns into finished discs. addInterfacePictures is
// the one entry point, and the fonts it is given must outlive the queued title job.
auto flat(Color c) {
  return [c](Vec2) { return c; };
}
// Vertical gradient between two colours over [y0, y1].
auto vgrad(Color top, Color bottom, float y0, float y1) {
  return [=](Vec2 p) { return mix(top, bottom, clamp01((p.y - y0) / (y1 - y0))); };
}

const Color kWhite = hex(0xFFFFFF);
const Color kDark = hex(0x0E1A14);
const Color kGold = hex(0xE8B84A);

// ---- Buttons and panels ------------------------------------------------------------

// A glossy rounded button; meant for nine-slice scaling with 40-pixel borders.
Image button(Color top, Color bottom) {
  // The body spans x 6 to 250 and y 8 to 88, which leaves room for the shadow. With a corner
  // radius of 30 the curves end at x 36 and y 38, inside the 40-pixel nine-slice border; a larger
  // radius or margin would let the curves be stretched.
  Image img(256, 96);
  Vec2 c{128, 48}, half{122, 40};
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::box(p, c + Vec2{0, 4}, half, 30);
      },
      flat(withAlpha(hex(0), 0.45f)), 8.0f);
  // The darker full-size box stays visible as a 3-pixel rim, because the next box is inset by 3 on
  // all sides. Its radius drops from 30 to 27 by the same amount, so the rim keeps an even width
  // round the corners.
  fillShape(
      img, [&](Vec2 p) { return sdf::box(p, c, half, 30); }, flat(shade(bottom, 0.6f)));
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::box(p, c, half - Vec2{3, 3}, 27);
      },
      vgrad(top, bottom, 8, 88));
  // The gloss on the upper half.
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::box(p, c - Vec2{0, 18}, {112, 16}, 16);
      },
      vgrad(withAlpha(kWhite, 0.38f), withAlpha(kWhite, 0.04f), 14, 46));
  return img;
}

// A dark translucent panel with a light border; nine-slice with 48-pixel borders.
Image panel(Color fillTop, Color fillBottom, Color border) {
  // The box spans 10 to 246 with radius 34, so its corners end 44 pixels in, under the 48-pixel
  // slice border. The border line below is inset by 4 with radius 30, which also ends at 44.
  Image img(256, 256);
  Vec2 c{128, 128}, half{118, 118};
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::box(p, c + Vec2{0, 5}, half, 34);
      },
      flat(withAlpha(hex(0), 0.4f)), 12.0f);
  fillShape(
      img, [&](Vec2 p) { return sdf::box(p, c, half, 34); }, vgrad(fillTop, fillBottom, 10, 246));
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::ring(sdf::box(p, c, half - Vec2{4, 4}, 30), 3.0f);
      },
      flat(border));
  return img;
}

// Taking 1.5 off the polygon's distance grows the triangle by that much and rounds its points. The
// corners stay 4 pixels from the image edge to leave room for this.
Image tabArrow() {
  Image img(64, 40);
  std::vector<Vec2> tri{{32, 4}, {60, 36}, {4, 36}};
  fillShape(
      img, [&](Vec2 p) { return sdf::polygon(p, tri) - 1.5f; }, vgrad(kWhite, hex(0xC8D6CE), 4, 36));
  return img;
}

// ---- Power meter -------------------------------------------------------------------

Image powerMeterBack() {
  // Same size as powerMeterFill's image, so the two line up when laid over each other. The back is
  // 40 pixels to each side of x 48 and the fill 32, which leaves an 8-pixel margin round the fill
  // at the sides.
  Image img(96, 512);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {48, 256}, {40, 248}, 36);
      },
      flat(withAlpha(hex(0x000000), 0.55f)));
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::ring(sdf::box(p, {48, 256}, {38, 246}, 34), 3.0f);
      },
      flat(withAlpha(kWhite, 0.8f)));
  // Nine marks split the 460-pixel scale into tenths, counted from the bottom at y 486: i = 1
  // gives y 440, i = 5 the middle at 256, and i = 9 gives 72. The two ends get no mark. Only i = 5
  // passes the i % 5 test, so only the middle mark is the longer one.
  for (int i = 1; i < 10; ++i) {
    float y = 256 + 230 - 460 * i / 10.0f;
    float w = i % 5 == 0 ? 20 : 12;
    fillShape(
        img,
        [&](Vec2 p) {
          return sdf::segment(p, {48 - w, y}, {48 + w, y}, 1.2f);
        },
        flat(withAlpha(kWhite, 0.35f)));
  }
  return img;
}

// The fill, green at the bottom through yellow to red at the top; the meter shows a
// part of it from the bottom.
Image powerMeterFill() {
  Image img(96, 512);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {48, 256}, {32, 240}, 28);
      },
      [](Vec2 p) {
        // The fill box runs from y 496 up to 16, so t is 0 at the bottom and 1 at the top. If the
        // box changes, 496 and 480 must follow.
        float t = clamp01((496 - p.y) / 480);
        // Both halves give the same yellow where they meet at t = 0.5, so there is no visible
        // step.
        Color c = t < 0.5f ? mix(hex(0x2ECC40), hex(0xFFDC00), t * 2) : mix(hex(0xFFDC00), hex(0xFF3B1F), t * 2 - 1);
        // A bell-shaped streak down the left of the centre: 0.25 at x 38, falling to about 0.09 at
        // 12 pixels to either side.
        float gloss = std::exp(-std::pow((p.x - 38) / 12, 2.0f)) * 0.25f;
        return add(c, gloss);
      });
  return img;
}

// ---- Spin control ------------------------------------------------------------------

Image spinBall() {
  Image img(256, 256);
  Vec2 c{128, 128};
  float r = 118;
  fillShape(
      img, [&](Vec2 p) { return sdf::circle(p, c, r); },
      [&](Vec2 p) {
        // The pixel's offset in ball radii serves as the x and y of the surface normal of a sphere
        // seen from the front.
        float nx = (p.x - c.x) / r, ny = (p.y - c.y) / r;
        // Pixels on the softened rim can lie just outside the radius, where the term under the
        // root goes negative; the max keeps the result from becoming NaN.
        float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        // The light comes from the upper left and towards the viewer, y being down the screen. At
        // the middle of the ball nz is 1, so diff is 0.77 and the shade about 0.96.
        float diff = std::max(0.0f, -0.4f * nx - 0.5f * ny + 0.77f * nz);
        // The highlight direction lies about halfway between the light and the viewer, and the
        // 40th power keeps the spot small.
        float glint = std::pow(std::max(0.0f, -0.2f * nx - 0.26f * ny + 0.94f * nz), 40.0f) * 0.5f;
        return add(shade(hex(0xF7F3E8), 0.68f + 0.36f * diff), glint);
      });
  // Cross hairs and rings to read the strike point against.
  fillShape(
      img,
      [&](Vec2 p) {
        // The cross stops 10 pixels short of the ball's edge, and the ring lies at half the
        // radius. All three are joined into one shape before painting, so the translucent colour
        // is laid down once and crossings come out no darker.
        float d = std::min(sdf::segment(p, {c.x - r + 10, c.y}, {c.x + r - 10, c.y}, 1.2f),
                           sdf::segment(p, {c.x, c.y - r + 10}, {c.x, c.y + r - 10}, 1.2f));
        d = std::min(d, sdf::ring(sdf::circle(p, c, r * 0.5f), 1.6f));
        return d;
      },
      flat(withAlpha(hex(0x4A4A4A), 0.45f)));
  // Painted last and centred 1.5 pixels inside the ball's radius, so the rim covers the ends of
  // the shading.
  fillShape(
      img, [&](Vec2 p) { return sdf::ring(sdf::circle(p, c, r - 1.5f), 3.0f); }, flat(hex(0x9A9A90)));
  return img;
}

Image spinThumb() {
  Image img(64, 64);
  Vec2 c{32, 32};
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::circle(p, c + Vec2{1, 2}, 22);
      },
      flat(withAlpha(hex(0), 0.45f)), 6.0f);
  // The white disc of radius 22 shows as a 4-pixel rim round the red one of radius 18.
  fillShape(
      img, [&](Vec2 p) { return sdf::circle(p, c, 22); }, flat(kWhite));
  fillShape(
      img, [&](Vec2 p) { return sdf::circle(p, c, 18); },
      [&](Vec2 p) {
        // Adding (6, 6) moves the brightest point to (26, 26), up and left of the centre. The far
        // edge of the red disc is about 26.5 pixels from there, so the darkest colour is just
        // reached at the lower right.
        return mix(hex(0xFF5A4A), hex(0xB3140C), clamp01(length(p - c + Vec2{6, 6}) / 26));
      });
  return img;
}

// ---- Icons -------------------------------------------------------------------------

// A round icon: a dark green disc with a light rim and a white glyph given by its
// signed distance around the centre (64, 64).
template <class Glyph>
Image icon(Glyph glyph, Color disc = hex(0x1F6B47)) {
  // Glyphs share this picture's 128-pixel coordinates and are not clipped to the disc, so a new
  // one has to keep within the 54-pixel radius itself.
  Image img(128, 128);
  Vec2 c{64, 64};
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::circle(p, c + Vec2{0, 3}, 58);
      },
      flat(withAlpha(hex(0), 0.45f)), 8.0f);
  fillShape(
      img, [&](Vec2 p) { return sdf::circle(p, c, 58); }, flat(hex(0xE9F2EC)));
  // The gradient limits 10 and 118 are the top and bottom of the 54-pixel disc, so its whole
  // colour range is used.
  fillShape(
      img, [&](Vec2 p) { return sdf::circle(p, c, 54); }, vgrad(add(disc, 0.12f), shade(disc, 0.65f), 10, 118));
  // The gloss fades to nothing at y 46, while the ellipse reaches down to 58, so its lower edge
  // never shows as a line.
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::ellipse(p, c - Vec2{0, 26}, {40, 20});
      },
      vgrad(withAlpha(kWhite, 0.25f), withAlpha(kWhite, 0.0f), 6, 46));
  fillShape(
      img,
      [&](Vec2 p) {
        return glyph(p - Vec2{0, -2});
      },
      flat(withAlpha(hex(0), 0.35f)), 3.0f);
  fillShape(img, glyph, flat(kWhite));
  return img;
}

// The smaller of two distances joins two shapes. The bars cover x 42 to 58 and 70 to 86, evenly
// placed about the centre at 64.
float glyphPause(Vec2 p) { return std::min(sdf::box(p, {50, 64}, {8, 24}, 3), sdf::box(p, {78, 64}, {8, 24}, 3)); }
// The corners average to x 63.3, so the triangle looks centred although its outline reaches
// further right than left. Taking off 3 rounds the points.
float glyphPlay(Vec2 p) { return sdf::polygon(p, {{50, 36}, {90, 64}, {50, 92}}) - 3; }
// The shaft starts at x 46, inside the arrow head that ends at 58, so the two join without a gap.
float glyphBack(Vec2 p) {
  return std::min(sdf::segment(p, {46, 64}, {88, 64}, 6), sdf::polygon(p, {{30, 64}, {58, 40}, {58, 88}}) - 2);
}
float glyphCamera(Vec2 p) {
  float body = sdf::box(p, {64, 70}, {32, 22}, 6);
  float bump = sdf::box(p, {64, 46}, {12, 6}, 3);
  float lens = sdf::circle(p, {64, 70}, 13);
  // The order matters: the lens hole is cut from body and bump first, and the inner dot is added
  // afterwards. Added before the cut, the dot would vanish with the hole. A ring 6 pixels wide
  // stays open between the radii 7 and 13.
  return sdf::unite(sdf::cut(sdf::unite(body, bump), lens), sdf::circle(p, {64, 70}, 7));
}
// The dot stands 8 pixels right of and below the centre, showing a strike point away from the
// middle of the ball.
float glyphSpin(Vec2 p) { return sdf::unite(sdf::ring(sdf::circle(p, {64, 64}, 28), 6), sdf::circle(p, {72, 72}, 7)); }
float glyphPlaceCue(Vec2 p) {
  float d = sdf::circle(p, {64, 64}, 13);
  for (int i = 0; i < 4; ++i) {
    // The pixel is turned about the centre, not the arrow, so one arrow head given at the top
    // serves for all four sides.
    Vec2 q = rotate(p - Vec2{64, 64}, -i * kPi / 2) + Vec2{64, 64};
    d = std::min(d, sdf::polygon(q, {{64, 24}, {76, 38}, {52, 38}}) - 1);
  }
  return d;
}
float glyphSettings(Vec2 p) {
  Vec2 q = p - Vec2{64, 64};
  float a = std::atan2(q.y, q.x);
  // The cosine is scaled up and clamped, which turns the wave into flat-topped teeth with short
  // flanks: above 1/6 it gives a full tooth, below -1/6 a gap. The radius thus runs from 26 in the
  // gaps to 34 on the teeth.
  float teeth = clamp01(std::cos(8 * a) * 3.0f + 0.5f);  // eight teeth
  float d = length(q) - (26 + 8 * teeth);
  // Where the radius changes with the angle, d grows faster than the true distance, so it is
  // scaled down to keep the edge from looking harsh on the flanks. The scaling leaves the outline
  // itself, where d is 0, in place.
  return sdf::cut(d * 0.8f, sdf::circle(p, {64, 64}, 11));
}
float glyphStats(Vec2 p) {
  // The base line's top is at y 89 and all three bars end at y 90, so they overlap it by a pixel.
  // A bar's centre and half height must go on adding up to 90: 76 + 14, 64 + 26, 70 + 20.
  float d = sdf::box(p, {64, 92}, {30, 3}, 1.5f);
  d = std::min(d, sdf::box(p, {44, 76}, {7, 14}, 2));
  d = std::min(d, sdf::box(p, {64, 64}, {7, 26}, 2));
  d = std::min(d, sdf::box(p, {84, 70}, {7, 20}, 2));
  return d;
}
float glyphRules(Vec2 p) {
  float page = sdf::box(p, {64, 64}, {24, 32}, 4);
  float lines = 1e9f;
  // Text lines at y 48, 59, 70 and 81 are gathered into one shape, starting from a huge distance
  // that any real one replaces. Cutting them out of the page lets the disc show through.
  for (int i = 0; i < 4; ++i) lines = std::min(lines, sdf::box(p, {64, 48.0f + 11 * i}, {15, 2.2f}, 1));
  return sdf::cut(page, lines);
}
// A circular arrow running clockwise, open at the top right; its head at the top points
// on round the circle.
float glyphPlayAgain(Vec2 p) {
  Vec2 q = p - Vec2{64, 64};
  float a = std::atan2(q.y, q.x);  // screen y down: -pi/2 is straight up, growing clockwise
  // In the gap, one radian clockwise from straight up, a huge distance stands for "far outside",
  // so nothing is drawn there. Elsewhere the arc follows the circle of radius 26.
  float arc = (a > -kPi / 2 && a < -kPi / 2 + 1.0f) ? 1e9f : sdf::ring(length(q) - 26, 8);
  // The head is centred on y 38, which is 64 - 26, the top of the circle. Its base at x 58 lies
  // left of the arc's end at x 64, so it hides the blunt end.
  float head = sdf::polygon(p, {{58, 22}, {80, 38}, {58, 54}}) - 1;
  return std::min(arc, head);
}
float glyphHome(Vec2 p) {
  float roof = sdf::polygon(p, {{64, 30}, {98, 62}, {30, 62}}) - 1.5f;
  float walls = sdf::box(p, {64, 76}, {24, 18}, 2);
  // The door reaches y 95, one pixel below the walls' end at 94, so the cut leaves it open at the
  // bottom with no sill.
  float door = sdf::box(p, {64, 84}, {7, 11}, 1.5f);
  return sdf::cut(sdf::unite(roof, walls), door);
}
// Shared by the sound-on and sound-off glyphs. It ends near x 63, and both place their own marks
// to the right of that.
float speaker(Vec2 p) { return sdf::polygon(p, {{30, 54}, {44, 54}, {62, 38}, {62, 90}, {44, 74}, {30, 74}}) - 1.5f; }
float glyphSoundOn(Vec2 p) {
  float d = speaker(p);
  for (float r : {14.0f, 26.0f}) {
    float arc = sdf::ring(sdf::circle(p, {64, 64}, r), 5);
    // Only the part of each ring inside a wedge opening to the right is kept: a point 10 pixels
    // right of the centre passes if it is less than 11 above or below it, some 48 degrees each
    // way.
    d = std::min(d, sdf::meet(arc, std::abs(p.y - 64) - (p.x - 64) * 1.1f));
  }
  return sdf::unite(d, 1e9f);
}
float glyphSoundOff(Vec2 p) {
  float x = std::min(sdf::segment(p, {72, 50}, {96, 78}, 4), sdf::segment(p, {72, 78}, {96, 50}, 4));
  return std::min(speaker(p), x);
}

// ---- Hints, particles, badges ------------------------------------------------------

// A pointing hand: palm, folded fingers, thumb and the index finger up.
float handShape(Vec2 p) {
  float d = sdf::box(p, {64, 84}, {22, 20}, 10);
  // The index finger. Its tip comes out near (52, 16), the point controlHitWithCue uses to rest
  // the hand on the cue, so moving the finger means changing that point too.
  d = std::min(d, sdf::segment(p, {52, 70}, {52, 24}, 8.5f));
  // Three short folded fingers 10 pixels apart, starting at x 61, 71 and 81, each leaning 2 pixels
  // to the right on its way down.
  for (int i = 0; i < 3; ++i) d = std::min(d, sdf::segment(p, {61.0f + 10 * i, 68}, {63.0f + 10 * i, 76}, 7.5f));
  d = std::min(d, sdf::segment(p, {44, 86}, {30, 66}, 8));
  d = std::min(d, sdf::box(p, {64, 108}, {17, 10}, 4));  // wrist
  return d;
}

Image hand() {
  Image img(128, 128);
  fillShape(
      img,
      [](Vec2 p) {
        return handShape(p - Vec2{2, 3}) - 3;
      },
      flat(withAlpha(hex(0), 0.35f)), 6.0f);
  // The shape grown by 3 goes under the plain one, which leaves a 3-pixel dark outline. The shadow
  // uses the grown shape too, so it matches the outline.
  fillShape(
      img, [](Vec2 p) { return handShape(p) - 3; }, flat(hex(0x3A2A20)));
  fillShape(img, handShape, vgrad(hex(0xFFE2CC), hex(0xE8B898), 20, 118));
  return img;
}

Image star() {
  Image img(64, 64);
  Vec2 c{32, 32};
  fillAll(img, [&](Vec2 p) {
    // The glow reaches zero 32 pixels from the centre, just at the image's sides, so no square
    // edge shows. In the corners r exceeds 1, and clamp01 keeps the fractional power from getting
    // a negative base, which would give NaN.
    float r = length(p - c) / 32;
    return withAlpha(hex(0xFFF4C0), 0.6f * std::pow(clamp01(1 - r), 2.2f));
  });
  auto pts = sdf::starPoints(c, 30, 6, 4);
  fillShape(
      img, [&](Vec2 p) { return sdf::polygon(p, pts); },
      [&](Vec2 p) { return mix(kWhite, hex(0xFFD24A), clamp01(length(p - c) / 28)); });
  return img;
}

// The marker round the cue ball while it is in hand: a ring with four arrows outward.
Image ballInHandRing() {
  Image img(256, 256);
  Vec2 c{128, 128};
  fillShape(
      img, [&](Vec2 p) { return sdf::circle(p, c, 92); }, flat(withAlpha(kWhite, 0.12f)));
  fillShape(
      img, [&](Vec2 p) { return sdf::ring(sdf::circle(p, c, 92), 8); }, flat(withAlpha(kWhite, 0.92f)));
  fillShape(
      img,
      [&](Vec2 p) {
        float d = 1e9f;
        for (int i = 0; i < 4; ++i) {
          // As in glyphPlaceCue, the pixel is turned by quarter turns so that the top arrow serves
          // for all four. The arrow runs from 102 to 124 pixels out, between the ring and the
          // image edge at 128.
          Vec2 q = rotate(p - c, -i * kPi / 2) + c;
          d = std::min(d, sdf::polygon(q, {{128, 4}, {148, 26}, {108, 26}}) - 1);
        }
        return d;
      },
      flat(withAlpha(kWhite, 0.92f)));
  return img;
}

Image winnerBadge() {
  Image img(256, 256);
  Vec2 c{128, 104};
  // Ribbons first, behind the medal.
  for (float side : {-1.0f, 1.0f}) {
    // The side factor mirrors the ribbon about x 128. The top edge at y 120 is hidden by the
    // medal, whose disc reaches down to 196, and the fourth point at y 226 makes the notch in the
    // tail.
    std::vector<Vec2> ribbon{{128 + side * 20, 120},
                             {128 + side * 62, 120},
                             {128 + side * 78, 246},
                             {128 + side * 52, 226},
                             {128 + side * 36, 250}};
    fillShape(
        img, [&](Vec2 p) { return sdf::polygon(p, ribbon); }, vgrad(hex(0xD8323A), hex(0x8E141B), 120, 250));
  }
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::circle(p, c + Vec2{0, 4}, 92);
      },
      flat(withAlpha(hex(0), 0.4f)), 10.0f);
  // The rim runs from light at the top to dark below, with a slight tilt to the right from the x
  // term.
  fillShape(
      img, [&](Vec2 p) { return sdf::circle(p, c, 92); },
      [&](Vec2 p) { return mix(hex(0xFFE9A0), hex(0xB07A18), clamp01((p.y - 20) / 180 + (p.x - 128) / 400)); });
  // The inner disc is shaded the other way, dark at the top and light at the bottom, so it reads
  // as sunk into the 18-pixel rim.
  fillShape(
      img, [&](Vec2 p) { return sdf::circle(p, c, 74); },
      [&](Vec2 p) { return mix(hex(0xD09A2A), hex(0xFFE08A), clamp01((p.y - 40) / 130)); });
  auto pts = sdf::starPoints(c, 54, 22, 5);
  fillShape(
      img, [&](Vec2 p) { return sdf::polygon(p, pts); },
      [&](Vec2 p) { return mix(hex(0xFFF6D0), hex(0xF0C040), clamp01((p.y - 50) / 100)); });
  return img;
}

// A plain soft disc for touch feedback and tinted dots.
Image softCircle() {
  Image img(128, 128);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::circle(p, {64, 64}, 56);
      },
      [](Vec2 p) {
        // White fading from full opacity in the middle to half at radius 56; the softness passed
        // to fillShape then blurs the edge itself.
        return withAlpha(kWhite, 1.0f - 0.5f * clamp01(length(p - Vec2{64, 64}) / 56));
      },
      6.0f);
  return img;
}

Image toggle(bool on) {
  Image img(128, 64);
  Color track = on ? hex(0x2ECC71) : hex(0x5A6360);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {64, 32}, {58, 26}, 26);
      },
      vgrad(shade(track, 0.75f), track, 6, 58));
  // The knob stands 26 pixels to either side of the centre, leaving 11 pixels of track beyond it
  // at each end. Both states share the same track, so swapping the images moves only the knob and
  // changes the colour.
  float x = on ? 90 : 38;
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::circle(p, {x, 34}, 21);
      },
      flat(withAlpha(hex(0), 0.4f)), 5.0f);
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::circle(p, {x, 32}, 21);
      },
      vgrad(kWhite, hex(0xD8DEDA), 11, 53));
  return img;
}

Image sliderTrack() {
  // The same image size as sliderFill, whose bar is 2 pixels smaller on each side, so laid over
  // this one it leaves the groove's edge visible.
  Image img(256, 32);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {128, 16}, {122, 7}, 7);
      },
      vgrad(hex(0x0C1410), hex(0x2A3A32), 9, 23));
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::ring(sdf::box(p, {128, 16}, {122, 7}, 7), 1.5f);
      },
      flat(withAlpha(kWhite, 0.5f)));
  return img;
}

// The filled part of a slider or the loading bar, drawn over the track.
Image sliderFill() {
  Image img(256, 32);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {128, 16}, {120, 5}, 5);
      },
      vgrad(hex(0x7CE3A4), hex(0x1F9A52), 11, 21));
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {128, 13.5f}, {114, 1.5f}, 1.5f);
      },
      flat(withAlpha(kWhite, 0.35f)));
  return img;
}

Image sliderKnob() {
  Image img(64, 64);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::circle(p, {32, 34}, 24);
      },
      flat(withAlpha(hex(0), 0.45f)), 6.0f);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::circle(p, {32, 32}, 24);
      },
      vgrad(kWhite, hex(0xB8C4BE), 8, 56));
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::circle(p, {32, 32}, 9);
      },
      flat(hex(0x1F6B47)));
  return img;
}

Image check() {
  Image img(64, 64);
  // Two strokes meeting at (26, 48). Kept as one function so that the shadow, shifted down by 2,
  // and the mark have the same outline.
  auto shape = [](Vec2 p) {
    return std::min(sdf::segment(p, {14, 34}, {26, 48}, 5), sdf::segment(p, {26, 48}, {52, 16}, 5));
  };
  fillShape(
      img,
      [&](Vec2 p) {
        return shape(p - Vec2{0, 2});
      },
      flat(withAlpha(hex(0), 0.4f)), 3.0f);
  fillShape(img, shape, flat(hex(0x49E07A)));
  return img;
}

// The notification banner behind a message: dark glass with gold edges; nine-slice 48.
Image notificationBanner() {
  Image img(512, 128);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {256, 66}, {248, 56}, 28);
      },
      flat(withAlpha(hex(0), 0.45f)), 10.0f);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {256, 64}, {248, 56}, 28);
      },
      vgrad(withAlpha(hex(0x1E3A2C), 0.94f), withAlpha(hex(0x08140E), 0.94f), 8, 120));
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::ring(sdf::box(p, {256, 64}, {244, 52}, 25), 2.5f);
      },
      flat(kGold));
  return img;
}

// A full-screen backdrop for the loading screen and menus: cloth lit by a lamp from
// above, falling off to dark green at the edges, with the cloth's grain.
Image background() {
  Image img(1024, 512);
  fillAll(img, [](Vec2 p) {
    // The offset is divided by different widths, which makes the pool of light an ellipse wider
    // than it is high, centred a little above the middle.
    Vec2 d{(p.x - 512) / 620, (p.y - 230) / 330};
    // Full light at the centre falls to 0.22 at a scaled distance of 1.25, so the edges stay dark
    // green and do not go to the darkest colour.
    float light = 1.0f - 0.78f * smoothstep(0.0f, 1.25f, length(d));
    // Taking off 0.5 centres the grain on zero, so it darkens as well as lightens and leaves the
    // average brightness alone.
    float grain = fbm(p.x / 3, p.y / 3, 6900, 2, 1024 / 3) - 0.5f;
    Color c = mix(hex(0x05190D), hex(0x2C8A4C), light);
    return add(shade(c, 1.0f + 0.1f * grain), 0.01f * grain);
  });
  return img;
}

// The game's name on a green plate with a gold edge.
Image titleBanner(const Fonts& fonts) {
  Image img(1024, 256);
  Vec2 c{512, 128};
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::box(p, c + Vec2{0, 8}, {460, 96}, 48);
      },
      flat(withAlpha(hex(0), 0.5f)), 20.0f);
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::box(p, c, {460, 96}, 48);
      },
      [&](Vec2 p) {
        // Builds the gradient and calls it at once for this pixel, so that the noise can be
        // applied to its colour.
        Color felt = vgrad(hex(0x2E9A5A), hex(0x0E4A28), 32, 224)(p);
        return shade(felt, 0.94f + 0.12f * fbm(p.x / 6, p.y / 6, 6500, 3));
      });
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::ring(sdf::box(p, c, {448, 84}, 40), 5);
      },
      vgrad(hex(0xFFE7A0), hex(0xB8862A), 40, 216));
  Mask text = fonts.bold.render("BAIZE", 170, 4);
  float tcx = c.x, tcy = c.y + 2;
  // Dark outline: the ink laid down at offsets round a circle; a soft drop shadow first.
  for (int i = 0; i < 24; ++i) {
    float a = 2 * kPi * i / 24;
    // Each copy is very faint, but where all 24 overlap they build up to about 0.86 opacity (1 -
    // 0.92 to the 24th), while the fringe stays light. That gives the soft edge without a blur.
    drawText(img, text, tcx + 4 + 9 * std::cos(a), tcy + 8 + 9 * std::sin(a), flat(withAlpha(hex(0), 0.08f)));
  }
  for (int i = 0; i < 24; ++i) {
    float a = 2 * kPi * i / 24;
    // Opaque copies 5 pixels out. Neighbouring ones are only about 1.3 pixels apart, so the
    // outline comes out smooth.
    drawText(img, text, tcx + 5 * std::cos(a), tcy + 5 * std::sin(a), flat(hex(0x3A2408)));
  }
  // The text is drawn centred on tcy, so half its height each way gives the span for the gradient
  // of the letters.
  float top = tcy - text.height * 0.5f, bottom = tcy + text.height * 0.5f;
  drawText(img, text, tcx, tcy, [&](Vec2 p) {
    float t = clamp01((p.y - top) / (bottom - top));
    // Unlike in the power meter, the two halves do not meet in one colour: at t = 0.5 the tone
    // drops from light to darker gold, a hard line across the letters like a reflection in
    // polished metal.
    Color g = t < 0.5f ? mix(hex(0xFFF8D8), hex(0xFFD35A), t * 2) : mix(hex(0xF0A830), hex(0xC8761A), t * 2 - 1);
    return g;
  });
  return img;
}

// ---- Guide-type and control-scheme pictures ----------------------------------------

constexpr int kInfoW = 256, kInfoH = 160;

// A small top view of a table: wood frame, cloth, six pockets.
void miniTable(Image& img) {
  // The noise is stretched far more along x (40) than along y (3), so it forms streaks along the
  // table like wood grain.
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {128, 80}, {124, 76}, 14);
      },
      [](Vec2 p) { return shade(hex(0x6A2E1A), 0.85f + 0.3f * fbm(p.x / 40, p.y / 3, 6600, 3)); });
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {128, 80}, {110, 62}, 4);
      },
      [](Vec2 p) {
        float v = 1.0f - 0.25f * clamp01(length(p - Vec2{128, 80}) / 140);
        return shade(hex(0x1E7A3A), v * (0.96f + 0.08f * hashUnit(int(p.x), int(p.y), 6601)));
      });
  // The middle pockets lie 4 pixels further out than the corner ones. guideType aims at the top
  // right pocket, (236, 20), with its own copy of the position, so the two must be changed
  // together.
  for (Vec2 pocket : {Vec2{20, 20}, Vec2{128, 16}, Vec2{236, 20}, Vec2{20, 140}, Vec2{128, 144}, Vec2{236, 140}})
    fillShape(
        img, [&](Vec2 p) { return sdf::circle(p, pocket, 9); }, flat(hex(0x080808)));
}

void miniBall(Image& img, Vec2 c, float r, Color base) {
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::circle(p, c + Vec2{1.5f, 2}, r);
      },
      flat(withAlpha(hex(0), 0.45f)), 4.0f);
  fillShape(
      img, [&](Vec2 p) { return sdf::circle(p, c, r); },
      [&](Vec2 p) {
        // The offset is measured in ball radii, so shading and highlight look alike at any size,
        // from the 8-pixel balls of the guides to the 44-pixel one of the icon.
        Vec2 d = (p - c) * (1.0f / r);
        // The highlight peaks 0.4 radii up and left of the centre and fades quickly, to under half
        // its strength a third of a radius away.
        float glint = std::exp(-length(d + Vec2{0.4f, 0.4f}) * length(d + Vec2{0.4f, 0.4f}) * 8) * 0.6f;
        return add(shade(base, 1.0f - 0.35f * clamp01(length(d - Vec2{-0.3f, -0.3f}))), glint);
      });
}

// Takes dir as a unit vector pointing from the butt to the tip. With any other length the cue
// would not be len long, and the colour bands, which divide by len squared, would shift.
void miniCue(Image& img, Vec2 tip, Vec2 dir, float len) {
  Vec2 butt = tip - dir * len;
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::segment(p + Vec2{-2, -3}, tip, butt, 3.5f);
      },
      flat(withAlpha(hex(0), 0.35f)), 4.0f);
  fillShape(
      img,
      [&](Vec2 p) {
        Vec2 pa = p - tip, ba = butt - tip;
        float h = clamp01(dot(pa, ba) / dot(ba, ba));
        // h is the share of the way from tip (0) to butt (1), so the radius grows from 2 to 4.5
        // pixels and the cue tapers.
        return length(pa - ba * h) - (2.0f + 2.5f * h);
      },
      [&](Vec2 p) {
        float h = clamp01(dot(p - tip, butt - tip) / (len * len));
        // The bands are fractions of the length: on a 110-pixel cue the tip takes 3.3 pixels, the
        // pale ferrule runs to 7.7 and the light shaft to 66, with the dark butt after it.
        if (h < 0.03f) return hex(0x3C6CB0);
        if (h < 0.07f) return hex(0xF3EFE4);
        return h < 0.6f ? hex(0xE3C48F) : hex(0x3A1A10);
      });
}

// The program's icon: a red ball and the cue ball on a square of cloth with a gold edge,
// the cue's tip at the cue ball. Drawn at 256 px; desktops scale it down.
Image appIcon() {
  Image img(256, 256);
  Vec2 c{128, 128};
  fillShape(
      img, [&](Vec2 p) { return sdf::box(p, c + Vec2{0, 6}, {116, 116}, 44); }, flat(withAlpha(hex(0), 0.45f)), 12.0f);
  fillShape(
      img, [&](Vec2 p) { return sdf::box(p, c, {116, 116}, 44); },
      [&](Vec2 p) {
        Color felt = vgrad(hex(0x35A864), hex(0x0C4424), 12, 244)(p);
        return shade(felt, 0.94f + 0.12f * fbm(p.x / 5, p.y / 5, 6700, 3));
      });
  fillShape(
      img, [&](Vec2 p) { return sdf::ring(sdf::box(p, c, {106, 106}, 36), 7); },
      vgrad(hex(0xFFE7A0), hex(0xB8862A), 20, 236));
  // The cue comes in from the bottom-left corner towards the cue ball.
  Vec2 cueBall{92, 164}, dir{0.7071f, -0.7071f};
  // The tip stops 30 pixels from the cue ball's centre, 4 short of its edge at radius 26. The butt
  // lands near (-14, 270), outside the image, so the cue runs out through the corner.
  Vec2 tip = cueBall - dir * 30.0f, butt = tip - dir * 120.0f;
  fillShape(
      img, [&](Vec2 p) { return sdf::segment(p + Vec2{-3, -5}, tip, butt, 7.0f); }, flat(withAlpha(hex(0), 0.35f)),
      6.0f);
  fillShape(
      img,
      [&](Vec2 p) {
        Vec2 pa = p - tip, ba = butt - tip;
        float h = clamp01(dot(pa, ba) / dot(ba, ba));
        // The same taper as in miniCue but thicker, 4.5 to 8.5 pixels, because the icon is shown
        // scaled down.
        return length(pa - ba * h) - (4.5f + 4.0f * h);
      },
      [&](Vec2 p) {
        float h = clamp01(dot(p - tip, butt - tip) / dot(butt - tip, butt - tip));
        if (h < 0.05f) return hex(0x3C6CB0);
        if (h < 0.11f) return hex(0xF3EFE4);
        return h < 0.7f ? hex(0xE3C48F) : hex(0x3A1A10);
      });
  miniBall(img, {160, 96}, 44, hex(0xD22A22));
  miniBall(img, cueBall, 26, hex(0xF6F2E6));
  return img;
}

Image guideType(int type) {
  Image img(kInfoW, kInfoH);
  miniTable(img);
  const float r = 8;
  Vec2 pocket{236, 20}, object{178, 58}, cueBall{70, 112};
  // Points from the object ball to the pocket; made unit length, about (0.84, -0.55), so that the
  // steps below are in pixels.
  Vec2 toPocket = pocket - object;
  toPocket = toPocket * (1.0f / length(toPocket));
  // At contact the two centres are two radii apart, with the cue ball on the far side from the
  // pocket. This puts it near (164.6, 66.8).
  Vec2 ghost = object - toPocket * (2 * r);
  // The cue ball must travel to that contact point, not to the object ball's centre.
  Vec2 aim = ghost - cueBall;
  aim = aim * (1.0f / length(aim));
  // After the contact the cue ball leaves at a right angle to the object ball's path. There are
  // two such directions, and the test below picks the one that goes on forwards. Here the dot
  // product with aim is about 0.13, so this one stands.
  Vec2 tangent{-toPocket.y, toPocket.x};
  if (dot(tangent, aim) < 0) tangent = tangent * -1.0f;

  Color lineColor = withAlpha(kWhite, 0.9f);
  // The types build on each other: 0 shows only balls and cue, 1 adds the aim line and ring, and 2
  // and 3 add the paths after the contact.
  if (type >= 1) {
    // The aim line to the first contact and the ring where the cue ball will be.
    fillShape(
        img, [&](Vec2 p) { return sdf::segment(p, cueBall + aim * r, ghost - aim * r, 1.4f); }, flat(lineColor));
    fillShape(
        img, [&](Vec2 p) { return sdf::ring(sdf::circle(p, ghost, r), 1.8f); }, flat(lineColor));
  }
  // For type 3 the object ball's line is 57.3 pixels long (69.3 - 12). As it starts 8 pixels out
  // from the ball, it ends 4 short of the pocket's centre, inside the 9-pixel hole.
  if (type >= 2) {
    // Where each ball goes after the contact: short for MEDIUM, long for EASY.
    float objLen = type == 3 ? length(pocket - object) - 12 : 30, cueLen = type == 3 ? 64 : 30;
    fillShape(
        img, [&](Vec2 p) { return sdf::segment(p, object + toPocket * r, object + toPocket * (r + objLen), 1.4f); },
        flat(withAlpha(hex(0xFFE14A), 0.95f)));
    fillShape(
        img, [&](Vec2 p) { return sdf::segment(p, ghost + tangent * r, ghost + tangent * (r + cueLen), 1.2f); },
        flat(withAlpha(hex(0x9FE8FF), 0.95f)));
  }
  miniBall(img, object, r, hex(0xD0211C));
  miniBall(img, {120, 98}, r, hex(0xF2C300));
  miniBall(img, {196, 120}, r, hex(0x1747B5));
  miniBall(img, cueBall, r, hex(0xF7F3E8));
  // The tip stands 3 pixels behind the ball's edge. At a length of 110 the butt falls beyond the
  // left side of the picture, so the cue is cut off there.
  miniCue(img, cueBall - aim * (r + 3), aim, 110);
  return img;
}

Image controlSetPower() {
  Image img(kInfoW, kInfoH);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {128, 80}, {124, 76}, 16);
      },
      vgrad(hex(0x24543C), hex(0x0E2A1C), 4, 156));
  // The slider: a track with a fill and a knob.
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {60, 80}, {14, 60}, 12);
      },
      flat(withAlpha(hex(0), 0.5f)));
  // The fill covers y 62 to 138, the same span as its gradient, and the knob sits at y 62 to hide
  // its top end. Moving the knob means changing all three.
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {60, 100}, {9, 38}, 8);
      },
      [](Vec2 p) { return mix(hex(0xFFDC00), hex(0x2ECC40), clamp01((p.y - 62) / 76)); });
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::ring(sdf::box(p, {60, 80}, {14, 60}, 12), 2);
      },
      flat(withAlpha(kWhite, 0.8f)));
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {60, 62}, {22, 7}, 5);
      },
      vgrad(kWhite, hex(0xB8C4BE), 55, 69));
  // The strike button: a round red button with a ball and an arrow.
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::circle(p, {176, 84}, 44);
      },
      flat(withAlpha(hex(0), 0.45f)), 8.0f);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::circle(p, {176, 80}, 44);
      },
      flat(hex(0xF4F4F0)));
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::circle(p, {176, 80}, 40);
      },
      vgrad(hex(0xFF6A4A), hex(0xA8140C), 40, 120));
  fillShape(
      img,
      [](Vec2 p) {
        return std::min(sdf::segment(p, {152, 80}, {184, 80}, 4),
                        sdf::polygon(p, {{182, 68}, {198, 80}, {182, 92}}) - 1);
      },
      flat(kWhite));
  // Drawn over the arrow's tail, so the line seems to start from the ball.
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::circle(p, {148, 80}, 7);
      },
      flat(kWhite));
  return img;
}

Image controlHitWithCue() {
  Image img(kInfoW, kInfoH);
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::box(p, {128, 80}, {124, 76}, 16);
      },
      vgrad(hex(0x24543C), hex(0x0E2A1C), 4, 156));
  // Already very nearly unit length (0.7396 + 0.2601), as miniCue needs.
  Vec2 dir{0.86f, -0.51f};
  Vec2 ball{206, 46};
  miniBall(img, ball, 12, hex(0xF7F3E8));
  Vec2 tip = ball - dir * 18;
  miniCue(img, tip, dir, 200);
  // A double arrow along the cue: draw it back, push it through.
  Vec2 n{dir.y, -dir.x};
  // The arrow runs beside the cue, 22 pixels off on its upper side, from 40 to 110 pixels behind
  // the tip.
  Vec2 a = tip - dir * 40 + n * 22, b = tip - dir * 110 + n * 22;
  fillShape(
      img,
      [&](Vec2 p) {
        float d = sdf::segment(p, a, b, 2.5f);
        d = std::min(d, sdf::polygon(p, {a + dir * 10, a - dir * 4 + n * 9, a - dir * 4 - n * 9}) - 0.5f);
        d = std::min(d, sdf::polygon(p, {b - dir * 10, b + dir * 4 + n * 9, b + dir * 4 - n * 9}) - 0.5f);
        return d;
      },
      flat(hex(0xFFE14A)));
  // The hand that draws the cue, on the screen over the cue's butt.
  // Its fingertip (52, 16 in the hand's own picture) rests on the cue.
  const float k = 0.55f;
  Vec2 grip = tip - dir * 100;
  Vec2 offset = grip - Vec2{52, 16} * k;
  // Maps the pixel into the hand's own 128-pixel picture and scales the distance back by k.
  // Without that last step distances would be in the hand's units, and the 2-pixel outline would
  // come out only 1.1 pixels wide.
  auto shape = [&](Vec2 p) { return handShape((p - offset) * (1 / k)) * k; };
  fillShape(
      img, [&](Vec2 p) { return shape(p) - 2; }, flat(hex(0x3A2A20)));
  fillShape(img, shape, vgrad(hex(0xFFE2CC), hex(0xE8B898), offset.y + 10 * k, offset.y + 118 * k));
  return img;
}

// The colour-blind group marks beside the players' bar: a plain disc for the group of plain
// balls (solids, UK reds) and a disc crossed by a white band for the banded group (stripes,
// UK yellows), both light on dark so that no colour is needed to tell them apart.
Image groupMark(bool striped) {
  Image img(64, 64);
  Vec2 c{32, 32};
  fillShape(
      img, [&](Vec2 p) { return sdf::circle(p, c, 28); }, flat(hex(0x0B1A12)));
  fillShape(
      img, [&](Vec2 p) { return sdf::circle(p, c, 23); },
      [&](Vec2 p) {
        if (!striped) return hex(0xE8ECE9);
        // The band is 16 pixels high and has the same light colour as the plain disc, so the marks
        // differ by the dark parts above and below it.
        return std::abs(p.y - c.y) < 8 ? hex(0xE8ECE9) : hex(0x40524A);
      });
  return img;
}

}  // namespace

// Draws nothing itself: it only stores functions in jobs.pictures. The title job keeps a bare
// pointer to fonts, so the caller must keep that object alive until the job has run.
void addInterfacePictures(Jobs& jobs, const Fonts& fonts) {
  const Fonts* f = &fonts;
  // Within this function the name hides the colour helper add used by the drawing code above.
  auto add = [&](std::string path, std::function<Image()> draw) {
    jobs.pictures.push_back({std::move(path), std::move(draw)});
  };
  add("UI/groupPlain", [] { return groupMark(false); });
  add("UI/groupStriped", [] { return groupMark(true); });
  add("UI/button", [] { return button(hex(0x48C37A), hex(0x177A42)); });
  add("UI/buttonGray", [] { return button(hex(0x8A9A94), hex(0x46524D)); });
  add("UI/buttonRed", [] { return button(hex(0xF06A5A), hex(0xA8221A)); });
  add("UI/panel", [] { return panel(hex(0x16382A, 0.93f), hex(0x08160F, 0.93f), withAlpha(hex(0xA8D8BC), 0.7f)); });
  add("UI/panelLight", [] { return panel(hex(0xF4F1E8), hex(0xD8D2C2), hex(0xB08A3A)); });
  add("UI/tabArrow", tabArrow);
  add("UI/powerMeterBack", powerMeterBack);
  add("UI/powerMeterFill", powerMeterFill);
  add("UI/spinBall", spinBall);
  add("UI/spinThumb", spinThumb);
  add("UI/iconPause", [] { return icon(glyphPause); });
  add("UI/iconPlay", [] { return icon(glyphPlay); });
  add("UI/iconPlayAgain", [] { return icon(glyphPlayAgain); });
  add("UI/iconHome", [] { return icon(glyphHome); });
  add("UI/iconBack", [] { return icon(glyphBack); });
  add("UI/iconCamera", [] { return icon(glyphCamera); });
  add("UI/iconSpin", [] { return icon(glyphSpin); });
  add("UI/iconPlaceCue", [] { return icon(glyphPlaceCue); });
  add("UI/iconSettings", [] { return icon(glyphSettings); });
  add("UI/iconStats", [] { return icon(glyphStats); });
  add("UI/iconRules", [] { return icon(glyphRules); });
  add("UI/soundOn", [] { return icon(glyphSoundOn); });
  add("UI/soundOff", [] { return icon(glyphSoundOff, hex(0x6B2A24)); });
  add("UI/hand", hand);
  add("UI/star", star);
  add("UI/ballInHandRing", ballInHandRing);
  add("UI/winnerBadge", winnerBadge);
  add("UI/circle", softCircle);
  add("UI/toggleOn", [] { return toggle(true); });
  add("UI/toggleOff", [] { return toggle(false); });
  add("UI/sliderTrack", sliderTrack);
  add("UI/sliderFill", sliderFill);
  add("UI/sliderKnob", sliderKnob);
  add("UI/check", check);
  add("UI/notification", notificationBanner);
  // Captures the pointer by value, because the local f is gone by the time the job runs.
  add("UI/title", [f] { return titleBanner(*f); });
  add("UI/background", background);
  add("UI/icon", appIcon);
  // t is copied into each job; by reference, the jobs would look at a loop variable that no longer
  // exists. The number in the path is the type given to guideType, 0 to 3.
  for (int t = 0; t < 4; ++t) add("GuideTypes/" + std::to_string(t), [t] { return guideType(t); });
  add("ControlTypes/0", controlSetPower);
  add("ControlTypes/1", controlHitWithCue);
}

}  // namespace assetgen
