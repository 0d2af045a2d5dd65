/*
 * Answers what alpha, input blocking and interactability apply to an object by climbing from it
 * through its parents. The three queries share one walk, ForGroupsAbove, and differ in how they
 * fold each group's value. Nothing is cached, so a changed field or a new parent shows in the next
 * query.
 */
#include "engine/ui/UIGroup.h"
#include "engine/core/RegistryBuilder.h"

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"

namespace kp {

namespace {
// Visits the enabled groups from the object upward until one ignores its parents.
template <class F>
void ForGroupsAbove(const SceneObject& object, F&& visit) {
  // Starts at the object itself, so a group on it counts too.
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    bool isStopping = false;
    for (const auto& c : t->GetObject().Components()) {
      auto* g = dynamic_cast<const UIGroup*>(c.get());
      // A disabled group adds no value and does not stop the climb either.
      if (!g || !g->IsEnabled()) continue;
      visit(*g);
      isStopping = isStopping || g->isIgnoringParentGroups;
    }
    // Tested after the whole component list, so other enabled groups on the same object still
    // count, whatever their order.
    if (isStopping) return;
  }
}
}  // namespace

// Alphas multiply: 0.5 below 0.8 gives 0.4, and with no group the result is 1.
float UIGroup::AlphaAt(const SceneObject& object) {
  float a = 1;
  ForGroupsAbove(object, [&](const UIGroup& g) { a *= g.alpha; });
  return a;
}

// One group with the switch off is enough to turn the result off; with no group it stays on.
bool UIGroup::IsBlockingInputAt(const SceneObject& object) {
  bool isBlocking = true;
  ForGroupsAbove(object, [&](const UIGroup& g) { isBlocking = isBlocking && g.isBlockingInput; });
  return isBlocking;
}

bool UIGroup::IsInteractableAt(const SceneObject& object) {
  bool isOn = true;
  ForGroupsAbove(object, [&](const UIGroup& g) { isOn = isOn && g.isInteractable; });
  return isOn;
}

void UIGroup::Register(Registry& r) {
  // Binds names to members by pointer, so renaming a member in C++ need not change its registered
  // name.
  r.Add<UIGroup, Component>("UIGroup")
      .Description("a group of widgets with one alpha and one input switch")
      .Field("alpha", &UIGroup::alpha, "0..1, multiplied down the hierarchy")
      .Field("isBlockingInput", &UIGroup::isBlockingInput, "pointer events hit its widgets (even at alpha 0)")
      .Field("isInteractable", &UIGroup::isInteractable, "off makes buttons and sliders below inert")
      .Field("isIgnoringParentGroups", &UIGroup::isIgnoringParentGroups,
             "its values do not combine with the groups above")
      .Operation("SetAlpha", &UIGroup::SetAlpha, "sets the alpha of the group and everything below it, 0..1")
      .Operation("SetBlockingInput", &UIGroup::SetBlockingInput, "switches whether the group catches pointer events")
      .Operation("SetInteractable", &UIGroup::SetInteractable, "switches whether the widgets below it react");
}

}  // namespace kp
