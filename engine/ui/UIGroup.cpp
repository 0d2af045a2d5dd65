/*
 * Works out which alpha, input blocking and interactability hold at an object by climbing from it
 * to the root of its hierarchy. The three queries share one walk and differ only in how they
 * combine the groups it visits: alphas multiply, the switches are joined with "and". Each starts
 * from a neutral value, so with no enabled group the answer is 1 or true.
 */
#include "engine/core/RegistryBuilder.h"
#include "engine/ui/UIGroup.h"

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"

namespace kp {

namespace {
// Visits the enabled groups from the object upward until one ignores its parents.
template <class F>
void ForGroupsAbove(const SceneObject& object, F&& visit) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    bool isStopping = false;
    for (const auto& c : t->GetObject().Components()) {
      auto* g = dynamic_cast<const UIGroup*>(c.get());
      if (!g || !g->IsEnabled()) continue;
      visit(*g);
      // The flag ends the climb only after all the object's components are seen, so enabled groups
      // beside an ignoring one still count.
      isStopping = isStopping || g->isIgnoringParentGroups;
    }
    if (isStopping) return;
  }
}
}  // namespace

float UIGroup::AlphaAt(const SceneObject& object) {
  float a = 1;
  ForGroupsAbove(object, [&](const UIGroup& g) { a *= g.alpha; });
  return a;
}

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
  r.Add<UIGroup, Component>("UIGroup")
      .Field("alpha", &UIGroup::alpha)
      .Field("isBlockingInput", &UIGroup::isBlockingInput)
      .Field("isInteractable", &UIGroup::isInteractable)
      .Field("isIgnoringParentGroups", &UIGroup::isIgnoringParentGroups)
      .Operation("SetAlpha", &UIGroup::SetAlpha)
      .Operation("SetBlockingInput", &UIGroup::SetBlockingInput)
      .Operation("SetInteractable", &UIGroup::SetInteractable);
}

}  // namespace kp
