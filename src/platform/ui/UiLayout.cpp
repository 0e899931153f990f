/*
 * Turns a canvas's object tree into screen rects in one recursive descent. Walk builds the root
 * frame from the screen size and the canvas scale, and Visit hands each node to the visitor before
 * deriving the frames of its children. Frames are passed by value, so siblings cannot affect each
 * other and no layout is kept after a walk.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// A node's mapping from its local units to screen pixels (screen = offset + scale * local),
// its rect in local units, and what its groups allow.
struct Frame {
    Vector2 offset{0.0f};
    Vector2 scale{1.0f};
    UiRect local;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// A negative scale swaps the corners, hence the min and max: offset 100, scale -1 and local 10 to
// 30 give 90 and 70, stored as 70 to 90.
UiRect ToScreen(const Frame& f) {
    const Vector2 a = f.offset + f.scale * f.local.min;
    const Vector2 b = f.offset + f.scale * f.local.max;
    return UiRect{glm::min(a, b), glm::max(a, b)};
}

// Scaling about the pivot maps p to pivot + own * (p - pivot), which is own * p plus a constant
// that goes into the offset. With parent offset 0, parent scale 2, pivot 100 and own scale 0.5,
// the offset is 100 and the scale 1, so the pivot stays at pixel 200.
Frame ChildFrame(const Frame& parent, const GameObject& object) {
    const RectTransform* rt = object.GetComponent<RectTransform>();
    const RectPlacement place =
        rt ? rt->PlaceIn(parent.local) : RectTransform::Stretch(parent.local);
    const Vector2 own = Vector2(object.transform().localScale());
    Frame f = parent;
    f.scale = parent.scale * own;
    f.offset = parent.offset + parent.scale * (place.pivotPoint - own * place.pivotPoint);
    f.local = place.rect;
    return f;
}

// Locks only add up: a group further down cannot lift what one above forbids, and alpha 0.5 inside
// 0.5 gives 0.25.
void ApplyGroup(const GameObject& object, Frame& f) {
    const CanvasGroup* group = object.GetComponent<CanvasGroup>();
    if (!group || !group->enabled())
        return;
    f.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    f.interactable = f.interactable && group->interactable;
    f.blocksRaycasts = f.blocksRaycasts && group->blocksRaycasts;
}

void Visit(GameObject& object, Frame f, float canvasScale, const UiLayout::Visitor& visit) {
    ApplyGroup(object, f);
    UiNode node;
    node.object = &object;
    node.rect = ToScreen(f);
    node.pixelScale = f.scale;
    node.canvasScale = canvasScale;
    node.alpha = f.alpha;
    node.interactable = f.interactable;
    node.blocksRaycasts = f.blocksRaycasts;
    visit(node);
    for (Transform* child : object.transform().children()) {
        GameObject& c = child->gameObject();
        if (!c.activeSelf() || !c.IsAlive())
            continue;
        Visit(c, ChildFrame(f, c), canvasScale, visit);
    }
}

}  // namespace

std::vector<Canvas*> UiLayout::RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : CanvasRegistry::Current()) {
        if (canvas->isRootCanvas())
            roots.push_back(canvas);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

void UiLayout::Walk(const Canvas& canvas, const Visitor& visit) {
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy())
        return;
    const float scale = canvas.scaleFactor();
    Frame f;
    f.scale = Vector2(scale);
    // In local units, so a 1920 x 1080 screen at scale 2 is 960 x 540. The root's own
    // RectTransform is not consulted.
    f.local.max =
        Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scale;
    Visit(root, f, scale, visit);
}

std::optional<UiRect> UiLayout::ScreenRectOf(const GameObject& object) {
    const Canvas* canvas = nullptr;
    // No break at the first hit: the outermost canvas is wanted, since the walk has to start
    // there.
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>())
            canvas = c;
    }
    if (!canvas || !object.activeInHierarchy())
        return std::nullopt;
    std::optional<UiRect> found;
    Walk(*canvas, [&](const UiNode& node) {
        if (node.object == &object)
            found = node.rect;
    });
    return found;
}

}  // namespace platform
