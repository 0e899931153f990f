/*
 * Shows or hides the strip's pictures each frame by their distance from the window's centre.
 */
#include "playfield/ReelWindow.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

void ReelWindow::VisitFields(platform::FieldVisitor& v) {
    v.Field("Strip", Strip);
    v.Field("ViewHeight", ViewHeight);
}

void ReelWindow::Start() {
    LateUpdate();
}

void ReelWindow::LateUpdate() {
    if (!Strip)
        return;
    const float offset = Strip->transform().localPosition().y;
    for (platform::Transform* picture : Strip->transform().children()) {
        const float y = picture->localPosition().y + offset;
        // At a ViewHeight of 4, a picture at 1.9 shows and one at exactly 2 is hidden.
        picture->gameObject().SetActive(std::abs(y) < ViewHeight * 0.5f);
    }
}
