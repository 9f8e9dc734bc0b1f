#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class HandleBase;
class ReadContext;

// Rewrites handles when a hierarchy is copied, so references inside a template point into the copy.
class RefVisitor {
public:
    virtual ~RefVisitor() = default;
    virtual void Visit(HandleBase& h) = 0;
};

struct FieldInfo {
    std::string name;
    // Reads the field from scene data; reports problems to the context and returns false on error.
    std::function<bool(Component&, const nlohmann::json&, ReadContext&)> read;
    // Visits the handles the field holds (empty for fields without references).
    std::function<void(Component&, RefVisitor&)> visitRefs;
};

// What the engine knows of a registered component type: how to make, copy and load it.
struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;

    const FieldInfo* FindField(const std::string& n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    void VisitRefs(Component& c, RefVisitor& v) const {
        for (const auto& f : fields)
            if (f.visitRefs) f.visitRefs(c, v);
    }
};

// Registered types by their C++ type, so that components made in code can be copied too.
const TypeInfo* FindTypeInfo(const std::type_info& t);
void RegisterTypeInfo(const std::type_info& t, const TypeInfo* info);

}  // namespace engine
