#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/Mesh.hpp"

namespace engine {

// A file of named meshes made by the content tools (content/meshes/<pack>.json), for shapes the
// built-in ones cannot give: the dinosaurs' smooth bodies, heads and horns. The file is one object:
//
//   {"meshes": {"Chest": {"positions": [x, y, z, ...],     metres, three numbers a vertex
//                         "indices": [a, b, c, ...],       triangles wound outwards
//                         "palette": ["#rrggbb", ...],     optional: the mesh's colours
//                         "colors": [i, ...],              optional: a palette entry per vertex
//                         "normals": [x, y, z, ...]},      optional: else smooth ones are worked out
//               ...}}
//
// Bad data is refused whole with an error naming the mesh and the field: a mesh that only half loads
// would draw garbage.
struct MeshPackEntry {
    std::string name;  // the key in "meshes"
    Mesh mesh;
};

// Parses the text of a pack. On failure returns false, leaves `out` empty and says in `error` what was
// wrong and where (the JSON's line and column, or the mesh and field).
bool ParseMeshPack(std::string_view text, std::vector<MeshPackEntry>& out, std::string& error);

}  // namespace engine
