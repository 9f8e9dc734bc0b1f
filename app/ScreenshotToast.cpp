/*
 * Builds a one-line text box under a root object of its own and destroys that root when its time
 * is up. Show replaces a note that is still up and starts the time afresh, and Update ends it at
 * the first call past until_. The two meet only in root_ and until_.
 */
#include "app/ScreenshotToast.hpp"

#include "engine/core/World.hpp"
#include "engine/ui/Widgets.hpp"

void ScreenshotToast::Show(const std::string& text) {
    if (engine::GameObject* old = root_.Get()) engine::Destroy(old);
    engine::Scene& scene = engine::World::Get().activeScene();
    engine::GameObject* root = scene.CreateObject("ScreenshotToast");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>()->sortOrder = 100000;

    engine::GameObject* box = scene.CreateObject("Box");
    box->SetParent(root, false);
    box->AddComponent<engine::RectTransform>()->Pin({0.5f, 0.0f}, {620.0f, 56.0f}, {0.0f, 150.0f});
    auto* back = box->AddComponent<engine::Image>();
    back->color = engine::Color{0.04f, 0.07f, 0.125f, 0.88f};
    back->sprite = "pill";
    back->type = engine::ImageType::Sliced;
    // Neither the box nor its text takes the pointer, so clicks reach whatever lies beneath the
    // note.
    back->raycastTarget = false;

    engine::GameObject* line = scene.CreateObject("Text");
    line->SetParent(box, false);
    line->AddComponent<engine::RectTransform>()->Stretch(8.0f);
    auto* label = line->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = 24;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->raycastTarget = false;

    root_ = root;
    until_ = std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(SECONDS));
}

void ScreenshotToast::Update() {
    engine::GameObject* root = root_.Get();
    // The handle is empty when no note is up or when its scene took it along.
    if (root == nullptr || std::chrono::steady_clock::now() < until_) return;
    engine::Destroy(root);
    root_ = nullptr;
}
