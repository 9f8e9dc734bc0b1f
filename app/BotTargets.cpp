/*
 * Flattens the active scene's tree into one cached vector of handles, which a refresh refills in
 * place, so a reference from List changes under its holder.
 */
#include "app/BotTargets.hpp"

#include "engine/core/Scene.hpp"
#include "engine/core/World.hpp"
#include "game/core/Tags.hpp"

namespace {

void Gather(engine::GameObject& go, std::vector<engine::Handle<engine::GameObject>>& out) {
    if (BotTargets::Candidate(go.tag)) out.emplace_back(&go);
    // Children are visited even when their parent's tag is rejected.
    for (const auto& c : go.children()) Gather(*c, out);
}

}  // namespace

bool BotTargets::Candidate(const std::string& tag) {
    return tag == game::TAG_CAR || tag == game::TAG_PEOPLE || tag == game::TAG_HOUSE || tag == game::TAG_SPELL ||
           tag == game::TAG_GUN || tag == game::TAG_ARMY_CAR || tag == game::TAG_TANK;
}

const std::vector<engine::Handle<engine::GameObject>>& BotTargets::List(int frame) {
    const engine::Scene* scene = &engine::World::Get().activeScene();
    // The null scene_ forces the first walk; a list made at frame 100 serves through 219 and is
    // rebuilt at 220.
    if (scene != scene_ || frame - listedAt_ >= REFRESH_FRAMES || frame < listedAt_) {
        scene_ = scene;
        listedAt_ = frame;
        list_.clear();
        for (const auto& root : scene->roots()) Gather(*root, list_);
    }
    return list_;
}
