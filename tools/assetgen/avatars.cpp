// The nine player portraits "Avatars/0".."8" (Kim, Chris, Nina, Alfred, Mary, Alex,
// Peter, Cathy, Lily): simple flat-shaded heads and shoulders on a coloured backdrop.
#include <string>

#include "tools/assetgen/assets.h"

namespace assetgen {
namespace {

enum class Hair { Short, Long, Bun, Bald, Curly, Bob, Spiky, Ponytail };

// The table below fills this by position, so a row that sets headWidth must spell out all four
// flags first. A field added in the middle would shift the values of the rows.
struct Person {
  std::uint32_t backTop, backBottom, skin, hair, shirt, iris;
  Hair hair_style;
  bool glasses = false, beard = false, moustache = false, earrings = false;
  float headWidth = 56;  // half width of the face, pixels
};

// The row number is the portrait's file name. It also seeds the backdrop grain and sets the slant
// of the brows, so moving a row changes its picture as well as its name.
const Person kPeople[9] = {
    {0x5FA8D3, 0x1F4E79, 0xF1C9A5, 0x1B1B1F, 0xC0392B, 0x3B2A1A, Hair::Bob},                                    // Kim
    {0x9BD17A, 0x2F6B3A, 0xE8B48E, 0x5A3A1E, 0x2C5E9E, 0x4A6E3A, Hair::Short, false, false, false, false, 58},  // Chris
    {0xF3B37A, 0xB5522B, 0xF6D3B8, 0xB0421E, 0x2E8B57, 0x2E7A4E, Hair::Long},                                   // Nina
    {0xC9C3B5, 0x6B6459, 0xEAC0A0, 0xD8D8D8, 0x6B4A2E, 0x4A5A6A, Hair::Bald, true, false, true, false, 60},  // Alfred
    {0xE7A3C8, 0x8E3B6E, 0xF5D2BE, 0xE3B64A, 0x4B6EC4, 0x3A6EA5, Hair::Bun, false, false, false, true},      // Mary
    {0xF1D36B, 0xB07A1E, 0x8A5A3C, 0x141010, 0x7A2E8E, 0x2A1A10, Hair::Curly, false, false, false, false, 57},  // Alex
    {0x8FD3D0, 0x1E7A78, 0xF0C6A2, 0xE8C25A, 0x3A3A3A, 0x3A6EA5, Hair::Spiky, false, true, false, false, 58},   // Peter
    {0xB7A3E8, 0x4B3A8E, 0xD9A27E, 0x3A2214, 0xE0B23A, 0x3B2A1A, Hair::Ponytail, false, false, false, true},    // Cathy
    {0xFFC4D6, 0xD9577E, 0xFCE0CF, 0x2A1E1A, 0x5BC0A6, 0x3B2A1A, Hair::Bob, false, false, false, false, 53},    // Lily
};

// Paints from back to front, so the order of the fills matters: later shapes hide the edges of
// earlier ones. Each fill takes a signed distance, negative inside, and a colour by position.
// Pixel y grows downwards, so subtracting from head.y moves up.
Image avatar(int index) {
  const Person& who = kPeople[index];
  const int size = 256;
  Image img(size, size);
  const Vec2 head{128, 116};
  // With the default half width 56 the half height is about 68, so the face runs from y 48 to 184.
  const float hw = who.headWidth, hh = hw * 1.22f;
  const Color skin = hex(who.skin), hair = hex(who.hair);

  // Backdrop: a vertical gradient with a soft light behind the head.
  fillAll(img, [&](Vec2 p) {
    Color c = mix(hex(who.backTop), hex(who.backBottom), p.y / size);
    // The light adds 0.18 at its centre and about 0.07 at 110 pixels from it.
    float glow = std::exp(-std::pow(length(p - Vec2{128, 100}) / 110, 2.0f)) * 0.18f;
    return add(c, glow + 0.02f * (fbm(p.x / 16, p.y / 16, 6000 + index, 3) - 0.5f));
  });
  // The returned painter captures its colour by value, because the parameter is gone by the time
  // the painter runs.
  auto paintFlat = [](Color c) { return [c](Vec2) { return c; }; };
  // Lit from the upper left: lighter there, darker at the far edge.
  auto paintLit = [&](Color c, Vec2 centre, float radius) {
    return [c, centre, radius](Vec2 p) {
      Vec2 d = (p - centre) * (1.0f / radius);
      // The factor is 0.99 at the centre, reaches 1.08 towards the upper left and 0.90 towards the
      // lower right, and the clamp holds it there beyond the radius.
      return shade(c, 1.08f - 0.18f * clamp01(0.5f + 0.5f * (d.x + d.y) * 0.7f));
    };
  };

  // Hair behind the head.
  if (who.hair_style == Hair::Long || who.hair_style == Hair::Bob) {
    float bottom = who.hair_style == Hair::Long ? 228 : 168;
    fillShape(
        img,
        [&](Vec2 p) {
          // The box carries the hair down from the middle of the head: for long hair it spans y
          // 116 to 228, for a bob it stops at 168.
          return sdf::unite(sdf::ellipse(p, head - Vec2{0, 8}, {hw + 14, hh + 8}),
                            sdf::box(p, {128, (head.y + bottom) / 2}, {hw + 14, (bottom - head.y) / 2}, 14));
        },
        paintLit(shade(hair, 0.85f), head, 90));
  }
  if (who.hair_style == Hair::Ponytail)
    fillShape(
        img,
        [&](Vec2 p) {
          // Hangs on the right side only. At half width 56 it spans x 172 to 204, and the face,
          // which ends at 184, later covers its inner part.
          return sdf::ellipse(p, {head.x + hw + 4, head.y + 26}, {16, 52});
        },
        paintLit(shade(hair, 0.9f), head, 90));

  // Shoulders and neck.
  fillShape(
      img,
      [&](Vec2 p) {
        // The centre lies below the 256-pixel picture, so only the upper curve shows, starting at
        // y 190.
        return sdf::ellipse(p, {128, 262}, {104, 72});
      },
      paintLit(hex(who.shirt), {128, 250}, 100));
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::ellipse(p, {128, 196}, {26, 12});
      },
      paintFlat(shade(hex(who.shirt), 0.7f)));
  fillShape(
      img,
      [&](Vec2 p) {
        // Reaches about 30 pixels above and below the chin; the face drawn later hides the upper
        // part, which leaves no gap between chin and collar.
        return sdf::box(p, {128, head.y + hh - 2}, {19, 30}, 8);
      },
      paintFlat(shade(skin, 0.86f)));

