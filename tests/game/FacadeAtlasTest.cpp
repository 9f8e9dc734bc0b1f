// The buildings' facade atlas: every facade lands in it pixel for pixel where its renderer's uv
// rectangle says, with a border that reads as the facade's own wrap would; what is not a facade, or
// not worth an atlas, is left alone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureLibrary.hpp"
#include "game/city/FacadeAtlas.hpp"
#include "tests/game/GameFixture.hpp"

namespace {

using engine::MeshRenderer;
using engine::Texture;
using game::FacadeAtlas;

// Every texel different (its coordinates and the texture's mark), so a texel read from the wrong
// place or the wrong facade shows.
std::shared_ptr<Texture> Facade(const std::string& name, int w, int h, uint8_t mark) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.insert(px.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), mark, 255});
    std::string error;
    auto t = Texture::FromPixels(w, h, std::move(px), name, error);
    engine::TextureLibrary::Get().Register(name, t);
    return t;
}

// The texel of `t` under texture coordinate `uv` (v = 0 the bottom row), wrapped as GL_REPEAT would.
const uint8_t* Texel(const Texture& t, glm::vec2 uv) {
    int x = static_cast<int>(std::floor(uv.x * static_cast<float>(t.width())));
    int y = t.height() - 1 - static_cast<int>(std::floor(uv.y * static_cast<float>(t.height())));
    x = ((x % t.width()) + t.width()) % t.width();
    y = ((y % t.height()) + t.height()) % t.height();
    return &t.pixels()[(static_cast<size_t>(y) * static_cast<size_t>(t.width()) + static_cast<size_t>(x)) * 4];
}

class FacadeAtlasTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::TextureLibrary::Get().Clear();
        root = world().activeScene().CreateObject("Buildings");
        atlas = root->AddComponent<FacadeAtlas>();
    }
    void TearDown() override {
        engine::TextureLibrary::Get().Clear();
        GameFixture::TearDown();
    }
    MeshRenderer* Building(const std::string& texture) {
        engine::GameObject* go = world().activeScene().CreateObject("House");
        go->SetParent(root, false);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh("box");
        r->SetTexture(texture);
        return r;
    }
    engine::GameObject* root = nullptr;
    FacadeAtlas* atlas = nullptr;
};

TEST_F(FacadeAtlasTest, EveryFacadeReadsAsItDidThroughItsRectangle) {
    // Sizes as the generator makes them (16 texels a bay and a floor), and one that is not.
    const std::vector<std::shared_ptr<Texture>> facades = {
        Facade("facades/a.png", 64, 48, 1), Facade("facades/b.png", 160, 96, 2), Facade("facades/c.png", 48, 32, 3),
        Facade("facades/d.png", 37, 21, 4)};
    std::vector<MeshRenderer*> users;
    for (const auto& f : facades) users.push_back(Building(f->name()));
    users.push_back(Building("facades/b.png"));  // a second building with the same facade
    MeshRenderer* other = Building("roads/segment.png");
    Facade("roads/segment.png", 16, 16, 9);
    other->SetTexture("roads/segment.png");

    ASSERT_EQ(atlas->Build(), users.size());
    ASSERT_NE(atlas->atlas(), nullptr);
    const Texture& a = *atlas->atlas();
    EXPECT_EQ(a.wrap, engine::TextureWrap::Clamp);
    EXPECT_EQ(other->ResolvedTexture()->name(), "roads/segment.png") << "not a facade: left alone";
    EXPECT_EQ(other->uvRect, glm::vec4(0, 0, 1, 1));

    for (size_t i = 0; i < users.size(); ++i) {
        const Texture& original = *facades[i < facades.size() ? i : 1];
        SCOPED_TRACE(original.name());
        MeshRenderer* r = users[i];
        EXPECT_EQ(r->ResolvedTexture(), &a);
        // Texel centres all over the picture, and half a texel past each edge (the border).
        for (int sy = -1; sy <= original.height(); sy += std::max(1, original.height() / 7))
            for (int sx = -1; sx <= original.width(); sx += std::max(1, original.width() / 9)) {
                const glm::vec2 uv((static_cast<float>(sx) + 0.5f) / static_cast<float>(original.width()),
                                   (static_cast<float>(sy) + 0.5f) / static_cast<float>(original.height()));
                const glm::vec2 at = glm::vec2(r->uvRect.x, r->uvRect.y) + uv * glm::vec2(r->uvRect.z, r->uvRect.w);
                const uint8_t* want = Texel(original, uv);
                const uint8_t* got = Texel(a, at);
                ASSERT_TRUE(want[0] == got[0] && want[1] == got[1] && want[2] == got[2])
                    << "texel " << sx << "," << sy << ": atlas has " << int(got[0]) << "," << int(got[1]) << ","
                    << int(got[2]);
            }
    }
    // Pictures and their borders start on the mip grid, so the mip levels it keeps never mix two.
    for (const auto& p : atlas->placements()) {
        EXPECT_EQ((p.x - FacadeAtlas::PAD) % FacadeAtlas::MIP_ALIGN, 0);
        EXPECT_EQ((p.y - FacadeAtlas::PAD) % FacadeAtlas::MIP_ALIGN, 0);
    }
    EXPECT_EQ(a.maxMipLevel, 4);
}

TEST_F(FacadeAtlasTest, OneFacadeOrNoneMakesNoAtlas) {
    Facade("facades/a.png", 64, 48, 1);
    MeshRenderer* r = Building("facades/a.png");
    Building("facades/a.png");
    EXPECT_EQ(atlas->Build(), 0u);
    EXPECT_EQ(atlas->atlas(), nullptr);
    EXPECT_EQ(r->ResolvedTexture()->name(), "facades/a.png");
}

}  // namespace
