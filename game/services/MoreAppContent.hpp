#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// One entry of the more-apps panel: its icon, its title, and the store page a tap opens.
class MoreAppContent : public engine::Behaviour {
public:
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> txtTitle;
    std::string linkUrlApp;

    void Start() override;
    void OnClickApp();

    static void Describe(engine::TypeBuilder<MoreAppContent>& t);
};

}  // namespace game
