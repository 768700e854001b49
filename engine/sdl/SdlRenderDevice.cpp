/*
 * Draws quads, polygons, clears and clip rectangles through an SDL renderer, turning design
 * coordinates with y up into pixels with y down. Drawing happens between beginFrame and endFrame:
 * textureFor uploads a picture when a quad first needs it, and endFrame drops textures that have
 * gone unused for too long. While log_ is set, the drawing and clipping calls are also recorded
 * there, and stats_ counts uploads and draws.
 */
#include "engine/sdl/SdlRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "TexturePixels.h"
#include "engine/base/Log.h"

namespace engine::sdl {
namespace {

constexpr float kPi = 3.14159265358979323846f;

SDL_BlendFactor sdlFactor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
  }
  return SDL_BLENDFACTOR_ONE;
}

SDL_Color sdlColor(Color4B c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// The picture mirrored left-right when `mirror`, then turned clockwise (on screen) by
// `quarters` quarter turns.
Image orientedImage(const Image& src, bool mirror, int quarters) {
  const int w = src.width, h = src.height;
  const bool swap = quarters % 2 == 1;
  // An odd number of quarter turns swaps the sides. In a 3 x 2 picture turned once, the top left
  // pixel lands at nx = 2 - 1 - 0 = 1, ny = 0, the top right of the 2 x 3 copy.
  Image out(swap ? h : w, swap ? w : h);
  const uint8_t* in = src.rgba.data();
  uint8_t* dst = out.rgba.data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int mx = mirror ? w - 1 - x : x;
      int nx = mx, ny = y;
      switch (quarters) {
        case 1: nx = h - 1 - y; ny = mx; break;
        case 2: nx = w - 1 - mx; ny = h - 1 - y; break;
        case 3: nx = y; ny = w - 1 - mx; break;
        default: break;
      }
      std::memcpy(dst + (static_cast<size_t>(ny) * out.width + nx) * 4,
                  in + (static_cast<size_t>(y) * w + x) * 4, 4);
    }
  }
  return out;
}

// Where a source rectangle of a w x h picture lies in its oriented copy.
SDL_Rect orientedSource(SDL_Rect r, int w, int h, bool mirror, int quarters) {
  if (mirror) r.x = w - r.x - r.w;
  for (int i = 0; i < quarters; ++i) {
    // One clockwise quarter turn per pass, matching orientedImage: in a 3 x 2 picture, {0, 0, 2,
    // 1} becomes {2 - 0 - 1, 0, 1, 2} = {1, 0, 1, 2}. The sides are swapped after it because the
    // next turn starts from the turned picture.
    r = SDL_Rect{h - r.y - r.h, r.x, r.h, r.w};
    std::swap(w, h);
  }
  return r;
}

}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, Size design)
    : renderer_(renderer), design_(design) {}

// The cached textures belong to the renderer, so the device has to be destroyed before it.
SdlRenderDevice::~SdlRenderDevice() {
  for (auto& [key, c] : cache_)
    if (c.texture) SDL_DestroyTexture(c.texture);
}

void SdlRenderDevice::setViewport(float scale, float offX, float offY) {
  scale_ = scale > 0 ? scale : 1;
  offX_ = offX;
  offY_ = offY;
  // The clip is handed to SDL in pixels, so a new scale or offset means working it out again.
  applyClip();
}

SDL_FPoint SdlRenderDevice::toPixels(Vec2 p) const {
  // With a design height of 480, a scale of 2 and offY_ 10, the design's top edge y = 480 lands on
  // pixel row 10 and its bottom edge y = 0 on row 970.
  return SDL_FPoint{offX_ + p.x * scale_, offY_ + (design_.height - p.y) * scale_};
}

SDL_BlendMode SdlRenderDevice::blendMode(BlendFunc b) const {
  if (b.isNormal()) return SDL_BLENDMODE_BLEND;
  if (b == BlendFunc::additive()) return SDL_BLENDMODE_ADD;
  if (b == BlendFunc::opaque()) return SDL_BLENDMODE_NONE;
  return SDL_ComposeCustomBlendMode(sdlFactor(b.src), sdlFactor(b.dst), SDL_BLENDOPERATION_ADD,
                                    sdlFactor(b.src), sdlFactor(b.dst), SDL_BLENDOPERATION_ADD);
}

