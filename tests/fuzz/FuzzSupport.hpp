#pragma once
// What every harness shares: quiet logs, the game's component types, the repository's content (templates,
// clips) and a scene loader over it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/ClipLibrary.hpp"
#include "engine/core/JsonText.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "game/GameTypes.hpp"

namespace fuzzsupport {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Set up once per process; the loader reads templates from the real content folder.
inline engine::SceneLoader& Loader() {
    static engine::SceneLoader* loader = [] {
        engine::Log::SetThreshold(engine::LogLevel::Off);
        game::RegisterGameComponents();
        engine::ClipLibrary::SetContentRoot(STOMPOLIS_SOURCE_CONTENT_DIR);
        engine::TextureLibrary::Get().SetContentRoot(STOMPOLIS_SOURCE_CONTENT_DIR);
        auto* l = new engine::SceneLoader(STOMPOLIS_SOURCE_CONTENT_DIR);
        std::string error;
        l->LoadBuildList(error);
        return l;
    }();
    return *loader;
}

}  // namespace fuzzsupport
