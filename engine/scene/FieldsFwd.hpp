#pragma once
// What a header needs to declare the data fields of its components and plain records, without the
// JSON library. A component declares its Describe in its header and defines it in its .cpp, which
// includes engine/scene/Fields.hpp (the field readers):
//
//   // MapController.hpp
//   static void Describe(engine::TypeBuilder<MapController>& t);
//   // MapController.cpp
//   void MapController::Describe(engine::TypeBuilder<MapController>& t) {
//       t.Field("secondPerMap", &MapController::secondPerMap).Field("missions", &MapController::missions);
//   }
//
// A plain record the same way with a RecordBuilder. Field names are the code names. Enumerations that
// scene files name by text specialise EnumNames here; a type with its own reader declares its
// FieldCodec specialisation here and defines it in its .cpp.

#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/TypeInfo.hpp"

namespace engine {

using Json = nlohmann::json;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
};

class ReadContext;

// Reads one field type from scene data (engine/scene/Fields.hpp has the readers).
template <class T, class Enable = void>
struct FieldCodec;

// Names for enum values read from text ("People"); without it an enum reads from its number.
template <class E>
struct EnumNames {
    static constexpr bool known = false;
};

// The field lists of a plain record and of a component type (engine/scene/FieldBuilders.hpp).
template <class R>
class RecordBuilder;
template <class T>
class TypeBuilder;

}  // namespace engine
