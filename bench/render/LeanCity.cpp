// A lean reference for a city level's frame: a plain OpenGL 3.3 program that draws the level's own meshes
// as the game has them after its first frame (scenery merged, every renderer of the level in place),
// nothing culled, from the game's camera, with linear fog, a sky clear colour and a sun shadow map
// read with one hardware-filtered comparison per fragment; no multisampling, no gamma curve. Everything
// is baked into world space in one vertex buffer: one draw call for the shadow pass, one for the
// colour pass. It prints the frame time present to present (p50 / p95 / p99), the CPU per frame of
// the other threads (the software renderer's raster threads) and of the main thread, and the triangles
// of each pass, to compare with the game's frame of the same level in the same run:
//
//   xvfb-run -a -s "-screen 0 1280x720x24" ./build/bench/render/lean_city --scene 5 --frames 150
//
// Flags: --scene N (city level, default 5), --frames N (default 150, the first 10 are not counted),
// --shadow N (shadow map size, default 2048), --screenshot FILE.png.

#include <epoxy/gl.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/platform/Screenshot.hpp"
#include "engine/platform/Window.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/scene/ContentPaths.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "game/GameTypes.hpp"
#include "game/core/Boot.hpp"

namespace {

// Runs in two stages that meet in a few plain arrays and matrices. The first loads a level into
// the engine's world, steps it once, and has Walk copy its active meshes into one vertex list and
// two index lists while tracking their bounds. The world is torn down before the second stage
// opens a window, uploads the lists and fits the sun's projection to the bounds. The frame loop
// then repeats the same two passes, and differences between clock readings after successive swaps
// become the samples that Rank and the final averages summarise.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 color;
};

// Reads just the position from the shared vertex layout. uLight must be the same matrix the colour
// pass gets, or the stored depths would not line up with the lookups.
const char* SHADOW_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLight;
void main() { gl_Position = uLight * vec4(aPos, 1.0); }
)";
// Empty because the pass has no colour target; the rasteriser writes the depth by itself.
const char* SHADOW_FS = R"(#version 330 core
void main() {}
)";
const char* MAIN_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uViewProj;
uniform mat4 uLight;
out vec3 vNormal;
out vec3 vColor;
out vec4 vShadow;
out vec3 vWorld;
void main() {
    vNormal = aNormal;
    vColor = aColor;
    vWorld = aPos;
    vShadow = uLight * vec4(aPos, 1.0);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
// uSunDir points the way the light travels, hence the minus sign in the Lambert term. The
// light-space position goes from -1..1 to 0..1 to serve as texture coordinate and reference depth,
// and 0.002 is taken off so a surface does not shadow itself. Fog grows from 0 at uFog.x to 1 at
// uFog.y, measured as distance from the eye.
const char* MAIN_FS = R"(#version 330 core
in vec3 vNormal;
in vec3 vColor;
in vec4 vShadow;
in vec3 vWorld;
uniform sampler2DShadow uShadowMap;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uEye;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    float lambert = max(dot(n, -uSunDir), 0.0);
    vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    float lit = texture(uShadowMap, vec3(s.xy, s.z - 0.002));
    vec3 c = vColor * (uAmbient + uSunColor * lambert * lit);
    float f = clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    oColor = vec4(mix(c, uFogColor, f), 1.0);
}
)";

// Ends the process when compilation fails, so Program can attach the result without checking it.
GLuint Compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "lean_city: shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

// Exits on a link failure as Compile does, so main gets a linked program, which it deletes at the
// end.
GLuint Program(const char* vs, const char* fs) {
    GLuint p = glCreateProgram();
    glAttachShader(p, Compile(GL_VERTEX_SHADER, vs));
    glAttachShader(p, Compile(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "lean_city: the shaders do not link\n");
        std::exit(1);
    }
    return p;
}

// Seconds of CPU used by the calling thread alone; time spent blocked does not count. Call it from
// the main thread, since the loop subtracts it from ProcessCpu.
double ThreadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// User plus system time of all threads of the process, in seconds. The loop takes ThreadCpu's
// share away to get what the other threads used.
double ProcessCpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Visits a parent before its children. An inactive object ends the descent, so its whole subtree
// stays out of the buffers.
template <class F>
void Walk(engine::GameObject& go, const F& visit) {
    if (!go.activeInHierarchy()) return;
    visit(go);
    for (const auto& c : go.children()) Walk(*c, visit);
}

