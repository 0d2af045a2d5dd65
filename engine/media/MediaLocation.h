// The media locations the players accept (those of ParseLocation, engine/core/Location.h), and how
// they reach FFmpeg.
#pragma once
#include <string>

namespace kp {

struct MediaLocation {
  bool isNetwork = false;
  std::string ffmpegUrl;  // "http(s)://..." as given, or "file:" + the decoded absolute path
};

bool ParseMediaLocation(const std::string& location, MediaLocation& out, std::string& problem);
// Formats seconds as two-digit minutes and seconds ("mm:ss", minutes of the hour, fractions cut).
std::string FormatMinutesSeconds(double seconds);

}  // namespace kp
