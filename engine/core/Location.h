// Where a resource lives, read one way for every part of the engine that fetches things (content,
// media): an http or https URL with a host, a file URL naming an absolute path ("file:///p" or
// "file://localhost/p", its %-escapes decoded), or a plain absolute path. Anything else (another
// scheme, a relative path, a file URL with another host, a broken %-escape) is refused by name.
#pragma once
#include <string>

namespace kp {

struct Location {
  bool isWeb = false;  // http or https
  std::string url;     // web: as given; file: "file://" + the path part as given ("file:///p")
  std::string path;    // file: the decoded absolute path
};

// noun names the location in the problem ("media location": "media location 'x': is not absolute").
bool ParseLocation(const std::string& text, const char* noun, Location& out, std::string& problem);

}  // namespace kp