bool SdlRenderDevice::applyBlend(SDL_Texture* t, BlendFunc b) {
  if (SDL_SetTextureBlendMode(t, blendMode(b)) == 0) return true;
  // Software renderers refuse custom modes; straight alpha is the closest look.
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return false;
}

void SdlRenderDevice::applyClip() {
  // Clip to the design area always, so nothing spills into the letterbox bars.
  Rect r = clip_.value_or(Rect(0, 0, design_.width, design_.height));
  // The clip is cut to the design area. One lying wholly outside gives x1 < x0 or y1 < y0, which
  // the max(0, ...) below turns into an empty rectangle.
  float x0 = std::max(r.getMinX(), 0.0f), x1 = std::min(r.getMaxX(), design_.width);
  float y0 = std::max(r.getMinY(), 0.0f), y1 = std::min(r.getMaxY(), design_.height);
  SDL_FPoint tl = toPixels({x0, y1}), br = toPixels({x1, y0});
  SDL_Rect px;
  px.x = static_cast<int>(std::lround(tl.x));
  px.y = static_cast<int>(std::lround(tl.y));
  // The edges are rounded, not the width, so neighbouring clips meet without a gap: edges at 10.4
  // and 20.6 become 10 and 21, a width of 11.
  px.w = std::max(0, static_cast<int>(std::lround(br.x)) - px.x);
  px.h = std::max(0, static_cast<int>(std::lround(br.y)) - px.y);
  if (px.w == 0 || px.h == 0) {
    // An empty clip must hide everything; SDL would read a zero rect as "no clip".
    px = SDL_Rect{-2, -2, 1, 1};
  }
  SDL_RenderSetClipRect(renderer_, &px);
  if (log_) {
    SdlCall call;
    call.kind = SdlCall::ClipRect;
    call.src = px;
    log_->push_back(std::move(call));
  }
}

void SdlRenderDevice::setClipRect(std::optional<Rect> r) {
  clip_ = r;
  applyClip();
}

void SdlRenderDevice::beginFrame() {
  // The frame number is the clock of the texture cache: textureFor stamps it on an entry and
  // endFrame compares against it.
  ++frame_;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (log_) {
    SdlCall call;
    call.kind = SdlCall::ClipRect;
    call.clipOff = true;
    log_->push_back(std::move(call));
  }
  // A clip left from the last frame does not carry over; drawing starts with the whole design
  // area.
  clip_.reset();
  applyClip();
}

