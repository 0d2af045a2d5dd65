/*
 * Checks two free functions against tables of inputs. The first table says which media locations
 * are accepted, whether each counts as network media, and which URL or problem text comes back;
 * the second covers the minutes and seconds label. Each row stands alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/MediaLocation.h"

namespace kp {
namespace {

struct LocationCase {
  const char* location;
  bool isAccepted;
  bool isNetwork;
  const char* ffmpegUrl;  // or a part of the problem text
};

TEST(MediaLocation, AcceptsUrlsAndAbsolutePathsOnly) {
  const LocationCase cases[] = {
      {"http://127.0.0.1:8080/v/1.mp4", true, true, "http://127.0.0.1:8080/v/1.mp4"},
      {"https://example.test/a.mp4", true, true, "https://example.test/a.mp4"},
      {"file:///tmp/a%20b.mp4", true, false, "file:/tmp/a b.mp4"},
      {"file://localhost/tmp/x.mp4", true, false, "file:/tmp/x.mp4"},
      {"/data/logo.mp4", true, false, "file:/data/logo.mp4"},
      {"/odd:name.mp4", true, false, "file:/odd:name.mp4"},
      {"", false, false, "the media location is empty"},
      {"http:///nohost.mp4", false, false, "has no host name"},
      {"file://relative/x.mp4", false, false, "names no absolute path"},
      {"file:///bad%zzescape.mp4", false, false, "broken %-escape"},
      {"ftp://example.test/a.mp4", false, false, "unsupported scheme"},
      {"concat:a.mp4|b.mp4", false, false, "unsupported scheme"},
      {"videos/logo.mp4", false, false, "is not absolute"},
  };
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.location);
    MediaLocation out;
    std::string problem;
    EXPECT_EQ(ParseMediaLocation(c.location, out, problem), c.isAccepted);
    if (c.isAccepted) {
      EXPECT_EQ(out.isNetwork, c.isNetwork);
      EXPECT_EQ(out.ffmpegUrl, c.ffmpegUrl);
    } else {
      EXPECT_NE(problem.find(c.ffmpegUrl), std::string::npos) << problem;
      if (*c.location) {
        EXPECT_NE(problem.find(c.location), std::string::npos) << "the message names the location";
      }
    }
  }
}

// Fractions are cut, not rounded, and whole hours drop out: 3725 s is 62 min 5 s, shown as
// "02:05". Negative and NaN times read "00:00".
TEST(MediaLocation, MinutesAndSecondsOfTheHour) {
  const std::pair<double, const char*> cases[] = {
      {0, "00:00"},    {65.9, "01:05"}, {3725, "02:05"},  {59.999, "00:59"},
      {3600, "00:00"}, {-3, "00:00"},   {599.5, "09:59"}, {std::nan(""), "00:00"},
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(FormatMinutesSeconds(seconds), text) << seconds;
}

}  // namespace
}  // namespace kp
