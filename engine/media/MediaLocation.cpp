/*
 * Turns a media location into the URL FFmpeg opens, and seconds into clock text.
 */
#include "engine/media/MediaLocation.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Location.h"

namespace kp {

bool ParseMediaLocation(const std::string& location, MediaLocation& out, std::string& problem) {
  out = {};
  Location where;
  if (!ParseLocation(location, "media location", where, problem)) return false;
  out.isNetwork = where.isWeb;
  // Without the prefix, FFmpeg could take the text before a colon in the path for a protocol.
  out.ffmpegUrl = where.isWeb ? where.url : "file:" + where.path;
  return true;
}

std::string FormatMinutesSeconds(double seconds) {
  if (!(seconds >= 0)) seconds = 0;  // also NaN
  // Infinity would make the cast below undefined.
  if (seconds > 1e15) seconds = 1e15;
  auto whole = static_cast<long long>(std::floor(seconds));
  char text[8];
  // 3725 seconds is 62 whole minutes, so it prints 02:05.
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>((whole / 60) % 60), static_cast<int>(whole % 60));
  return text;
}

}  // namespace kp
