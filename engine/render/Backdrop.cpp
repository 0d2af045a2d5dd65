// The backdrop of a screen drawn in memory (RenderInternal.h).
#include "engine/render/RenderInternal.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Damage.h"

namespace kp {

namespace {
// x1 and y1 are exclusive, so rectangles that only share an edge do not meet.
bool Intersects(PixelRect a, PixelRect b) {
  return std::max(a.x0, b.x0) < std::min(a.x1, b.x1) && std::max(a.y0, b.y0) < std::min(a.y1, b.y1);
}
bool IsDraw(const DrawCommand& c) {
  return c.kind == DrawCommand::Quad || c.kind == DrawCommand::SmoothQuad || c.kind == DrawCommand::Clear;
}
}  // namespace

// Drops the picture (isReady) when the command count, the screen size or a member changes. A still
// draw's count grows by one per call up to kStillFrames; any other draw's returns to zero.
void Backdrop::Track(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, int width,
                     int height) {
  FindCovers(before, after, width, height, covers, isStill, hidden);
  // Taken before stillFor is resized below, after which its size would always match.
  const bool isSameShape = stillFor.size() == after.size() && picture && picture->w == width && picture->h == height;
  // A new shape starts every command's count afresh (FindCovers calls nothing still then).
  if (stillFor.size() != after.size()) stillFor.assign(after.size(), 0);
  if (isMember.size() != after.size()) {
    isMember.assign(after.size(), 0);
    isReady = false;
  }
  if (!isSameShape) isReady = false;
  hasStillClear = hasStillDraw = false;
  isClear.resize(after.size());
  for (size_t i = 0; i < after.size(); ++i) {
    isClear[i] = after[i].kind == DrawCommand::Clear;
    if (!IsDraw(after[i])) continue;
    if (isStill[i]) {
      if (stillFor[i] < kStillFrames) ++stillFor[i];
      if (stillFor[i] >= kStillFrames && !covers[i].IsEmpty())
        (after[i].kind == DrawCommand::Clear ? hasStillClear : hasStillDraw) = true;
    } else {
      stillFor[i] = 0;
      if (isMember[i]) isReady = false;  // a draw in the picture changed
    }
  }
}

// Counts one more frame without comparing lists, so covers and isClear must still describe the
// list last given to Track. It only raises the two flags; Track clears them.
void Backdrop::CountStill() {
  for (size_t i = 0; i < stillFor.size(); ++i) {
    if (covers[i].IsEmpty()) continue;  // clips, resets and draws off the screen
    if (stillFor[i] < kStillFrames) ++stillFor[i];
    if (stillFor[i] >= kStillFrames) (isClear[i] ? hasStillClear : hasStillDraw) = true;
  }
}

bool Backdrop::WantsPicture() const { return !isReady && hasStillClear && hasStillDraw; }

SDL_Surface* Backdrop::BeginPicture(int width, int height, uint32_t format) {
  if (!picture || picture->w != width || picture->h != height || picture->format->format != format) {
    picture.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
    if (!picture) return nullptr;
  }
  // Membership is fixed here: a command that becomes still later stays outside the picture, and
  // Serves treats it as another draw until the next call.
  for (size_t i = 0; i < stillFor.size(); ++i) isMember[i] = !covers[i].IsEmpty() && stillFor[i] >= kStillFrames;
  return picture.get();
}

// Searches from the last command down, so the topmost draw that covers all of r by itself wins; an
// empty r gives kNoDraw.
size_t Backdrop::LastOverwriting(PixelRect r) const {
  for (size_t i = hidden.size(); i-- > 0;)
    if (hidden[i].x0 <= r.x0 && hidden[i].y0 <= r.y0 && hidden[i].x1 >= r.x1 && hidden[i].y1 >= r.y1 && !r.IsEmpty())
      return i;
  return kNoDraw;
}

// Members must all come before other draws within r. With members 0 and 2 and another draw 1, all
// touching r, 1 sets hasOther and 2 returns false; were 2 the other draw, r would be served.
bool Backdrop::Serves(PixelRect r) const {
  if (!isReady) return false;
  bool hasOther = false;
  for (size_t i = 0; i < covers.size(); ++i) {
    if (covers[i].IsEmpty() || !Intersects(covers[i], r)) continue;
    if (!isMember[i])
      hasOther = true;
    else if (hasOther)
      return false;  // a member above another draw: the picture has them in the wrong order
  }
  return true;
}

void Backdrop::CopyInto(SDL_Surface* target, PixelRect r) const {
  // Clips to the target only, so the picture must exist and be at least as large, with four bytes
  // per pixel in both.
  const int x0 = std::max(0, r.x0), y0 = std::max(0, r.y0);
  const int x1 = std::min(target->w, r.x1), y1 = std::min(target->h, r.y1);
  if (x0 >= x1 || y0 >= y1) return;
  const auto* from = static_cast<const uint8_t*>(picture->pixels);
  auto* to = static_cast<uint8_t*>(target->pixels);
  const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
  for (int y = y0; y < y1; ++y)
    std::memcpy(to + static_cast<size_t>(y) * target->pitch + static_cast<size_t>(x0) * 4,
                from + static_cast<size_t>(y) * picture->pitch + static_cast<size_t>(x0) * 4, bytes);
}

}  // namespace kp
