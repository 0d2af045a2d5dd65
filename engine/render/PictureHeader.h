// The kind and pixel size of a picture file, read from its first bytes before anything is decoded,
// and the limits a picture must keep: only PNG and JPEG are decoded, and a file's header alone must
// not make us allocate without bound.
#pragma once
#include <cstdint>
#include <istream>
#include <string>

namespace kp {

enum class PictureKind { Png, Jpeg };

inline constexpr int kMaxPictureSide = 8192;
inline constexpr int64_t kMaxPictureBytes = int64_t{64} << 20;  // decoded, 4 bytes a pixel

struct PictureHeader {
  PictureKind kind = PictureKind::Png;
  int width = 0, height = 0;
};

// Reads the signature and the size (PNG: IHDR; JPEG: the first frame header, walking the segments
// before it as a decoder does). False, with the reason, for anything else or a broken header.
bool ReadPictureHeader(std::istream& in, PictureHeader& header, std::string& why);
// False, with the reason, when the size breaks the limits above.
bool CheckPictureSize(const PictureHeader& header, std::string& why);

}  // namespace kp
