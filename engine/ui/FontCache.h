// Inside of the ui folder: open TrueType fonts by (path, pixel size), kept while the ui module is
// installed.
#pragma once
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace kp {

class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  static FontCache* Current() { return current; }
  // Null with error set when the font file cannot be opened.
  TTF_Font* Get(const std::string& path, int pixelSize, std::string& error);

 private:
  static inline FontCache* current = nullptr;
  bool isReady = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
};

}  // namespace kp