void SdlRenderDevice::endFrame() {
  clip_.reset();
  SDL_RenderSetClipRect(renderer_, nullptr);
  for (auto it = cache_.begin(); it != cache_.end();) {
    // An entry drawn in this frame has an age of 0. One that is evicted is simply uploaded again
    // when next drawn.
    if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderDevice::clear(Color4B c) {
  // With blending off the colour replaces what is there, alpha included. Only the design area is
  // filled; the bars around it keep the black from beginFrame.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_FPoint tl = toPixels({0, design_.height});
  SDL_FRect all{tl.x, tl.y, design_.width * scale_, design_.height * scale_};
  SDL_RenderFillRectF(renderer_, &all);
  if (log_) {
    SdlCall call;
    call.kind = SdlCall::FillRect;
    call.blend = SDL_BLENDMODE_NONE;
    call.color = sdlColor(c);
    call.dst = all;
    log_->push_back(std::move(call));
  }
}

// Finds or uploads a picture in one of eight orientations: the bit of value 4 mirrors it, the low
// two bits count quarter turns. The texture stays owned by cache_. Null means there are no pixels
// or the upload failed, and the callers then draw nothing.
SDL_Texture* SdlRenderDevice::textureFor(const Texture& t, int orientation) {
  // The cache is asked first: a placeholder whose pixels went after its upload is not
  // painted again for every frame that shows it.
  const detail::TexturePixels key = detail::keyOf(t);
  // Eight slots are set aside for each picture id: id 5 in orientation 6 gets slot 46.
  const uint64_t slot = key.id * 8 + static_cast<uint64_t>(orientation);
  auto it = cache_.find(slot);
  if (it != cache_.end() && it->second.revision == key.revision) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  detail::TexturePixels px = detail::pixelsOf(t);
  if (it != cache_.end()) {
    // A changed picture of the same size (a render texture's next revision) is written
    // into the texture it has.
    if (it->second.texture && px.image && orientation == 0 &&
        it->second.width == px.image->width && it->second.height == px.image->height) {
      SDL_UpdateTexture(it->second.texture, nullptr, px.image->rgba.data(), px.image->width * 4);
      ++stats_.uploads;
      it->second.revision = px.revision;
      it->second.lastUsed = frame_;
      return it->second.texture;
    }
    // A new size, an oriented copy or an earlier failed upload cannot be updated in place, so the
    // entry is dropped and built again below.
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    cache_.erase(it);
  }
  if (!px.image || px.image->empty()) return nullptr;
  std::optional<Image> oriented;
  if (orientation != 0) oriented = orientedImage(*px.image, orientation & 4, orientation & 3);
  const Image& pixels = oriented ? *oriented : *px.image;
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       pixels.width, pixels.height);
  if (tex) {
    SDL_UpdateTexture(tex, nullptr, pixels.rgba.data(), pixels.width * 4);
    ++stats_.uploads;
  } else {
    // Too large for the GPU, say. The failure is cached like a texture, so it is not
    // retried every frame; a changed picture tries again.
    Log::once("sdl-texture:" + std::to_string(px.id),
              "cannot upload a " + std::to_string(px.image->width) + "x" +
                  std::to_string(px.image->height) + " picture: " + SDL_GetError());
  }
  Cached c;
  c.texture = tex;
  // These are the picture's own sides, before any turn; SDL_QueryTexture reports the turned ones.
  c.width = px.image->width;
  c.height = px.image->height;
  c.revision = px.revision;
  c.lastUsed = frame_;
  cache_.emplace(slot, std::move(c));
  // Comes after the last read of px.image, and only when the upload succeeded, because the pixels
  // may be gone afterwards.
  if (tex) detail::releaseUploadedPixels(t);
  return tex;
}

// Uploads queued pictures ahead of their first draw and returns true when time ran out with some
// still waiting. A negative budget means no limit, and 0 uploads nothing. The clock is read
// between pictures, so a single large one can overrun the budget.
bool SdlRenderDevice::prepareQueued(double budgetMs) {
  const Uint64 start = SDL_GetPerformanceCounter();
  const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  while (!toPrepare_.empty()) {
    if (budgetMs >= 0 && static_cast<double>(SDL_GetPerformanceCounter() - start) >= budgetMs * perMs)
      return true;
    // The queue does not keep a texture alive; one destroyed while waiting is skipped.
    Ptr<Texture> t = toPrepare_.front().lock();
    toPrepare_.pop_front();
    if (t) textureFor(*t);  // a picture already drawn is found in the cache at once
  }
  return false;
}

void SdlRenderDevice::logCopy(int kind, SDL_Texture* tex, const TextureQuad& q, SDL_Rect src,
                              SDL_FRect dst, double angle, SDL_RendererFlip flip) {
  if (!log_) return;
  SdlCall call;
  call.kind = static_cast<SdlCall::Kind>(kind);
  call.texture = tex;
  // Read back from the texture, so the log shows the mode in force after applyBlend's fallback.
  SDL_GetTextureBlendMode(tex, &call.blend);
  call.color = sdlColor(q.tint);
  call.src = src;
  call.dst = dst;
  call.angle = angle;
  call.flip = flip;
  log_->push_back(std::move(call));
}

// Takes one of three routes by the shape of the transform: a plain copy for quarter turns, a
// rotated copy for other angles, and two triangles when it shears. Transparent or empty quads, and
// those thinner than a thousandth of a pixel, are not drawn.
void SdlRenderDevice::drawQuad(const TextureQuad& q) {
  if (!q.texture || q.tint.a == 0 || q.size.width <= 0 || q.size.height <= 0) return;
  if (q.source.size.width <= 0 || q.source.size.height <= 0) return;
  const Affine& m = q.world;
  // The lengths of the transformed unit axes, which are the scale along the picture's width and
  // height.
  float ul = std::hypot(m.a, m.b), vl = std::hypot(m.c, m.d);
  if (ul * q.size.width * scale_ < 1e-3f || vl * q.size.height * scale_ < 1e-3f) return;
  float shear = m.a * m.c + m.b * m.d;

  // The dot product is zero when the axes stay perpendicular. Measuring it against ul * vl makes
  // the tolerance one of angle, the same for large and small quads.
  if (std::fabs(shear) <= 1e-4f * ul * vl) {
    // Rotate-only (possibly mirrored): a rotated rectangle about its centre.
    float w = ul * q.size.width * scale_, h = vl * q.size.height * scale_;
    // SDL turns a rectangle about its centre, and a flip leaves the centre where it is, so the
    // centre is the one point to transform.
    SDL_FPoint c = toPixels(m.apply({q.size.width / 2, q.size.height / 2}));
    // Screen y points down, so the local x axis (a, b) appears as (a, -b).
    float angleRad = std::atan2(-m.b, m.a);
    double angle = angleRad * 180.0 / kPi;
    // The picture's downward direction on screen is (-c, d); SDL's, after turning by
    // the angle, is (-sin, cos). Opposite means the transform mirrors.
    bool mirrored = (m.c * std::sin(angleRad) + m.d * std::cos(angleRad)) < 0;
    // A mirroring transform and flipY cancel each other: with both, the picture is not flipped
    // vertically.
    bool flipH = q.flipX, flipV = q.flipY != mirrored;
    SDL_Rect src{static_cast<int>(std::lround(q.source.origin.x)),
                 static_cast<int>(std::lround(q.source.origin.y)),
                 static_cast<int>(std::lround(q.source.size.width)),
                 static_cast<int>(std::lround(q.source.size.height))};
    // For a quarter turn counter-clockwise, a = 0 and b = 1 give an angle of -90 and turns of -1,
    // which the wrap below makes 3 clockwise quarters. With a vertical flip it is -1 + 2 = 1.
    double turns = angle / 90.0;
    double quarter = std::round(turns);
    if (std::fabs(turns - quarter) < 1e-4) {
      // A quarter turn, mirrored or not: a plain copy of an oriented copy. A vertical
      // flip is a horizontal one turned half round.
      int quarters = ((static_cast<int>(quarter) + (flipV ? 2 : 0)) % 4 + 4) % 4;
      // Both flips together are just a half turn, already counted in quarters, so only a single
      // flip needs the mirrored copy.
      bool mirror = flipH != flipV;
      int orientation = (mirror ? 4 : 0) | quarters;
      SDL_Texture* tex = textureFor(*q.texture, orientation);
      if (!tex) return;
      applyBlend(tex, q.blend);
      SDL_SetTextureColorMod(tex, q.tint.r, q.tint.g, q.tint.b);
      SDL_SetTextureAlphaMod(tex, q.tint.a);
      if (orientation != 0) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // The texture holds the turned copy, while orientedSource expects the sides of the picture
        // before turning.
        if (quarters % 2 == 1) std::swap(tw, th);
        src = orientedSource(src, tw, th, mirror, quarters);
      }
      // The copy is already turned, so the destination is upright about the same centre: a 100 x
      // 40 quad turned once covers 40 x 100.
      if (quarters % 2 == 1) std::swap(w, h);
      SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
      SDL_RenderCopyF(renderer_, tex, &src, &dst);
      ++stats_.copies;
      logCopy(SdlCall::Copy, tex, q, src, dst, 0, SDL_FLIP_NONE);
      return;
    }
    SDL_Texture* tex = textureFor(*q.texture);
    if (!tex) return;
    applyBlend(tex, q.blend);
    SDL_SetTextureColorMod(tex, q.tint.r, q.tint.g, q.tint.b);
    SDL_SetTextureAlphaMod(tex, q.tint.a);
    SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
    int flip = SDL_FLIP_NONE;
    if (flipH) flip |= SDL_FLIP_HORIZONTAL;
    if (flipV) flip |= SDL_FLIP_VERTICAL;
    // The null pivot makes SDL turn about the centre of dst, the point worked out above.
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    ++stats_.copies;
    ++stats_.turnedCopies;
    logCopy(SdlCall::CopyEx, tex, q, src, dst, angle, static_cast<SDL_RendererFlip>(flip));
    return;
  }

  SDL_Texture* tex = textureFor(*q.texture);
  if (!tex) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  applyBlend(tex, q.blend);
  // Sheared: four textured corners.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  // Geometry takes texture coordinates as fractions: a source 64 wide starting at 32 in a 128 wide
  // texture runs from 0.25 to 0.75.
  float u0 = q.source.origin.x / tw, u1 = (q.source.origin.x + q.source.size.width) / tw;
  float v0 = q.source.origin.y / th, v1 = (q.source.origin.y + q.source.size.height) / th;
  if (q.flipX) std::swap(u0, u1);
  if (q.flipY) std::swap(v0, v1);
  const Vec2 local[4] = {{0, 0}, {q.size.width, 0}, {q.size.width, q.size.height}, {0, q.size.height}};
  // Local y points up but v grows downward, so the quad's bottom corners, first in the list, take
  // v1.
  const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = toPixels(m.apply(local[i]));
    // The tint travels in the vertex colours here, not in the texture's own modulation.
    v[i].color = sdlColor(q.tint);
    v[i].tex_coord = uv[i];
  }
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
  ++stats_.geometries;
  if (log_) {
    SdlCall call;
    call.kind = SdlCall::Geometry;
    call.texture = tex;
    SDL_GetTextureBlendMode(tex, &call.blend);
    call.vertices.assign(v, v + 4);
    call.indices.assign(idx, idx + 6);
    log_->push_back(std::move(call));
  }
}

