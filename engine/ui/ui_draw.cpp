// The draw list: every canvas in drawing order, each element before its children and
// later siblings over earlier ones. Images become quads or fill polygons, texts glyph
// quads from the glyph atlas rasterised at the size they are shown at.
#include <algorithm>
#include <cmath>

#include "engine/core/services.h"
#include "engine/core/texture.h"
#include "engine/time/clock.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Largest glyph size rasterised; bigger texts scale these glyphs up.
constexpr int kMaxGlyphPixels = 200;

class Builder {
 public:
  // `atlasBatch` is scratch space the caller keeps between frames.
  Builder(UiDrawList& out, std::vector<bool>& atlasBatch) : out_(out), atlasBatch_(atlasBatch) { atlasBatch_.clear(); }

  // A triangle in screen pixels; wound counter-clockwise whatever mirroring the element has.
  void triangle(const std::shared_ptr<const Texture>& texture, bool atlas, const UiVertex& a, const UiVertex& b,
                const UiVertex& c) {
    useBatch(texture, atlas);
    auto base = static_cast<std::uint32_t>(out_.vertices.size());
    out_.vertices.push_back(a);
    float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                 (c.position.x - a.position.x) * (b.position.y - a.position.y);
    if (area >= 0) {
      out_.vertices.push_back(b);
      out_.vertices.push_back(c);
    } else {
      out_.vertices.push_back(c);
      out_.vertices.push_back(b);
    }
    for (std::uint32_t i = 0; i < 3; ++i) out_.indices.push_back(base + i);
    out_.batches.back().indexCount += 3;
  }

  // A quad from its corners bottom-left, top-left, top-right, bottom-right.
  void quad(const std::shared_ptr<const Texture>& texture, bool atlas, const UiVertex (&v)[4]) {
    triangle(texture, atlas, v[0], v[3], v[2]);
    triangle(texture, atlas, v[0], v[2], v[1]);
  }

  // Glyph batches get the atlas picture once every glyph of the frame is in it.
  void finish(GlyphAtlas& atlas) {
    bool any = std::find(atlasBatch_.begin(), atlasBatch_.end(), true) != atlasBatch_.end();
    if (!any) return;
    std::shared_ptr<const Texture> texture = atlas.texture();
    for (std::size_t i = 0; i < out_.batches.size(); ++i)
      if (atlasBatch_[i]) {
        out_.batches[i].texture = texture;
        out_.batches[i].version = atlas.version();
      }
  }

 private:
  void useBatch(const std::shared_ptr<const Texture>& texture, bool atlas) {
    if (!out_.batches.empty() && atlasBatch_.back() == atlas && (atlas || out_.batches.back().texture == texture))
      return;
    UiBatch b;
    b.texture = atlas ? nullptr : texture;
    b.firstIndex = static_cast<std::uint32_t>(out_.indices.size());
    out_.batches.push_back(b);
    atlasBatch_.push_back(atlas);
  }

  UiDrawList& out_;
  std::vector<bool>& atlasBatch_;  // per batch: its picture is the glyph atlas
};

