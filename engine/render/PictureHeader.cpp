/*
 * Finds a picture's kind and pixel size from its leading bytes, and checks a size against the
 * limits, without decoding pixels. ReadPictureHeader tells the format by its signature and passes
 * the stream on: to ReadPng just after the eight signature bytes, to ReadJpeg at offset 2, so the
 * stream must begin with the picture. The readers fill header on success and why on failure.
 * CheckPictureSize is a separate step for the caller.
 */
#include "engine/render/PictureHeader.h"

#include <array>

namespace kp {

namespace {

bool ReadBytes(std::istream& in, uint8_t* out, size_t count) {
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
  return static_cast<size_t>(in.gcount()) == count;
}

uint32_t BigEndian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

bool ReadPng(std::istream& in, PictureHeader& header, std::string& why) {
  // The signature is checked by the caller; IHDR must be the first chunk, and its length is fixed.
  std::array<uint8_t, 16> chunk{};
  // Sixteen bytes hold the chunk's length (13 for IHDR), type, width and height, four bytes each.
  if (!ReadBytes(in, chunk.data(), chunk.size()) || BigEndian(chunk.data(), 4) != 13 ||
      std::string(reinterpret_cast<const char*>(chunk.data() + 4), 4) != "IHDR") {
    why = "its PNG header (IHDR) is missing or broken";
    return false;
  }
  uint32_t width = BigEndian(chunk.data() + 8, 4), height = BigEndian(chunk.data() + 12, 4);
  // Anything above 0x7fffffff would not fit the int fields filled below.
  if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
    why = "its PNG header gives an invalid size";
    return false;
  }
  header = {PictureKind::Png, static_cast<int>(width), static_cast<int>(height)};
  return true;
}

bool IsFrameHeader(uint8_t marker) {
  // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool ReadJpeg(std::istream& in, PictureHeader& header, std::string& why) {
  // Segments follow each other exactly: anything between them is refused, so the frame header
  // found here is the one a decoder finds.
  for (;;) {
    uint8_t byte = 0;
    if (!ReadBytes(in, &byte, 1) || byte != 0xff) break;
    uint8_t marker = 0xff;
    // Extra 0xff bytes may fill the space before a marker; 0 is set here when the stream ends
    // first.
    while (marker == 0xff)
      if (!ReadBytes(in, &marker, 1)) {
        marker = 0;
        break;
      }
    if (marker == 0 || marker == 0xd8 || marker == 0xd9 || marker == 0xda) break;  // no frame header first
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;            // no length
    std::array<uint8_t, 7> segment{};
    if (!ReadBytes(in, segment.data(), 2)) break;
    uint32_t length = BigEndian(segment.data(), 2);
    if (length < 2) break;
    if (IsFrameHeader(marker)) {
      // Bytes 00 11 08 04 38 07 80 give length 17, one byte of sample precision, height 0x0438 =
      // 1080 and width 0x0780 = 1920.
      if (length < 8 || !ReadBytes(in, segment.data() + 2, 5)) break;
      uint32_t height = BigEndian(segment.data() + 3, 2), width = BigEndian(segment.data() + 5, 2);
      if (width == 0 || height == 0) {
        why = "its JPEG frame header gives an invalid size";
        return false;
      }
      header = {PictureKind::Jpeg, static_cast<int>(width), static_cast<int>(height)};
      return true;
    }
    // The length counts its own two bytes, already read: 16 skips 14 more. Refusing lengths under
    // 2 above keeps the subtraction from wrapping around.
    in.seekg(length - 2, std::ios::cur);
    if (!in) break;
  }
  why = "its JPEG header is broken (no frame header where one belongs)";
  return false;
}

}  // namespace

bool ReadPictureHeader(std::istream& in, PictureHeader& header, std::string& why) {
  std::array<uint8_t, 8> start{};
  in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
  const auto got = static_cast<size_t>(in.gcount());
  static constexpr std::array<uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (got == kPng.size() && start == kPng) return ReadPng(in, header, why);
  if (got >= 3 && start[0] == 0xff && start[1] == 0xd8 && start[2] == 0xff) {
    // A file shorter than eight bytes has left the stream in a failed state, in which the reads to
    // come would fail.
    in.clear();
    in.seekg(2, std::ios::beg);
    return ReadJpeg(in, header, why);
  }
  why = "it is not a PNG or JPEG picture";
  return false;
}

// 8192x2048 takes exactly 64 MB and passes; 8192x8192 keeps to the side limit but takes 256 MB and
// is refused.
bool CheckPictureSize(const PictureHeader& header, std::string& why) {
  // The sides first: their product is only taken once both are small.
  if (header.width <= kMaxPictureSide && header.height <= kMaxPictureSide &&
      int64_t{header.width} * header.height * 4 <= kMaxPictureBytes)
    return true;
  why = "it is " + std::to_string(header.width) + "x" + std::to_string(header.height) +
        " pixels; a picture may have at most " + std::to_string(kMaxPictureSide) + " pixels on a side and " +
        std::to_string(kMaxPictureBytes >> 20) + " MB decoded";
  return false;
}

}  // namespace kp
