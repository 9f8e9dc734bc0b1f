#pragma once
#include <cstdint>
#include <string>

namespace engine {

// A linked vertex + fragment shader program (GL thread only).
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // Compiles and links; on failure `error` names the program, the stage and gives GL's log.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void Release();

    uint32_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void Use() const;
    // -1 when the program has no active uniform of that name (the GL calls then do nothing).
    int Uniform(const char* uniformName) const;

private:
    uint32_t id_ = 0;
    std::string name_;
};

}  // namespace engine