// Nearest-rank percentile: the smallest sample with at least a share p of the samples at or below
// it. With 140 samples, p = 0.99 gives ceil(138.6) = 139, so v[138], the second slowest frame. The
// clamp keeps p = 0 on the first element. The vector is taken by value, so sorting leaves the
// caller's order alone.
double Rank(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const auto k = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(k, 1, v.size()) - 1];
}

// Passes the three channels through unchanged, with no transfer curve, and drops alpha.
glm::vec3 Linear(const engine::Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

int main(int argc, char** argv) {
    int scene = 5, frames = 150, shadowSize = 2048;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A known flag in last place, with no value after it, falls through to the error branch
        // instead of reading past argv.
        const bool more = i + 1 < argc;
        if (a == "--scene" && more)
            scene = std::atoi(argv[++i]);
        else if (a == "--frames" && more)
            frames = std::atoi(argv[++i]);
        else if (a == "--shadow" && more)
            shadowSize = std::atoi(argv[++i]);
        else if (a == "--screenshot" && more)
            screenshot = argv[++i];
        else {
            std::fprintf(stderr, "lean_city: unknown flag %s (--scene N, --frames N, --shadow N, --screenshot F)\n",
                         a.c_str());
            return 2;
        }
    }
    // The loop discards frames 0 to 9, so 11 is the smallest count that leaves a sample and keeps
    // the averages from dividing by zero. It also catches text that is not a number, which atoi
    // turns into 0.
    if (frames < 11 || shadowSize < 64) {
        std::fprintf(stderr, "lean_city: --frames must be above 10 and --shadow at least 64\n");
        return 2;
    }

    // The level as the game has it after its first frame, headless.
    const auto prepStart = std::chrono::steady_clock::now();
    std::string error;
    engine::SceneLoader loader(engine::FindContentRoot({}, error));
    if (!loader.LoadBuildList(error)) {
        std::fprintf(stderr, "lean_city: %s\n", error.c_str());
        return 1;
    }
    // The level's stored navigation mesh is read from the same content, as the game does; without it the
    // level would bake its own inside the first step.
    engine::NavMeshSurface::SetContentRoot(loader.contentRoot().string());
    auto store = engine::PrefStore::OpenInMemory();
    // Prefs is handed a bare pointer, so store has to stay alive until Use(nullptr) clears it
    // after the level is gone.
    engine::Prefs::Use(store.get());
    engine::Random::InitState(1);
    game::RegisterGameComponents();
    auto& world = engine::World::Get();
    loader.Install(world);
    std::vector<Vertex> vertices;
    std::vector<uint32_t> casters, all;
    glm::mat4 viewProj(1.0f);
    // The bounds start inside out, so the first vertex sets both corners. The other values are
    // fallbacks for a level without a main light or camera: a white sun shining straight down, and
    // an identity view.
    glm::vec3 eye(0.0f), sunDir(0.0f, -1.0f, 0.0f), sunColor(1.0f), lo(1e9f), hi(-1e9f);
    engine::RenderEnvironment env;
    {
        // Both systems live on this block's stack while the world holds their addresses, so they
        // must be removed before the closing brace. Whatever the renderer needs later has to be
        // copied to the variables above before World::Reset.
        engine::PhysicsSystem physics;
        world.AddSystem(&physics);
        engine::NavSystem nav;
        world.AddSystem(&nav);
        game::BootPersistentManagers([&](const std::string& n, std::string& e) { return loader.GetTemplate(n, e); });
        auto level = loader.LoadScene(scene, error);
        if (level == nullptr) {
            std::fprintf(stderr, "lean_city: %s\n", error.c_str());
            return 1;
        }
        world.SetActiveScene(std::move(level));
        world.Step();
        for (const auto& root : world.activeScene().roots())
            Walk(*root, [&](engine::GameObject& go) {
                auto* r = go.GetComponent<engine::MeshRenderer>();
                if (r == nullptr || !r->enabled()) return;
                engine::Mesh* m = r->ResolvedMesh();
                if (m == nullptr || m->indices.empty()) return;
                const glm::mat4 model = go.transform().LocalToWorld();
                // The inverse transpose keeps normals perpendicular under uneven scale. With a
                // scale of (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0), still at right
                // angles to the stretched tangent (2, -1, 0); the model matrix itself would give
                // (2, 1, 0), which is not.
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
                // Mesh indices count from 0, so they are shifted by the vertices already stored:
                // after 1,000 vertices, index 2 becomes 1002. Take this before the loop below
                // appends any.
                const auto base = static_cast<uint32_t>(vertices.size());
                for (size_t i = 0; i < m->positions.size(); ++i) {
                    Vertex v;
                    v.position = glm::vec3(model * glm::vec4(m->positions[i], 1.0f));
                    // Normals and colours may be shorter than the positions; a vertex without them
                    // gets an upward normal and white.
                    v.normal =
                        i < m->normals.size() ? glm::normalize(normalMatrix * m->normals[i]) : glm::vec3(0, 1, 0);
                    const glm::vec4 c = i < m->colors.size() ? m->colors[i] : glm::vec4(1.0f);
                    // The renderer's tint is multiplied into the vertices, so no uniform has to
                    // change between objects and one draw call can cover them all.
                    v.color = glm::vec3(c) * Linear(r->color);
                    lo = glm::min(lo, v.position);
                    hi = glm::max(hi, v.position);
                    vertices.push_back(v);
                }
                // Shadow casters are a prefix of the mesh's index list. With 360 indices and a
                // caster count of 300, the first 100 triangles go into both lists and the last 20
                // into the colour list alone. A renderer that casts no shadow gets 0.
                const size_t casterEnd = r->castShadows ? m->CasterIndexCount() : 0;
                for (size_t i = 0; i < m->indices.size(); ++i) {
                    all.push_back(base + m->indices[i]);
                    if (i < casterEnd) casters.push_back(base + m->indices[i]);
                }
            });
        if (engine::Camera* cam = engine::Camera::main()) {
            // The window is not open yet, so the aspect ratio is given here as a constant.
            viewProj = cam->ViewProjectionMatrix(1280.0f / 720.0f);
            eye = cam->transform().position();
        }
        if (engine::Light* sun = engine::Light::main()) {
            // Unit length matters twice: for the Lambert term in the shader and for placing the
            // light's eye exactly one radius from the centre.
            sunDir = glm::normalize(sun->direction());
            sunColor = Linear(sun->color) * sun->intensity;
        }
        env = engine::RenderSettings::Current();
        world.RemoveSystem(&nav);
        world.RemoveSystem(&physics);
        engine::World::Reset();
    }
    engine::Prefs::Use(nullptr);
    const double prepMs = 1000.0 * std::chrono::duration<double>(std::chrono::steady_clock::now() - prepStart).count();

    engine::WindowOptions wo;
    // With vsync on, Swap could wait for the display, and the frame times would show its refresh
    // rate instead of the work.
    wo.vsync = false;
    auto window = engine::Window::Open(wo, error);
    if (!window) {
        std::fprintf(stderr, "lean_city: %s\n", error.c_str());
        return 1;
    }
    const glm::ivec2 size = window->drawableSize();

    GLuint vao = 0, vbo = 0, ibo[2] = {0, 0};
    glGenVertexArrays(1, &vao);
    // The vertex array records the attribute pointers and the element buffer binding, so it must
    // be bound before them. It stays bound for the whole run.
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    // ibo[0] holds the shadow casters and ibo[1] all triangles; both index the same vertex buffer.
    // The 4 in the sizes is the width of a uint32_t, matching GL_UNSIGNED_INT in the draws.
    glGenBuffers(2, ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo[0]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(casters.size() * 4), casters.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * 4), all.data(), GL_STATIC_DRAW);

    // The shadow map: depth with hardware comparison and linear filtering, one tap reads 2x2 texels.
    GLuint depth = 0, fbo = 0;
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    // The default minifying filter expects mipmaps, and this texture has level 0 alone, so it
    // would be incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // sampler2DShadow needs the comparison mode. With LEQUAL a texel counts as lit when the
    // fragment is no farther from the sun than the stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    // The framebuffer has no colour attachment, so drawing and reading colour are switched off to
    // make it complete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The sun's frustum around the whole city, since nothing is culled.
    const glm::vec3 centre = 0.5f * (lo + hi);
    // Half the diagonal gives a sphere around the bounds, which fits whatever the sun's direction;
    // 1 is margin. Bounds of 800 x 60 x 600 give about 501.9, so a 2048 map covers roughly 0.49
    // units per texel.
    const float radius = 0.5f * glm::length(hi - lo) + 1.0f;
    // lookAt breaks down when up is parallel to the view direction, so a nearly vertical sun uses
    // the z axis.
    const glm::vec3 up = std::abs(sunDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAt(centre - sunDir * radius, centre, up);
    // The eye sits one radius before the centre, so depths from 0 to two radii take in the whole
    // sphere.
    const glm::mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius);
    const glm::mat4 light = lightProj * lightView;

    const GLuint shadowProgram = Program(SHADOW_VS, SHADOW_FS);
    const GLuint mainProgram = Program(MAIN_VS, MAIN_FS);
    // glUniform calls write to the program in use, so each program is made current first. Camera
    // and sun stay fixed, so setting the values once serves all frames; the 0 for uShadowMap is
    // the texture unit bound in the loop.
    glUseProgram(mainProgram);
    glUniformMatrix4fv(glGetUniformLocation(mainProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(glGetUniformLocation(mainProgram, "uLight"), 1, GL_FALSE, glm::value_ptr(light));
    glUniform1i(glGetUniformLocation(mainProgram, "uShadowMap"), 0);
    glUniform3fv(glGetUniformLocation(mainProgram, "uSunDir"), 1, glm::value_ptr(sunDir));
    glUniform3fv(glGetUniformLocation(mainProgram, "uSunColor"), 1, glm::value_ptr(sunColor));
    const glm::vec3 ambient = Linear(env.ambientColor), fog = Linear(env.fogColor);
    glUniform3fv(glGetUniformLocation(mainProgram, "uAmbient"), 1, glm::value_ptr(ambient));
    glUniform3fv(glGetUniformLocation(mainProgram, "uFogColor"), 1, glm::value_ptr(fog));
    glUniform2f(glGetUniformLocation(mainProgram, "uFog"), env.fogStart, env.fogEnd);
    glUniform3fv(glGetUniformLocation(mainProgram, "uEye"), 1, glm::value_ptr(eye));
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(glGetUniformLocation(shadowProgram, "uLight"), 1, GL_FALSE, glm::value_ptr(light));

    std::vector<double> frameMs, rasterMs, mainMs;
    auto last = std::chrono::steady_clock::now();
    double lastProcess = ProcessCpu(), lastThread = ThreadCpu();
    for (int f = 0; f < frames; ++f) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, shadowSize, shadowSize);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(shadowProgram);
        // This changes the element buffer recorded in the bound vertex array, so each pass has to
        // bind its own before drawing.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo[0]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(casters.size()), GL_UNSIGNED_INT, nullptr);

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The shadow pass left the viewport at the size of its map.
        glViewport(0, 0, size.x, size.y);
        glClearColor(env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(mainProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, depth);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo[1]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(all.size()), GL_UNSIGNED_INT, nullptr);
        // Taken before Swap, because the back buffer's contents are undefined afterwards. A failed
        // save is reported but does not change the exit code.
        if (f == frames - 1 && !screenshot.empty() && !engine::SaveScreenshot(screenshot, size, error))
            std::fprintf(stderr, "lean_city: %s\n", error.c_str());
        window->Swap();

        const auto now = std::chrono::steady_clock::now();
        const double process = ProcessCpu(), thread = ThreadCpu();
        if (f >= 10) {
            frameMs.push_back(1000.0 * std::chrono::duration<double>(now - last).count());
            mainMs.push_back(1000.0 * (thread - lastThread));
            // CPU of the process less that of this thread: if the process used 40 ms and the main
            // thread 5, the others used 35. With several threads at work this can exceed the frame
            // time.
            rasterMs.push_back(1000.0 * ((process - lastProcess) - (thread - lastThread)));
        }
        // Updated in the discarded frames too, so the first counted sample spans frame 10 alone
        // and not the warm-up.
        last = now;
        lastProcess = process;
        lastThread = thread;
    }
    double raster = 0.0, mainCpu = 0.0;
    for (double v : rasterMs) raster += v;
    for (double v : mainMs) mainCpu += v;
    const auto n = static_cast<double>(frameMs.size());
    // Frame times are percentiles, while the CPU figures are means over the counted frames.
    // Dividing an index count by 3000 gives thousands of triangles, so 90,000 indices print as
    // 30.0k.
    std::printf(
        "lean_city scene %d %dx%d: frame ms p50 %.1f / p95 %.1f / p99 %.1f; raster CPU %.1f ms a frame (main "
        "thread %.1f); triangles shadow %.1fk / colour %.1fk; 2 draw calls; shadow map %d; level ready in %.0f ms\n",
        scene, size.x, size.y, Rank(frameMs, 0.50), Rank(frameMs, 0.95), Rank(frameMs, 0.99), raster / n, mainCpu / n,
        static_cast<double>(casters.size()) / 3000.0, static_cast<double>(all.size()) / 3000.0, shadowSize, prepMs);
    // The GL objects go while window, and with it the context, is still alive; it is destroyed
    // when main returns.
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &depth);
    glDeleteBuffers(2, ibo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(shadowProgram);
    glDeleteProgram(mainProgram);
    return 0;
}
