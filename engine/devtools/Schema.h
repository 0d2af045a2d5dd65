// A JSON Schema (draft 2020-12) of scene, prefab, DataAsset and build-list files, made from the
// registry: every component, transform, DataAsset and record type with its fields (their JSON
// types, defaults, enum names and references), the SceneEvent target forms with the operations
// each type offers and their argument types, and the asset paths each asset type loads from.
#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kp {

class AssetStore;
class Registry;

// The schema as a document (printed by kiteplay --schema; docs/kiteplay.schema.json holds a copy).
nlohmann::json MakeFileSchema(const Registry& registry, const AssetStore& assets);
// The same as the text kiteplay --schema prints.
std::string FileSchemaText(const Registry& registry, const AssetStore& assets);

}  // namespace kp
