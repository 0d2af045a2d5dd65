/*
 * Passes the one registry to the Register function of each localization type in turn, the three
 * table types first.
 */
#include "engine/core/Registry.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/l10n/LocalizedTables.h"
#include "engine/l10n/LocalizedWidgets.h"

namespace kp {

void RegisterL10nTypes(Registry& r) {
  StringTable::Register(r);
  PictureTable::Register(r);
  SoundTable::Register(r);
  LocalizedText::Register(r);
  LocalizedImage::Register(r);
  LocalizedAudioClip::Register(r);
}

}  // namespace kp