Color fade(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

// Texture coordinates of a point of the rectangle: (0, 0) is the picture's top-left.
Vec2 uvOf(const Rect& r, Vec2 p) {
  return {r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? 1 - (p.y - r.y) / r.height : 0};
}

// Where a ray from the centre at `degrees` leaves the rectangle.
Vec2 edgePoint(const Rect& r, float degrees) {
  float a = degrees * kDeg2Rad;
  Vec2 dir{std::cos(a), std::sin(a)};
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  float tx = std::fabs(dir.x) > 1e-6f ? hw / std::fabs(dir.x) : 1e30f;
  float ty = std::fabs(dir.y) > 1e-6f ? hh / std::fabs(dir.y) : 1e30f;
  return r.center() + dir * std::min(tx, ty);
}

void drawImage(Builder& builder, const Image& image, const ResolvedRect& placed, float alpha) {
  Color color = fade(image.color, alpha);
  if (color.a <= 0) return;
  Rect r = placed.rect;
  std::shared_ptr<const Texture> texture = image.texture;
  if (image.preserveAspect && texture && texture->width() > 0 && texture->height() > 0 && r.width > 0 &&
      r.height > 0) {
    float aspect = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
    Vec2 c = r.center();
    if (r.width / r.height > aspect) r.width = r.height * aspect;
    else r.height = r.width / aspect;
    r.x = c.x - r.width * 0.5f;
    r.y = c.y - r.height * 0.5f;
  }
  const Rect full = r;
  auto vertex = [&](Vec2 local) { return UiVertex{placed.toScreen.apply(local), uvOf(full, local), color}; };
  auto rectQuad = [&](const Rect& q) {
    UiVertex v[4] = {vertex({q.x, q.y}), vertex({q.x, q.yMax()}), vertex({q.xMax(), q.yMax()}),
                     vertex({q.xMax(), q.y})};
    builder.quad(texture, false, v);
  };

  if (image.type == Image::Type::Simple) {
    rectQuad(r);
    return;
  }
  float f = clamp01(image.fillAmount);
  if (f <= 0) return;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal: {
      Rect q = r;
      q.width = r.width * f;
      if (image.fillOrigin == 1) q.x = r.xMax() - q.width;
      rectQuad(q);
      break;
    }
    case Image::FillMethod::Vertical: {
      Rect q = r;
      q.height = r.height * f;
      if (image.fillOrigin == 1) q.y = r.yMax() - q.height;
      rectQuad(q);
      break;
    }
    case Image::FillMethod::Radial360: {
      static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
      float start = kStart[clamp(image.fillOrigin, 0, 3)];
      float dir = image.fillClockwise ? -1.0f : 1.0f;
      float sweep = 360 * f;
      // The edge is straight between corners, so one triangle per stretch is exact: the
      // stretches run from the start through the corners passed, in order, to the sweep's end.
      float stops[6] = {0};
      std::size_t count = 1;
      float hw = r.width * 0.5f, hh = r.height * 0.5f;
      for (Vec2 corner : {Vec2{hw, hh}, Vec2{-hw, hh}, Vec2{-hw, -hh}, Vec2{hw, -hh}}) {
        float angle = std::atan2(corner.y, corner.x) * kRad2Deg;
        float rel = std::fmod((angle - start) * dir + 720.0f, 360.0f);
        if (!(rel > 0 && rel < sweep)) continue;
        std::size_t at = count++;
        for (; at > 1 && stops[at - 1] > rel; --at) stops[at] = stops[at - 1];
        stops[at] = rel;
      }
      stops[count++] = sweep;
      UiVertex centre = vertex(r.center());
      for (std::size_t i = 0; i + 1 < count; ++i) {
        if (stops[i + 1] - stops[i] <= 0) continue;
        builder.triangle(texture, false, centre, vertex(edgePoint(r, start + dir * stops[i])),
                         vertex(edgePoint(r, start + dir * stops[i + 1])));
      }
      break;
    }
  }
}

// Left edge of a line and top of the text block inside the rectangle, per alignment.
struct TextOrigin {
  float top;
  int column;  // 0 left, 1 centre, 2 right
};

TextOrigin originOf(const Text& text, const Rect& r, const TextLayout& layout) {
  int a = static_cast<int>(text.alignment);
  int row = a / 3;
  float h = layout.height();
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + h * 0.5f : r.y + h;
  return {top, a % 3};
}

float lineLeft(const Rect& r, int column, float width) {
  return column == 0 ? r.x : column == 1 ? r.x + (r.width - width) * 0.5f : r.xMax() - width;
}

// Screen pixels per canvas unit along the element's vertical axis.
float pixelScale(const Affine2& m) { return std::sqrt(m.c * m.c + m.d * m.d); }

bool drawText(Builder& builder, GlyphAtlas& atlas, const Text& text, const ResolvedRect& placed, float alpha) {
  if (text.text.empty() || text.fontSize <= 0) return true;
  const Rect& r = placed.rect;
  const TextLayout& layout = text.layoutAt(r.width > 0 ? r.width : 0);
  float scale = pixelScale(placed.toScreen);
  int pixels = std::min(kMaxGlyphPixels, static_cast<int>(std::lround(text.fontSize * scale)));
  if (pixels < 1) return true;
  float k = text.fontSize / static_cast<float>(pixels);  // canvas units per atlas pixel
  const Font& font = text.font();
  TextOrigin origin = originOf(text, r, layout);

  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    float left = lineLeft(r, origin.column, line.width);
    float baseline = origin.top - layout.baseline(i);
    for (const PlacedGlyph& g : line.glyphs) {
      const GlyphAtlas::Entry* e = atlas.find(font, text.bold, g.character, pixels);
      if (!e) return false;
      if (e->width == 0 || e->height == 0) continue;
      Color color = fade(g.color, alpha);
      if (color.a <= 0) continue;
      float x0 = left + g.x + e->xOffset * k, x1 = x0 + e->width * k;
      float y1 = baseline - e->yOffset * k, y0 = y1 - e->height * k;
      UiVertex v[4] = {{placed.toScreen.apply({x0, y0}), {e->u0, e->v1}, color},
                       {placed.toScreen.apply({x0, y1}), {e->u0, e->v0}, color},
                       {placed.toScreen.apply({x1, y1}), {e->u1, e->v0}, color},
                       {placed.toScreen.apply({x1, y0}), {e->u1, e->v1}, color}};
      builder.quad(nullptr, true, v);
    }
  }
  return true;
}

