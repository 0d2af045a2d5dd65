/*
 * Draws one quad, plain or textured, or up to nine for a sliced picture, into the rectangle left
 * by the last layout. Draw tries the sliced path first; otherwise it shrinks the rectangle to the
 * picture's aspect, then cuts rectangle and source by the same fill share. Rectangles are y up
 * while picture rows count from the top, so vertical steps run in opposite directions. Corners
 * pass through context.toScreen just before they are painted.
 */
#include "engine/ui/Image.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"

namespace kp {

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  const Texture* t = sprite.Get();
  RectTransform* rt = GetRectTransform();
  if (!t || !rt) return;
  // With the anchors together the anchor box has no size, so sizeDelta is the whole size; left
  // apart, a share of the parent would be added to it.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = {static_cast<float>(t->Width()), static_cast<float>(t->Height())};
}

bool Image::IsSliced() const {
  return sprite.Get() &&
         (sliceBorder.left > 0 || sliceBorder.right > 0 || sliceBorder.top > 0 || sliceBorder.bottom > 0);
}

void Image::DrawSliced(UIDrawContext& context, Rect r, const Texture& texture) {
  float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
  // Borders in the picture, kept inside it.
  float pl = std::clamp(static_cast<float>(sliceBorder.left), 0.0f, tw);
  // The left border is served first: on a picture 10 wide, left 8 and right 5 become 8 and 2, so
  // the middle column gets 0 and never a negative width.
  float pr = std::clamp(static_cast<float>(sliceBorder.right), 0.0f, tw - pl);
  float pt = std::clamp(static_cast<float>(sliceBorder.top), 0.0f, th);
  float pb = std::clamp(static_cast<float>(sliceBorder.bottom), 0.0f, th - pt);
  // The same borders on the rectangle, shrunk together when they do not fit.
  float scale = sliceScale > 0 ? sliceScale : 1;
  float l = pl * scale, rr = pr * scale, t = pt * scale, b = pb * scale;
  // Both borders shrink by one factor: in a width of 30, l 20 and rr 40 give f 0.5, so they become
  // 10 and 20 and the middle column vanishes.
  if (l + rr > r.width && l + rr > 0) {
    float f = r.width / (l + rr);
    l *= f, rr *= f;
  }
  if (t + b > r.height && t + b > 0) {
    float f = r.height / (t + b);
    t *= f, b *= f;
  }
  const float srcX[4] = {0, pl, tw - pr, tw}, srcY[4] = {0, pt, th - pb, th};  // picture: from the top
  const float dstX[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
  // Runs downwards so that index 0 pairs with the picture's top row in srcY; a cell's height is
  // therefore dstY[row] - dstY[row + 1].
  const float dstY[4] = {r.y + r.height, r.y + r.height - t, r.y + b, r.y};  // local: y up, top first
  const Affine2D& m = context.toScreen;
  Color tint = DrawColor(context.groupAlpha);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      Rect source{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
      // A border of 0 or a middle with no room left makes an empty cell, which is skipped.
      if (source.width <= 0 || source.height <= 0) continue;
      if (dstX[col + 1] - dstX[col] <= 0 || dstY[row] - dstY[row + 1] <= 0) continue;
      // Top left, top right and bottom left are enough, since an affine map keeps the cell a
      // parallelogram.
      context.painter.DrawQuadSmooth(&texture, source, m.Apply({dstX[col], dstY[row]}),
                                     m.Apply({dstX[col + 1], dstY[row]}), m.Apply({dstX[col], dstY[row + 1]}), tint);
    }
}

void Image::Draw(UIDrawContext& context) {
  RectTransform* rt = GetRectTransform();
  if (!rt) return;
  Rect r = rt->LastRect();
  // This also keeps the division by r.height below away from zero.
  if (r.width <= 0 || r.height <= 0) return;
  const Texture* tex = sprite.Get();
  if (tex && IsSliced()) {
    DrawSliced(context, r, *tex);
    return;
  }
  float tw = tex ? static_cast<float>(tex->Width()) : 1, th = tex ? static_cast<float>(tex->Height()) : 1;
  if (tex && isPreserveAspect && tw > 0 && th > 0) {
    float aspect = tw / th;
    // A 200 x 100 rectangle with a square picture compares 2 to 1: the width becomes 100 and x
    // moves in by 50 to stay centred.
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  // Clamped again because the field can be set without SetFillAmount.
  float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill <= 0) return;
  Rect source{0, 0, tw, th};
  if (fill < 1) {
    if (fillMethod == FillMethod::Horizontal) {
      // A fill of 0.25 from the right, on a rectangle 200 wide and a picture 400 wide, moves r.x
      // by 150 and source.x to 300; both then keep a quarter, so the picture is cropped, not
      // squeezed.
      if (fillOrigin == 1) {
        r.x += r.width * (1 - fill);
        source.x = tw * (1 - fill);
      }
      r.width *= fill;
      source.width = tw * fill;
    } else {
      if (fillOrigin == 1)
        r.y += r.height * (1 - fill);
      else
        source.y = th * (1 - fill);  // the bottom rows of the picture
      r.height *= fill;
      source.height = th * fill;
    }
  }
  const Affine2D& m = context.toScreen;
  context.painter.DrawQuad(tex, fill < 1 ? source : Rect{}, m.Apply({r.x, r.y + r.height}),
                           m.Apply({r.x + r.width, r.y + r.height}), m.Apply({r.x, r.y}),
                           DrawColor(context.groupAlpha));
}

void Image::Register(Registry& r) {
  r.AddEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}});
  r.Add<Image, Graphic>("Image")
      .Description("a picture (or a plain colour) filling its rectangle, partly (fill amount) or sliced in nine")
      .Field("sprite", &Image::sprite, "the picture; none draws a plain colour")
      .Field("fillAmount", &Image::fillAmount, "0..1, the part shown")
      .Field("fillMethod", &Image::fillMethod, "the direction the fill grows in")
      .Field("fillOrigin", &Image::fillOrigin, "0: from the left/bottom, 1: from the right/top")
      .Field("isPreserveAspect", &Image::isPreserveAspect, "fit the picture inside the rectangle keeping its shape")
      .Field("sliceBorder", &Image::sliceBorder,
             "left, right, top, bottom in the picture's pixels: "
             "above 0 draws the picture sliced in nine")
      .Field("sliceScale", &Image::sliceScale, "canvas units per picture pixel of the borders")
      .Operation("SetSprite", &Image::SetSprite, "shows another picture")
      .Operation("SetFillAmount", &Image::SetFillAmount, "shows that share of the picture, 0..1")
      .Operation("SetNativeSize", &Image::SetNativeSize, "sizes the rectangle to the picture's own size");
}

}  // namespace kp
