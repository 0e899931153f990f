#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

class GameObject;
class Transform;
struct BodyRecord;
struct ColliderRecord;

// Which physics records sit on which objects, so that the transforms the engine reports as
// moved lead straight to the bodies and colliders to resynchronise: a moved transform stands
// for its whole subtree. The index is rebuilt after records come or go.
class PoseWatch {
public:
    struct Affected {
        std::vector<BodyRecord*> bodies;
        std::vector<ColliderRecord*> colliders;
    };

    void Invalidate() { stale_ = true; }
    // The records on the moved transforms and below them, each once.
    Affected Collect(const std::vector<Transform*>& moved,
                     const std::vector<std::unique_ptr<BodyRecord>>& bodies,
                     const std::vector<std::unique_ptr<ColliderRecord>>& colliders);

private:
    struct OnObject {
        std::vector<BodyRecord*> bodies;  // bodies of the object, and those it is a solid part of
        std::vector<ColliderRecord*> colliders;  // its standalone colliders
    };

    void Rebuild(const std::vector<std::unique_ptr<BodyRecord>>& bodies,
                 const std::vector<std::unique_ptr<ColliderRecord>>& colliders);
    void Visit(const Transform& t, Affected& out);

    std::unordered_map<const GameObject*, OnObject> index_;
    unsigned long long pass_ = 0;
    bool stale_ = true;
};

}  // namespace platform
