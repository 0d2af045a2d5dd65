// Packs content sources into a content location: one tar bundle per bundle folder and a
// catalog.json with every bundle's size and SHA-256. The sources' manifest, SOURCE_DIR/content.json:
//   {"bundles": {NAME: {"folder": PATH}},
//    "keys": {KEY: {"bundles": [NAME...], "asset": PATH?}}}
// A bundle holds the files under its folder by their paths relative to SOURCE_DIR (so an asset is
// found under the same path once its bundle is mounted); a key's asset must be in its bundles.
#pragma once
#include <string>

#include "engine/catalog/CatalogFile.h"

namespace kp {

// Writes OUT_DIR/bundles/NAME-HASH.tar and OUT_DIR/catalog.json (written last, atomically), and
// removes bundle files of earlier packs that the new catalogue no longer names. Packing the same
// sources again gives the same bytes. False with an error naming the file and field.
bool PackContent(const std::string& sourceDir, const std::string& outDir, CatalogData& catalog, std::string& error);

}  // namespace kp
