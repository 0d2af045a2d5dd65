// Where content comes from and where it is cached: base URLs (http, https, file), the default
// location (the demo content packed by setup) and the default cache folder.
#pragma once
#include <string>

namespace kp {

// Accepts what ParseLocation does (engine/core/Location.h) but for a query or fragment, or an
// unencoded space or control character in a URL; a plain absolute path is made a file:// URL. out
// has no trailing slash. False with an error naming the location otherwise.
bool NormalizeContentLocation(const std::string& location, std::string& out, std::string& error);
// base + "/" + relative, with the relative path percent-encoded where URLs need it.
std::string JoinUrl(const std::string& base, const std::string& relative);
// "file://" + the percent-encoded absolute path.
std::string FileUrlForPath(const std::string& absolutePath);
// The packed demo content of this build, as a file:// URL.
std::string DefaultContentLocation();
// Whether an http(s) URL's host is in the reserved "invalid" domain (RFC 6761: never resolves), so
// that a request to it fails at once without asking the resolver.
bool IsReservedInvalidHost(const std::string& url);
// $XDG_CACHE_HOME/kiteplay, else $HOME/.cache/kiteplay.
std::string DefaultCacheDir();

}  // namespace kp
