#pragma once

#include <algorithm>
#include <vector>

namespace platform {

// The enabled instances of one render component class, in the order they were enabled.
// Components add themselves in OnEnable and leave in OnDisable and on destruction, so the
// renderer never scans the whole scene and never sees a freed component.
template <typename T>
class RenderList {
public:
    static const std::vector<T*>& Items() { return Storage(); }
    static void Add(T* item) {
        auto& items = Storage();
        if (std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(item);
    }
    static void Remove(T* item) {
        auto& items = Storage();
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
    }

private:
    static std::vector<T*>& Storage() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace platform
