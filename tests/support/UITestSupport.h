// A headless harness with a black camera and one canvas (reference 2732 x 2048 on a 1366 x 1024
// screen: half scale) with its raycaster, and helpers that place widgets in design pixels.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelTestSupport.h"

namespace kp::test {

class UITest : public ::testing::Test {
 protected:
  explicit UITest(BootOptions options = {}) : h(options) {
    h.Add<Camera>("Main Camera")->backgroundColor = kBlack;
    canvasObject = RectTransform::CreateObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    raycaster = canvasObject->AddComponent<UIRaycaster>();
  }

  // A widget object whose rectangle has the given anchors, pivot, size delta and anchored position.
  SceneObject* Widget(const std::string& name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                      Vec2 sizeDelta, Vec2 anchoredPosition = {0, 0}) {
    SceneObject* o = RectTransform::CreateObject(name, &(parent ? parent : canvasObject)->GetTransform());
    auto& rt = static_cast<RectTransform&>(o->GetTransform());
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.sizeDelta = sizeDelta;
    rt.anchoredPosition = anchoredPosition;
    return o;
  }
  // A plain-colour image covering the design rectangle (x, y from the top left of the canvas, in design pixels).
  Image* Box(const std::string& name, Rect design, Color color, SceneObject* parent = nullptr) {
    SceneObject* o = Widget(name, parent, {0, 1}, {0, 1}, {0, 1}, {design.width, design.height}, {design.x, -design.y});
    auto* image = o->AddComponent<Image>();
    image->color = color;
    return image;
  }
  static RectTransform& RectOf(SceneObject* o) { return static_cast<RectTransform&>(o->GetTransform()); }

  // The objects the canvas's raycaster reports at a screen point, topmost first.
  std::vector<SceneObject*> HitsAt(Vec2 screen) {
    std::vector<RaycastHit> hits;
    raycaster->Raycast(screen, hits);
    std::vector<SceneObject*> out;
    for (auto& hit : hits) out.push_back(hit.object);
    return out;
  }
  SceneObject* TopAt(Vec2 screen) {
    auto hits = HitsAt(screen);
    return hits.empty() ? nullptr : hits.front();
  }

  Harness h;
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  UIRaycaster* raycaster = nullptr;
};

}  // namespace kp::test
