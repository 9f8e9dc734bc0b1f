// A small stylised city street with a dinosaur, sun shadows, fog and sky, rendered once to a PNG to
// judge the renderer's look by eye. Usage:
//   render_look [out.png] [--quality 0|1|2] [--size WxH] [--camera X,Y,Z] [--target X,Y,Z] [--sun X,Y,Z]
// where --sun is the direction the sunlight travels.

#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/MeshLibrary.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Renderer.hpp"
#include "tests/engine/render/GlTestSupport.hpp"

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshBuilder;

engine::Scene& Scene() { return engine::World::Get().activeScene(); }

// The mesh name doubles as the object's name. The renderer is handed back so that a caller can
// adjust the piece in the same expression, as the ground does with castShadows and the lit windows
// with emissive.
engine::MeshRenderer* Place(const char* mesh, const glm::vec3& position, const glm::vec3& scale, const Color& color,
                            float yawDegrees = 0.0f) {
    GameObject* go = Scene().CreateObject(mesh);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalEulerAngles({0, yawDegrees, 0});
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetMesh(mesh);
    r->color = color;
    return r;
}

void RegisterModels() {
    // glm::quat takes w first, so this is the identity rotation. The 90 degree turn about z below
    // lays a cylinder's upright axis along x, the way an axle runs.
    const glm::quat none(1, 0, 0, 0);
    const glm::quat wheelAxis = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    MeshBuilder car;
    // The body is white because Place gives each car its own colour, while the cabin and wheels
    // are painted here. Heights are stacked by hand: the body spans 0.3 to 1.0 and the cabin 1.0
    // to 1.6, so changing one means moving the other.
    car.Add(MeshBuilder::Box({1.9f, 0.7f, 4.5f}), {0, 0.65f, 0}, none, glm::vec3(1), Color::White());
    car.Add(MeshBuilder::Box({1.6f, 0.6f, 2.2f}), {0, 1.3f, -0.3f}, none, glm::vec3(1), {0.75f, 0.85f, 0.95f, 1});
    // The shift towards the middle takes each wheel's origin from 0.95 to 0.80 on either side.
    for (float x : {-0.95f, 0.95f})
        for (float z : {-1.4f, 1.4f})
            car.Add(MeshBuilder::Cylinder(0.35f, 0.3f, 8), {x + (x < 0 ? 0.15f : -0.15f), 0.35f, z}, wheelAxis,
                    glm::vec3(1), {0.15f, 0.15f, 0.17f, 1});
    engine::MeshLibrary::Get().Register("car", car.Build("car"));

    // A rough theropod, 12 m tall: a body leaning forward, a tail, a neck and head, legs.
    MeshBuilder dino;
    const Color skin{0.45f, 0.72f, 0.32f, 1}, belly{0.85f, 0.82f, 0.55f, 1}, dark{0.2f, 0.3f, 0.15f, 1};
    // A positive angle about x tips the up axis towards +z, the end where the head is: 70 degrees
    // turns (0, 1, 0) into about (0, 0.34, 0.94). The tail's -105 degrees gives about (0, -0.26,
    // -0.97), backwards and slightly down.
    const glm::quat lean = glm::angleAxis(glm::radians(70.0f), glm::vec3(1, 0, 0));
    dino.Add(MeshBuilder::Capsule(2.2f, 8.0f, 10), {0, 6.5f, 0}, lean, glm::vec3(1), skin);
    dino.Add(MeshBuilder::Sphere(1.6f, 6, 10), {0, 5.8f, 1.2f}, none, {1.1f, 1.0f, 1.4f}, belly);
    dino.Add(MeshBuilder::Cone(1.5f, 7.0f, 10), {0, 5.2f, -2.0f},
             glm::angleAxis(glm::radians(-105.0f), glm::vec3(1, 0, 0)), glm::vec3(1), skin);
    dino.Add(MeshBuilder::Capsule(1.1f, 4.5f, 10), {0, 9.6f, 3.2f},
             glm::angleAxis(glm::radians(35.0f), glm::vec3(1, 0, 0)), glm::vec3(1), skin);
    dino.Add(MeshBuilder::Box({2.0f, 1.7f, 3.4f}), {0, 11.3f, 5.0f}, none, glm::vec3(1), skin);
    dino.Add(MeshBuilder::Box({1.7f, 0.6f, 2.6f}), {0, 10.3f, 5.4f}, none, glm::vec3(1), belly);
    for (float x : {-0.6f, 0.6f})
        dino.Add(MeshBuilder::Box({0.3f, 0.3f, 0.3f}), {x, 11.9f, 6.2f}, none, glm::vec3(1), dark);
    // Legs, feet and arms are mirrored by the sign of x, with the arms a little closer in at 1.35.
    // The feet are 0.6 high and centred at 0.3, which puts the model's soles at y = 0.
    for (float x : {-1.5f, 1.5f}) {
        dino.Add(MeshBuilder::Capsule(0.9f, 5.0f, 8), {x, 3.2f, 0.2f},
                 glm::angleAxis(glm::radians(-15.0f), glm::vec3(1, 0, 0)), glm::vec3(1), skin);
        dino.Add(MeshBuilder::Box({1.2f, 0.6f, 2.2f}), {x, 0.3f, 0.9f}, none, glm::vec3(1), dark);
        dino.Add(MeshBuilder::Capsule(0.35f, 2.2f, 6), {x * 0.9f, 7.4f, 3.0f},
                 glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)), glm::vec3(1), skin);
    }
    engine::MeshLibrary::Get().Register("dinosaur", dino.Build("dinosaur"));

    MeshBuilder tree;
    tree.Add(MeshBuilder::Cylinder(0.25f, 2.2f, 6), glm::vec3(0), none, glm::vec3(1), {0.5f, 0.35f, 0.2f, 1});
    tree.Add(MeshBuilder::Sphere(1.5f, 5, 7), {0, 3.3f, 0}, none, {1, 1.15f, 1}, {0.35f, 0.65f, 0.3f, 1});
    engine::MeshLibrary::Get().Register("tree", tree.Build("tree"));
}

