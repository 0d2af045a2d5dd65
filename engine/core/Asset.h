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
};

}  // namespace kp