// The caret of the focused input: a thin bar at the caret inside its text element.
void drawCaret(Builder& builder, const InputField& field, const Text& text, const ResolvedRect& placed,
               float alpha) {
  const Rect& r = placed.rect;
  const TextLayout& layout = text.layoutAt(r.width > 0 ? r.width : 0);
  const Font& font = text.font();
  float lineHeight = font.lineHeight(text.fontSize);
  float h = layout.lines.empty() ? lineHeight : layout.height();
  int row = static_cast<int>(text.alignment) / 3;
  float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + h * 0.5f : r.y + h;
  int column = static_cast<int>(text.alignment) % 3;

  float x = lineLeft(r, column, 0);
  std::size_t lineIndex = 0;
  int caret = field.caretPosition();
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    if (caret < line.firstIndex || (caret >= line.endIndex && i + 1 < layout.lines.size())) continue;
    lineIndex = i;
    float pen = line.glyphs.empty() ? 0 : line.glyphs.back().x + font.advance(line.glyphs.back().character, text.fontSize);
    for (const PlacedGlyph& g : line.glyphs)
      if (g.index == caret) {
        pen = g.x;
        break;
      }
    x = lineLeft(r, column, line.width) + pen;
    break;
  }
  float baseline = top - (layout.lines.empty() ? font.ascent(text.fontSize) : layout.baseline(lineIndex));
  float y0 = baseline + font.descent(text.fontSize), y1 = baseline + font.ascent(text.fontSize);
  float w = std::max(1.0f, text.fontSize * 0.08f);
  Color color = fade(text.color, alpha);
  UiVertex v[4] = {{placed.toScreen.apply({x, y0}), {0, 1}, color},
                   {placed.toScreen.apply({x, y1}), {0, 0}, color},
                   {placed.toScreen.apply({x + w, y1}), {1, 0}, color},
                   {placed.toScreen.apply({x + w, y0}), {1, 1}, color}};
  builder.quad(nullptr, false, v);
}

template <class Visit>
void walkDraw(GameObject& object, const ResolvedRect& parent, float parentAlpha, Visit& visit) {
  if (!object.activeInHierarchy()) return;
  ResolvedRect r = resolveIn(object, parent);
  float alpha = parentAlpha;
  object.forEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
    if (g.isActiveAndEnabled()) alpha *= clamp01(g.alpha);
  });
  visit(object, r, alpha);
  for (Transform* child : object.transform().children()) walkDraw(child->gameObject(), r, alpha, visit);
}

}  // namespace

bool UiSystem::drawCanvases(UiDrawList& out) {
  Builder builder(out, glyphBatches_);
  bool fits = true;
  bool caretShown = std::fmod(services_.clock().realTime(), 1.0) < 0.5;  // blinks once a second
  const Text* caretText = nullptr;
  if (focused_ && focused_->textComponent) caretText = focused_->textComponent->getComponent<Text>();

  auto visit = [&](GameObject& o, const ResolvedRect& r, float alpha) {
    if (alpha <= 0) return;
    for (const auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* image = dynamic_cast<const Image*>(c.get())) drawImage(builder, *image, r, alpha);
      else if (auto* text = dynamic_cast<const Text*>(c.get())) {
        fits = fits && drawText(builder, atlas_, *text, r, alpha);
        if (text == caretText && caretShown) drawCaret(builder, *focused_, *text, r, alpha);
      }
    }
  };
  for (Canvas* c : canvases()) walkDraw(c->gameObject(), screenSpace(services_), 1.0f, visit);
  builder.finish(atlas_);
  return fits;
}

void UiSystem::buildDrawList(UiDrawList& out) {
  layout();
  out.clear();
  if (drawCanvases(out)) return;
  // The atlas filled up: start it afresh with only this frame's glyphs.
  atlas_.clear();
  out.clear();
  drawCanvases(out);
}

}  // namespace engine
