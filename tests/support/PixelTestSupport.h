// Shared by the render and ui tests: solid pictures made in memory or written as files, and
// colour comparisons for pixels read back from the headless screen.
#pragma once
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace kp {
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace kp

namespace kp::test {

inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kGreen{0, 1, 0, 1};
inline constexpr Color kBlue{0, 0, 1, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};

inline bool Near(Color a, Color b, float tolerance = 0.02f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

// A picture of one colour; leftColor, when given, fills its left half.
inline std::unique_ptr<Texture> SolidTexture(int width, int height, Color color, const Color* leftColor = nullptr) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Color c = leftColor && x < width / 2 ? *leftColor : color;
      uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(std::lround(c.r * 255));
      p[1] = static_cast<uint8_t>(std::lround(c.g * 255));
      p[2] = static_cast<uint8_t>(std::lround(c.b * 255));
      p[3] = static_cast<uint8_t>(std::lround(c.a * 255));
    }
  return Texture::CreateFromPixels(width, height, PixelFormat::Rgba32, pixels.data(), width * 4);
}

// Writes a PNG (or, with a .jpg name, a JPEG) of one colour. False when it cannot.
bool WritePicture(const std::string& path, int width, int height, Color color);
// Writes a progressive grey JPEG: with bits 0 the library's own scan script (a handful of scans);
// otherwise every coefficient in a scan of its own, sent in bits + 1 steps of precision
// (64 * (bits + 1) scans).
bool WriteProgressiveJpeg(const std::string& path, int width, int height, int bits);
// Writes a JPEG of one ink mix (each of cyan, magenta, yellow and black 0 to 1) as print tools
// write CMYK: four channels stored inverted (0 is full ink) with Adobe's marker, the channels kept
// as they are (CMYK) or the first three turned to luma and chroma (YCCK).
struct Inks {
  float c, m, y, k;
};
bool WriteCmykJpeg(const std::string& path, int width, int height, Inks inks, bool isYcck);
// Reads a PNG back: its size and the colour at (x, y).
bool ReadPicture(const std::string& path, int& width, int& height, int x, int y, Color& at);

inline Color Pixel(int x, int y) { return Screen::ReadPixel(x, y); }

// Draws the frame on the screen in memory again, every pixel of it, on the main thread alone: true
// when that gives the very picture the frame's own drawing (of its damage only, in bands on several
// threads) left there.
bool IsSameDrawnWhole();

}  // namespace kp::test
