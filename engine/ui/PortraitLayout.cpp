/*
 * Swaps a widget's placement when the screen becomes taller than wide and puts its own back when
 * it no longer is. Follow saves the current placement before writing the portrait one, then
 * restores and drops the copy on the way back. OnDisable undoes the swap too, so a saved copy is
 * held only while the portrait placement stands.
 */
#include "engine/ui/PortraitLayout.h"

#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace kp {

RectTransform* PortraitLayout::Rect() const { return dynamic_cast<RectTransform*>(&GetObject().GetTransform()); }

PortraitLayout::Placement PortraitLayout::Read(RectTransform& rect) {
  // The braces fill Placement by position, here and in Follow; five members are Vec2, so a swapped
  // pair would still compile.
  return {rect.anchorMin, rect.anchorMax, rect.pivot, rect.anchoredPosition, rect.sizeDelta, rect.LocalScale()};
}

void PortraitLayout::Apply(RectTransform& rect, const Placement& p) {
  rect.anchorMin = p.anchorMin;
  rect.anchorMax = p.anchorMax;
  rect.pivot = p.pivot;
  rect.anchoredPosition = p.anchoredPosition;
  rect.sizeDelta = p.sizeDelta;
  rect.SetLocalScale(p.scale);
}

void PortraitLayout::Follow() {
  RectTransform* rect = Rect();
  if (!rect) return;
  const bool isTall = Screen::Height() > Screen::Width();
  // Only a change of shape passes. Without this, the second portrait frame would save the portrait
  // placement as the landscape one.
  if (isTall == isPortrait) return;
  if (isTall) {
    landscape = Read(*rect);
    Apply(*rect, {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, scale});
  } else if (landscape) {
    Apply(*rect, *landscape);
    landscape.reset();
  }
  isPortrait = isTall;
  // Resolved at once, so LastRect fits the new placement without waiting for the next layout.
  rect->Resolve();
}

void PortraitLayout::OnEnable() { Follow(); }

void PortraitLayout::OnFrame() { Follow(); }

void PortraitLayout::OnDisable() {
  // Switched off, the object is placed as the scene file says again.
  if (RectTransform* rect = Rect(); rect && landscape) Apply(*rect, *landscape);
  // Cleared so that the next enable saves the placement afresh.
  landscape.reset();
  isPortrait = false;
}

std::string PortraitLayout::LoadWarning() const {
  return Rect() ? std::string() : "PortraitLayout needs a RectTransform on its object; it places nothing";
}

void PortraitLayout::Register(Registry& r) {
  r.Add<PortraitLayout, Component>("PortraitLayout")
      .Description(
          "the placement of a widget while the screen is taller than wide; its own placement "
          "returns when the screen is square or wider (followed every frame)")
      .Field("anchorMin", &PortraitLayout::anchorMin, "the RectTransform's anchorMin in portrait")
      .Field("anchorMax", &PortraitLayout::anchorMax, "the RectTransform's anchorMax in portrait")
      .Field("pivot", &PortraitLayout::pivot, "the RectTransform's pivot in portrait")
      .Field("anchoredPosition", &PortraitLayout::anchoredPosition, "the RectTransform's anchoredPosition in portrait")
      .Field("sizeDelta", &PortraitLayout::sizeDelta, "the RectTransform's sizeDelta in portrait")
      .Field("scale", &PortraitLayout::scale, "the local scale in portrait");
}

}  // namespace kp
