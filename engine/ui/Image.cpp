#include "engine/core/RegistryBuilder.h"
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"

namespace kp {

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  const Texture* t = sprite.Get();
  RectTransform* rt = GetRectTransform();
  if (!t || !rt) return;
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = {static_cast<float>(t->Width()), static_cast<float>(t->Height())};
}

void Image::Draw(UIDrawContext& context) {
  RectTransform* rt = GetRectTransform();
  if (!rt) return;
  Rect r = rt->LastRect();
  if (r.width <= 0 || r.height <= 0) return;
  const Texture* tex = sprite.Get();
  float tw = tex ? static_cast<float>(tex->Width()) : 1, th = tex ? static_cast<float>(tex->Height()) : 1;
  if (tex && isPreserveAspect && tw > 0 && th > 0) {
    float aspect = tw / th;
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
  float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill <= 0) return;
  Rect source{0, 0, tw, th};
  if (fill < 1) {
    if (fillMethod == FillMethod::Horizontal) {
      if (fillOrigin == 1) {
        r.x += r.width * (1 - fill);
        source.x = tw * (1 - fill);
      }
      r.width *= fill;
      source.width = tw * fill;
    } else {
      if (fillOrigin == 1) r.y += r.height * (1 - fill);
      else source.y = th * (1 - fill);  // the bottom rows of the picture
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
      .Field("sprite", &Image::sprite)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("isPreserveAspect", &Image::isPreserveAspect)
      .Operation("SetSprite", &Image::SetSprite)
      .Operation("SetFillAmount", &Image::SetFillAmount)
      .Operation("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace kp
