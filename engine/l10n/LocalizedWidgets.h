// Components that keep a label's text, an image's picture or an audio source's clip in the current
// language.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/l10n/LocalizedTables.h"

namespace kp {

class Registry;

// LocalizedComponent: what the components below share. Fields: key. While enabled, Apply shows the
//   key's text, picture or clip in the current language now and again whenever the language changes.
//   Operations: SetKey (take another key, applied now).
class LocalizedComponent : public Component {
 public:
  std::string key;

  void SetKey(std::string newKey);
  virtual void Apply() = 0;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int listenerId = 0;
};

// LocalizedText (beside a Text)
//   Fields: table (StringTable), key. While enabled the label shows the key's text in the current
//   language, and again whenever the language changes. Operations: SetKey (show another key).
class LocalizedText : public LocalizedComponent {
 public:
  Ref<StringTable> table;

  void Apply() override;
  static void Register(Registry& r);
};

// LocalizedImage (beside an Image)
//   Fields: table (PictureTable), key, isSettingNativeSize (size the image to each new picture).
//   While enabled the image shows the key's picture in the current language, and again whenever the
//   language changes. Operations: SetKey.
class LocalizedImage : public LocalizedComponent {
 public:
  Ref<PictureTable> table;
  bool isSettingNativeSize = false;

  void Apply() override;
  static void Register(Registry& r);
};

// LocalizedAudioClip (beside an AudioSource)
//   Fields: table (SoundTable), key. While enabled the source's clip is the key's clip in the current
//   language, and again whenever the language changes (a playing clip plays on; the new one sounds at
//   the next Play). Operations: SetKey (take another key's clip now).
class LocalizedAudioClip : public LocalizedComponent {
 public:
  Ref<SoundTable> table;

  void Apply() override;
  static void Register(Registry& r);
};

}  // namespace kp
