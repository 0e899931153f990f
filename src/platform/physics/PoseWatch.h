#pragma once

#include <cstdint>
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
// for its whole subtree. The index is rebuilt after records come or go or objects change
// parents; it also holds the ancestors of watched objects, so that a walk down a moved subtree
// stops where nothing below is watched.
class PoseWatch {
public:
    struct Affected {
        std::vector<BodyRecord*> bodies;
        std::vector<ColliderRecord*> colliders;
    };

    void Invalidate() { stale_ = true; }
    // The records on the moved transforms and below them, each once. A listed body whose
    // reshapePass is the pass had something between a solid part and itself moved: only such
    // a body may have parts out of place (a body moved as a whole carries its parts along).
    Affected Collect(const std::vector<Transform*>& moved,
                     const std::vector<std::unique_ptr<BodyRecord>>& bodies,
                     const std::vector<std::unique_ptr<ColliderRecord>>& colliders);

private:
    struct OnObject {
        std::vector<BodyRecord*> bodies;         // the bodies on the object
        std::vector<BodyRecord*> partOf;         // the bodies it is a solid part of
        std::vector<ColliderRecord*> colliders;  // its standalone colliders
        bool watchedBelow = false;               // a watched object is among its descendants
    };
    static void List(BodyRecord* body, unsigned long long pass, std::vector<BodyRecord*>& out);

    void Rebuild(const std::vector<std::unique_ptr<BodyRecord>>& bodies,
                 const std::vector<std::unique_ptr<ColliderRecord>>& colliders);
    void Visit(const Transform& moved, const Transform& t, Affected& out);

    std::unordered_map<const GameObject*, OnObject> index_;
    unsigned long long pass_ = 0;
    uint64_t hierarchy_ = 0;  // Transform::HierarchyVersion() of the last rebuild
    bool stale_ = true;
};

}  // namespace platform
