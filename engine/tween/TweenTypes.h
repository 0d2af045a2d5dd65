// Registers the tween folder's enums (eases and loop types) under the names scene files use.
#pragma once

namespace kp {
class Registry;
// "Ease" (Unset, Linear, InSine ... InOutBounce) and "LoopType" (Restart, Yoyo, Incremental).
void RegisterTweenTypes(Registry& registry);
}  // namespace kp
