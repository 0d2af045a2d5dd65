/*
 * Gives the sized test location's folder as a file URL.
 */
#include "tests/support/ContentTestSupport.h"

#include "engine/catalog/ContentLocation.h"

namespace kp::test {

std::string SizedLocation::FileUrl() const { return FileUrlForPath(dir.Path()); }

}  // namespace kp::test