// The reference points into triangles_ and holds only until the next call, which may replace or
// clear entries.
const std::vector<Vec2>& SdlRenderDevice::trianglesOf(const std::vector<Vec2>& points) {
  // Shapes are mostly redrawn where they were: their triangles are kept by outline.
  uint64_t h = 1469598103934665603ull;
  for (const Vec2& p : points) {
    uint32_t bits[2];
    std::memcpy(&bits[0], &p.x, 4);
    std::memcpy(&bits[1], &p.y, 4);
    // The hash covers the exact bits of each coordinate in order. It only picks the entry; the
    // full outline is compared below, so two shapes with the same hash are not confused.
    for (uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
  }
  auto it = triangles_.find(h);
  if (it != triangles_.end() && it->second.outline.size() == points.size() &&
      std::equal(points.begin(), points.end(), it->second.outline.begin(),
                 [](const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }))
    return it->second.triangles;
  // When full, the whole store is emptied, and shapes still in use are triangulated again as they
  // are drawn.
  if (triangles_.size() >= kKeptTriangulations) triangles_.clear();
  Triangulation& t = triangles_[h];
  t.outline = points;
  t.triangles = triangulatePolygon(points);
  return t.triangles;
}

void SdlRenderDevice::fillPolygon(const std::vector<Vec2>& points, Color4B c, BlendFunc blend) {
  if (points.size() < 3 || c.a == 0) return;
  const std::vector<Vec2>& tris = trianglesOf(points);
  if (tris.empty()) return;
  std::vector<SDL_Vertex>& v = vertices_;
  // The buffer is a member reused from call to call, which saves an allocation per polygon; each
  // element is overwritten below.
  v.resize(tris.size());
  for (size_t i = 0; i < tris.size(); ++i) {
    v[i].position = toPixels(tris[i]);
    v[i].color = sdlColor(c);
    v[i].tex_coord = SDL_FPoint{0, 0};
  }
  // Falls back to straight alpha when the renderer refuses a custom mode, as applyBlend does for
  // textures.
  if (SDL_SetRenderDrawBlendMode(renderer_, blendMode(blend)) != 0)
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Without indices each run of three vertices is one triangle, the layout trianglesOf delivers;
  // without a texture only the vertex colour is drawn.
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
  ++stats_.geometries;
  if (log_) {
    SdlCall call;
    call.kind = SdlCall::Geometry;
    SDL_GetRenderDrawBlendMode(renderer_, &call.blend);
    call.vertices = v;
    log_->push_back(std::move(call));
  }
}

}  // namespace engine::sdl
