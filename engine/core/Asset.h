// Assets live outside scenes and are shared by path: DataAssets, pictures, sounds, prefabs.
#pragma once
#include <string>

#include "engine/core/Object.h"

namespace kp {

class Asset : public Object {
 public:
  std::string path;  // as written in files, relative to the assets root
};

// A named data object of a registered type, read from a JSON file:
//   {"type": "ContentPrefs", "fields": {...}}
class DataAsset : public Asset {
 public:
  virtual void OnLoaded() {}  // after its fields are read
  // The asset (by path) that stands in for one of its fields' assets of this type that cannot be
  // loaded, or empty: then the whole asset fails to load. Used only for an asset of downloaded
  // content (read from a mounted folder) naming a file the app does not ship; a broken file of
  // the app's own is a fault to see.
  virtual std::string StandInFor(const void* typeKey) const {
    (void)typeKey;
    return {};
  }
};

}  // namespace kp
