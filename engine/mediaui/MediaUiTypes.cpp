/*
 * Registers the two media widgets with the given registry; neither type derives from the other.
 */
#include "engine/mediaui/MediaUiTypes.h"
#include "engine/core/RegistryBuilder.h"

#include "engine/core/Registry.h"
#include "engine/media/VideoSource.h"
#include "engine/mediaui/MediaControlOverlay.h"
#include "engine/mediaui/MediaDisplay.h"

namespace kp {

void RegisterMediaUiTypes(Registry& r) {
  MediaDisplay::Register(r);
  MediaControlOverlay::Register(r);
}

}  // namespace kp