void BuildCity() {
    // The fixed seed makes repeated runs of one build lay out the same city, so pictures can be
    // compared. Every draw advances this one generator: adding, removing or reordering a draw
    // changes everything placed after it.
    std::mt19937 rng(7);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const Color palette[] = {{0.96f, 0.86f, 0.70f, 1}, {0.94f, 0.62f, 0.52f, 1}, {0.60f, 0.78f, 0.92f, 1},
                             {0.70f, 0.88f, 0.74f, 1}, {0.80f, 0.74f, 0.90f, 1}, {0.98f, 0.93f, 0.62f, 1},
                             {0.90f, 0.90f, 0.88f, 1}, {0.72f, 0.82f, 0.86f, 1}};

    Place("plane", {0, 0, 0}, {2000, 1, 2000}, {0.58f, 0.72f, 0.46f, 1})->castShadows = false;
    // Streets every 56 m both ways, with sidewalks along the blocks.
    const float pitch = 56.0f, street = 14.0f, walk = 3.0f;
    // The two sets of streets differ by 0.01 in height so that their tops, at 0.04 and 0.05, do
    // not coincide and flicker where they cross.
    for (int i = -8; i <= 8; ++i) {
        const float c = float(i) * pitch;
        Place("box", {c, 0.02f, 0}, {street, 0.04f, 1200}, {0.36f, 0.37f, 0.41f, 1})->castShadows = false;
        Place("box", {0, 0.03f, c}, {1200, 0.04f, street}, {0.36f, 0.37f, 0.41f, 1})->castShadows = false;
    }
    for (int bx = -6; bx < 6; ++bx)
        for (int bz = -1; bz < 10; ++bz) {
            // The near corner of the block, half a street in from the street's centre line. For bx
            // = 0 the block runs from 7 to 49, and the next street takes 49 to 63.
            const float x0 = float(bx) * pitch + street * 0.5f, z0 = float(bz) * pitch + street * 0.5f;
            const float size = pitch - street;
            // The slab's top is at 0.2, which is why trees and buildings on the block start from
            // that height.
            Place("box", {x0 + size * 0.5f, 0.1f, z0 + size * 0.5f}, {size, 0.2f, size}, {0.80f, 0.80f, 0.78f, 1})
                ->castShadows = false;
            // Behind the camera, and now and then elsewhere, a park.
            if (bz < 0 || (bx * 7 + bz * 3) % 11 == 0) {
                // The 6 m margin keeps trunks off the block's edges: for bx = 0 they stand between
                // x = 13 and 43.
                for (int t = 0; t < 9; ++t)
                    Place("tree", {x0 + uni(6, size - 6), 0.2f, z0 + uni(6, size - 6)}, glm::vec3(uni(0.9f, 1.4f)),
                          Color::White(), uni(0, 360));
                continue;
            }
            // Two or three buildings along the block, lower near the camera's street.
            float x = x0 + walk;
            // Buildings fill the 36 m between the walks until 6 m or less remain. Widths of 18 and
            // 10 leave 8, so a third is cut down to 8; 18 and 15 leave 3, and the row ends. A
            // width is therefore always above 6, which keeps the reduced widths below positive.
            while (x < x0 + size - walk - 6) {
                const float w = std::min(uni(9, 20), x0 + size - walk - x);
                const float d = uni(12, size - 2 * walk);
                const float h = uni(8, bz < 1 ? 24 : 60);
                const Color col = palette[rng() % 8];
                // The box is scaled about its middle, so half its height plus the slab's 0.2 puts
                // its base on the slab. The front face stays at z0 + walk whatever the depth, and
                // the windows rely on that.
                const glm::vec3 c(x + w * 0.5f, h * 0.5f + 0.2f, z0 + walk + d * 0.5f);
                // Taking 1 m off the width leaves a gap between neighbours, since x still advances
                // by the full w.
                Place("box", c, {w - 1.0f, h, d}, col);
                Place("box", {c.x, h + 0.2f + 0.6f, c.z}, {w * 0.45f, 1.2f, d * 0.35f}, {0.55f, 0.56f, 0.6f, 1});
                // Rows of lit windows on the side facing the street (towards -z).
                for (float wy = 3.0f; wy < h - 2.0f; wy += 3.5f)
                    Place("box", {c.x, wy, z0 + walk - 0.05f}, {w - 2.5f, 1.2f, 0.12f}, {0.55f, 0.75f, 0.95f, 1})
                        ->emissive = 0.35f;
                x += w;
            }
        }
    // Street life on the avenue the dinosaur walks along (x = 0).
    const Color carColors[] = {{0.9f, 0.2f, 0.2f, 1},
                               {0.2f, 0.45f, 0.9f, 1},
                               {0.95f, 0.8f, 0.2f, 1},
                               {0.95f, 0.95f, 0.95f, 1},
                               {0.2f, 0.7f, 0.4f, 1}};
    for (int i = 0; i < 14; ++i) {
        // The jitter of 2 m either way leaves at least 5 m between successive centres, more than a
        // car's 4.5 m length.
        const float z = 8.0f + float(i) * 9.0f + uni(-2, 2);
        Place("car", {i % 2 == 0 ? -3.2f : 3.2f, 0.05f, z}, glm::vec3(1), carColors[i % 5], i % 2 == 0 ? 180.0f : 0.0f);
    }
    for (int i = 0; i < 30; ++i) {
        // With the jitter, people stand 7.5 to 9.5 m from the avenue's middle, between the
        // street's edge at 7 and the building line at 10.
        const float side = i % 2 == 0 ? -8.5f : 8.5f;
        Place("capsule", {side + uni(-1, 1), 0.9f, uni(5, 120)}, {0.55f, 0.9f, 0.4f}, palette[rng() % 8]);
    }
    Place("dinosaur", {0, 0, 0}, glm::vec3(1), Color::White());
    // Something burning: an emissive fire on a crushed car.
    Place("car", {2.5f, 0.05f, -6.0f}, {1, 0.5f, 1}, {0.3f, 0.3f, 0.3f, 1}, 30.0f);
    Place("cone", {2.5f, 0.6f, -6.0f}, {2.2f, 3.0f, 2.2f}, {1.0f, 0.55f, 0.15f, 1})->emissive = 0.9f;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "/tmp/render-look.png";
    glm::ivec2 size{1280, 720};
    int quality = 1;
    glm::vec3 eye{0, 24, -30}, target{0, 6, 14}, sunDirection{-0.5f, -0.75f, 0.45f};
    // An option takes the following argument as its value; anything unmatched becomes the output
    // path, and the last one wins. A vector given only in part keeps its other defaults: "--sun
    // 1,2" changes x and y but not z.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sun") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%f,%f,%f", &sunDirection.x, &sunDirection.y, &sunDirection.z);
        else if (std::strcmp(argv[i], "--camera") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%f,%f,%f", &eye.x, &eye.y, &eye.z);
        else if (std::strcmp(argv[i], "--target") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%f,%f,%f", &target.x, &target.y, &target.z);
        else if (std::strcmp(argv[i], "--quality") == 0 && i + 1 < argc)
            quality = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &size.x, &size.y);
        else
            out = argv[i];
    }
    // Declared ahead of the renderer so that the context outlives it on every return path.
    rendertest::GlContext gl;
    std::string error;
    if (!gl.Create(size, error)) {
        std::fprintf(stderr, "render_look: %s\n", error.c_str());
        return 1;
    }
    engine::QualitySettings::SetLevel(quality);
    // The city places "car", "dinosaur" and "tree" by name, so the models are registered first.
    RegisterModels();
    BuildCity();
    GameObject* sun = Scene().CreateObject("Sun");
    // The light shines along its local +z, which this turns to the given direction. The direction
    // must not be zero or vertical, as it is normalised and then crossed with the up vector.
    sun->transform().SetRotation(glm::quatLookAtLH(glm::normalize(sunDirection), glm::vec3(0, 1, 0)));
    sun->AddComponent<engine::Light>();
    Scene().CreateObject("Settings")->AddComponent<engine::RenderSettings>();
    GameObject* cam = Scene().CreateObject("Camera");
    cam->transform().SetLocalPosition(eye);
    // Aiming depends on where the camera stands, so the position is set first.
    cam->transform().LookAt(target);
    cam->AddComponent<engine::Camera>();

    {
        engine::Renderer renderer;
        if (!renderer.Init(error)) {
            std::fprintf(stderr, "render_look: %s\n", error.c_str());
            return 1;
        }
        renderer.Render(size);
        const auto pixels = engine::Renderer::ReadPixels(size);
        const auto& s = renderer.stats();
        std::printf("draw calls %u (shadow %u), instances %u, triangles %llu, culled %u\n", s.drawCalls,
                    s.shadowDrawCalls, s.instances, static_cast<unsigned long long>(s.triangles), s.culled);
        // Rows are tightly packed at four bytes per pixel, hence the stride of size.x * 4. A
        // result of zero means the file could not be written.
        if (stbi_write_png(out.c_str(), size.x, size.y, 4, pixels.data(), size.x * 4) == 0) {
            std::fprintf(stderr, "render_look: cannot write %s\n", out.c_str());
            return 1;
        }
        std::printf("wrote %s\n", out.c_str());
        // The scene is torn down while the renderer and the GL context both still exist.
        engine::World::Reset();
    }
    return 0;
}