  // Ears, then the face.
  for (float side : {-1.0f, 1.0f})
    fillShape(
        img,
        [&](Vec2 p) {
          return sdf::ellipse(p, {head.x + side * (hw + 1), head.y + 6}, {9, 14});
        },
        paintFlat(shade(skin, 0.92f)));
  if (who.earrings)
    for (float side : {-1.0f, 1.0f})
      fillShape(
          img,
          [&](Vec2 p) {
            return sdf::circle(p, {head.x + side * (hw + 2), head.y + 24}, 4.5f);
          },
          paintFlat(hex(0xF2D16B)));
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::ellipse(p, head, {hw, hh});
      },
      paintLit(skin, head, hw * 1.3f));

  // Beard under the mouth, drawn on the face.
  if (who.beard)
    fillShape(
        img,
        [&](Vec2 p) {
          // The second term is negative below y 130, so only the lower part of the slightly
          // enlarged face is kept. The cut then leaves bare skin around the mouth.
          float jaw = sdf::meet(sdf::ellipse(p, head + Vec2{0, 4}, {hw + 1, hh + 4}), head.y + 14 - p.y);
          return sdf::cut(jaw, sdf::ellipse(p, {head.x, head.y + 30}, {20, 12}));
        },
        paintLit(shade(hair, 0.8f), head, 90));

  // Hair on top.
  auto cap = [&](Vec2 p, float hairline) {
    // Keeps what lies above the hairline, a y value that callers may vary with x. The ellipse is a
    // little larger than the face, so no skin shows at its upper rim.
    return sdf::meet(sdf::ellipse(p, head - Vec2{0, 6}, {hw + 6, hh + 2}), p.y - hairline);
  };
  switch (who.hair_style) {
    case Hair::Short:
      // The hairline is highest at x 110, where y is 78, and drops to about 92 at x 170, which
      // makes it lopsided.
      fillShape(
          img, [&](Vec2 p) { return cap(p, head.y - 38 + 0.004f * std::pow(p.x - 110, 2.0f)); },
          paintLit(hair, head, 80));
      break;
    case Hair::Long:
    case Hair::Bob:
    case Hair::Ponytail: {
      // A fringe with a side parting.
      fillShape(
          img,
          [&](Vec2 p) {
            // The fringe hangs to about y 96 at x 128 and rises to about 79 at x 80.
            float fringe = head.y - 30 + 10 * std::sin((p.x - 80) / 26) - 0.003f * std::pow(p.x - 128, 2.0f);
            // The second part keeps only what is more than hw - 10 pixels from the middle line:
            // two strands down the sides of the face.
            return sdf::unite(cap(p, fringe),
                              sdf::meet(sdf::ellipse(p, head, {hw + 7, hh + 1}), hw - 10 - std::abs(p.x - head.x)));
          },
          paintLit(hair, head, 80));
      break;
    }
    case Hair::Bun:
      // The knot comes first so that the cap drawn next covers its lower part.
      fillShape(
          img,
          [&](Vec2 p) {
            return sdf::circle(p, {head.x + 4, head.y - hh - 8}, 26);
          },
          paintLit(hair, head, 80));
      fillShape(
          img, [&](Vec2 p) { return cap(p, head.y - 42 + 0.006f * std::pow(p.x - 128, 2.0f)); },
          paintLit(hair, head, 80));
      break;
    case Hair::Bald:
      // Grey hair round the sides only.
      for (float side : {-1.0f, 1.0f})
        fillShape(
            img,
            [&](Vec2 p) {
              return sdf::ellipse(p, {head.x + side * (hw - 4), head.y - 20}, {12, 26});
            },
            paintLit(hair, head, 80));
      break;
    case Hair::Curly: {
      // A fixed seed gives the same curls on every run.
      Rng rng(6100);
      std::vector<Vec2> curls;
      for (int i = 0; i < 26; ++i) {
        // The angles run from 1.05 to 1.95 pi, where the sine is negative, so the curls form an
        // arch over the head.
        float a = kPi * (1.05f + 0.9f * i / 25.0f);
        float r = hw + rng.range(-2, 8);
        curls.push_back({head.x + r * std::cos(a), head.y - 8 + (hh + 2) * std::sin(a)});
      }
      fillShape(
          img,
          [&](Vec2 p) {
            float d = cap(p, head.y - 44);
            for (Vec2 c : curls) d = std::min(d, sdf::circle(p, c, 15));
            // Cuts everything below y 106; the outermost curls would otherwise reach down to about
            // 112, beside the eyes.
            return sdf::meet(d, p.y - head.y + 10);
          },
          paintLit(hair, head, 80));
      break;
    }
    case Hair::Spiky: {
      std::vector<Vec2> spikes;
      for (int i = 0; i <= 8; ++i) {
        float x = head.x - hw - 4 + (2 * hw + 8) * i / 8.0f;
        spikes.push_back({x, head.y - 34});
        // A tip stands halfway between two base points. The one at i = 4 is the tallest, and each
        // step away from it lowers the tip by 6.4 pixels.
        if (i < 8) spikes.push_back({x + (hw + 4) / 8.0f, head.y - hh - 22 + 8 * std::abs(i - 4) * 0.8f});
      }
      // These two points close the outline along a flat lower edge, 4 pixels below the base
      // points.
      spikes.push_back({head.x + hw + 4, head.y - 30});
      spikes.push_back({head.x - hw - 4, head.y - 30});
      fillShape(
          img, [&](Vec2 p) { return sdf::unite(sdf::polygon(p, spikes), cap(p, head.y - 36)); },
          paintLit(hair, head, 80));
      break;
    }
  }

  // Eyes, brows, nose, mouth.
  for (float side : {-1.0f, 1.0f}) {
    Vec2 eye{head.x + side * 21, head.y + 4};
    fillShape(
        img,
        [&](Vec2 p) {
          return sdf::ellipse(p, eye, {10, 7.5f});
        },
        paintFlat(hex(0xFBFBF8)));
    fillShape(
        img,
        [&](Vec2 p) {
          // The offset is not mirrored by side, so both eyes look the same way; the highlight
          // likewise sits at the upper left in both.
          return sdf::circle(p, eye + Vec2{1, 0.5f}, 5.6f);
        },
        paintFlat(hex(who.iris)));
    fillShape(
        img,
        [&](Vec2 p) {
          return sdf::circle(p, eye + Vec2{1, 0.5f}, 2.8f);
        },
        paintFlat(hex(0x0A0A0A)));
    fillShape(
        img,
        [&](Vec2 p) {
          return sdf::circle(p, eye + Vec2{-1, -2}, 1.6f);
        },
        paintFlat(hex(0xFFFFFF)));
    Color brow = who.hair_style == Hair::Bald ? hex(0x9A9A9A) : shade(hair, 0.8f);
    fillShape(
        img,
        [&](Vec2 p) {
          // The first end is the one nearer the nose. The outer end is 3, 2 or 1 pixels higher for
          // index % 3 of 0, 1 or 2.
          return sdf::segment(p, {eye.x - 10 * side, eye.y - 14}, {eye.x + 10 * side, eye.y - 17 + (index % 3)}, 2.4f);
        },
        paintFlat(brow));
    // Cheeks.
    fillShape(
        img,
        [&](Vec2 p) {
          return sdf::circle(p, {head.x + side * 32, head.y + 26}, 9);
        },
        paintFlat(withAlpha(hex(0xE8766E), 0.22f)), 8.0f);
  }
  fillShape(
      img,
      [&](Vec2 p) {
        return sdf::segment(p, {head.x - 2, head.y + 12}, {head.x + 4, head.y + 26}, 2.2f);
      },
      paintFlat(withAlpha(shade(skin, 0.7f), 0.6f)), 2.0f);
  // The mouth: a smile, the lower part of a ring.
  fillShape(
      img,
      [&](Vec2 p) {
        float smile = sdf::ring(sdf::circle(p, {head.x, head.y + 24}, 18), 3.6f);
        // Keeps the ring below y 152. Its centre line bottoms out at 158 and the corners lie about
        // 13 pixels either side of the middle.
        return sdf::meet(smile, head.y + 36 - p.y);
      },
      paintFlat(hex(0x9E3B3B)));
  if (who.moustache)
    fillShape(
        img,
        [&](Vec2 p) {
          // Spans y 145 to 155 and is drawn after the mouth, so it covers the corners of the
          // smile.
          return sdf::unite(sdf::ellipse(p, {head.x - 10, head.y + 34}, {13, 5}),
                            sdf::ellipse(p, {head.x + 10, head.y + 34}, {13, 5}));
        },
        paintLit(hair, head, 80));
  if (who.glasses)
    for (float side : {-1.0f, 1.0f}) {
      fillShape(
          img,
          [&](Vec2 p) {
            return sdf::ring(sdf::circle(p, {head.x + side * 21, head.y + 4}, 14), 3.0f);
          },
          paintFlat(hex(0x2A2A2A)));
      fillShape(
          img,
          [&](Vec2 p) {
            // The bridge ends 7 pixels either side of the middle, just where the rings of radius
            // 14 around x offsets of 21 begin.
            return sdf::segment(p, {head.x - 7, head.y + 2}, {head.x + 7, head.y + 2}, 1.4f);
          },
          paintFlat(hex(0x2A2A2A)));
    }
  return img;
}

}  // namespace

void addAvatarPictures(Jobs& jobs, const Fonts&) {
  // The job runs after this loop has ended, so it must hold its own copy of i. The bound must
  // match the number of rows in kPeople, as avatar() does not check its index.
  for (int i = 0; i < 9; ++i) jobs.pictures.push_back({"Avatars/" + std::to_string(i), [i] { return avatar(i); }});
}

}  // namespace assetgen
