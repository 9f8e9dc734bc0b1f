/*
 * Ties a button on the entry's own object to opening the entry's link. The link is read at the
 * tap, so it may be filled in after Start has run.
 */
#include "game/services/MoreAppContent.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/net/LinkOpener.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace game {

void MoreAppContent::Describe(engine::TypeBuilder<MoreAppContent>& t) {
    t.Field("icon", &MoreAppContent::icon)
        .Field("txtTitle", &MoreAppContent::txtTitle)
        .Field("linkUrlApp", &MoreAppContent::linkUrlApp);
}

void MoreAppContent::Start() {
    if (auto* button = gameObject()->GetComponent<engine::Button>()) {
        // The listener holds a handle, so a tap after the entry has gone does nothing.
        engine::Handle<MoreAppContent> self(this);
        button->onClick.AddListener([self] {
            if (MoreAppContent* c = self.Get()) c->OnClickApp();
        });
    }
}

void MoreAppContent::OnClickApp() {
    if (!linkUrlApp.empty()) engine::LinkOpener::Open(linkUrlApp);
}

}  // namespace game
