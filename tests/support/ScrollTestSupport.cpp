/*
 * Builds the list item's prefab in memory from JSON text, so the scroll tests need no asset file.
 */
#include "tests/support/ScrollTestSupport.h"

#include <nlohmann/json.hpp>

namespace kp::test {

std::unique_ptr<Prefab> ItemPrefab() {
  auto prefab = std::make_unique<Prefab>();
  prefab->path = "test/Item.prefab.json";
  // The label's anchors span its parent and it takes no raycasts, so presses on the text reach the
  // button.
  prefab->Root() = nlohmann::json::parse(R"({"name": "Item",
    "transform": {"type": "RectTransform", "sizeDelta": [400, 300]},
    "components": [{"type": "Image", "color": "#336699"}, {"type": "Button"}],
    "children": [{"name": "Label", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                   "sizeDelta": [0, 0]}, "components": [{"type": "Text", "isRaycastTarget": false}]}]})");
  return prefab;
}

}  // namespace kp::test
