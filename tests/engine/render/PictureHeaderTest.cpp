// The picture header reader: which files count as PNG or JPEG, the size they declare, and the limits.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/render/PictureHeader.h"

namespace kp::test {
namespace {

std::string Png(uint32_t width, uint32_t height) {
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
  return s + std::string("\x08\x06\0\0\0", 5);
}

// SOI, the given segments, then a baseline frame header.
std::string Jpeg(const std::string& before, int width, int height) {
  std::string frame("\xff\xc0\0\x0b\x08", 5);
  frame += static_cast<char>(height >> 8), frame += static_cast<char>(height & 0xff);
  frame += static_cast<char>(width >> 8), frame += static_cast<char>(width & 0xff);
  return std::string("\xff\xd8", 2) + before + frame + std::string("\x01\x01\x11\0", 4);
}

TEST(PictureHeaderTest, ReadsTheKindAndSizeOfPngAndJpegOnly) {
  const std::string app0("\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
  const std::string comment("\xff\xfe\0\x05hi!", 7);
  struct Case {
    const char* name;
    std::string bytes;
    bool isRead;
    PictureKind kind;
    int width, height;
  };
  const Case cases[] = {
      {"png", Png(640, 480), true, PictureKind::Png, 640, 480},
      {"jpeg after APP0 and a comment", Jpeg(app0 + comment, 300, 200), true, PictureKind::Jpeg, 300, 200},
      {"jpeg with fill bytes and a restart marker", Jpeg(std::string("\xff\xff\xff\xd0", 4), 3, 2), true,
       PictureKind::Jpeg, 3, 2},
      {"progressive jpeg", std::string("\xff\xd8\xff\xc2\0\x0b\x08\0\x10\0\x20\x01\x01\x11\0", 15), true,
       PictureKind::Jpeg, 32, 16},
      {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40000\" height=\"40000\"/>", false, {}, 0, 0},
      {"gif", "GIF89a\x10\0\x10\0", false, {}, 0, 0},
      {"empty", "", false, {}, 0, 0},
      {"png cut in its header", Png(640, 480).substr(0, 20), false, {}, 0, 0},
      {"png without IHDR first",
       std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT", 16) + std::string(13, '\0'),
       false,
       {},
       0,
       0},
      {"png of zero width", Png(0, 480), false, {}, 0, 0},
      {"png wider than an int", Png(0x80000000u, 1), false, {}, 0, 0},
      {"jpeg with bytes between segments", Jpeg(app0 + "xy", 300, 200), false, {}, 0, 0},
      {"jpeg whose scan comes first", Jpeg(std::string("\xff\xda\0\x02", 4), 300, 200), false, {}, 0, 0},
      {"jpeg ending before its frame", std::string("\xff\xd8\xff\xd9", 4), false, {}, 0, 0},
      {"jpeg segment running past the end", std::string("\xff\xd8\xff\xe0\xff\xff", 6), false, {}, 0, 0},
      {"jpeg of zero height", Jpeg("", 300, 0), false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.bytes);
    PictureHeader header;
    std::string why;
    ASSERT_EQ(ReadPictureHeader(in, header, why), c.isRead) << why;
    if (!c.isRead) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(header.kind, c.kind);
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
  }
}

TEST(PictureHeaderTest, RefusesMoreThan8192ASideOr64MBDecoded) {
  struct Case {
    int width, height;
    bool isAllowed;
  };
  for (const Case& c : {Case{1, 1, true}, Case{8192, 2048, true}, Case{4096, 4096, true}, Case{2048, 8192, true},
                        Case{8193, 1, false}, Case{1, 8193, false}, Case{4097, 4096, false}, Case{40000, 40000, false},
                        Case{0x7fffffff, 0x7fffffff, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::string why;
    EXPECT_EQ(CheckPictureSize({PictureKind::Png, c.width, c.height}, why), c.isAllowed);
    if (!c.isAllowed) {
      EXPECT_NE(why.find(std::to_string(c.width) + "x" + std::to_string(c.height)), std::string::npos) << why;
    }
  }
}

}  // namespace
}  // namespace kp::test
