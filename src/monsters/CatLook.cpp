/*
 * Computes once per frame the angle from a fixed reference point to the first ball in the list and
 * applies it to two figure parts. Awake has to run first, because LookAt builds on the resting
 * pose and reference point stored there. Update picks the ball and LookAt does the geometry, with
 * body and head limiting the same angle separately. With no hub, ball control or ball, the last
 * pose stays.
 */
#include "monsters/CatLook.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/TableHub.h"

using platform::Vector2;
using platform::Vector3;

namespace {
// Shorter vectors have no direction: their angle counts as 0.
constexpr float kMinLength = 1e-7f;

// The unsigned angle in degrees between two 2D vectors, 0 to 180.
float UnsignedAngle(const Vector2& a, const Vector2& b) {
    const float lengths = glm::length(a) * glm::length(b);
    if (lengths < kMinLength)
        return 0.0f;
    // Rounding can push the quotient just past 1, where acos gives NaN, so it is clamped first.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

// An Euler angle read back in [0, 360) as a signed angle.
float Signed(float degrees) {
    // 350 becomes -10, while 180 stays 180.
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}
}  // namespace

void CatLook::VisitFields(platform::FieldVisitor& v) {
    v.Field("BodyAngleLimitMin", BodyAngleLimitMin);
    v.Field("BodyAngleLimitMax", BodyAngleLimitMax);
    v.Field("HeadAngleLimitMin", HeadAngleLimitMin);
    v.Field("HeadAngleLimitMax", HeadAngleLimitMax);
    v.Field("HeadUpdownLimitMin", HeadUpdownLimitMin);
    v.Field("HeadUpdownLimitmax", HeadUpdownLimitmax);
    v.Field("IsLeft", IsLeft);
    v.Field("Body", Body);
    v.Field("Head", Head);
}

void CatLook::Awake() {
    if (IsLeft) {
        // Mirroring swaps and negates the pair, so the old minimum is kept before it is
        // overwritten: -30..40 becomes -40..30.
        const float bodyMin = BodyAngleLimitMin;
        BodyAngleLimitMin = -BodyAngleLimitMax;
        BodyAngleLimitMax = -bodyMin;
        const float headMin = HeadAngleLimitMin;
        HeadAngleLimitMin = -HeadAngleLimitMax;
        HeadAngleLimitMax = -headMin;
    }
    // The second component stands for world z and is fixed at 0, so the figure's own z plays no
    // part in the turn.
    currPos = Vector2(transform().position().x, 0.0f);
    if (Body)
        originBodyAngle = Body->transform().localEulerAngles();
    if (Head)
        originHeadAngle = Head->transform().localEulerAngles();
}

void CatLook::Update() {
    TableHub* manager = TableHub::Current();
    if (!manager || !manager->BallCtrl)
        return;
    const auto& balls = manager->BallCtrl->CurrentBallList();
    if (balls.empty() || !balls.front())
        return;
    LookAt(balls.front()->transform().position());
}

void CatLook::LookAt(const Vector3& p) {
    const Vector2 b(p.x, p.z);
    const Vector2 diff = IsLeft ? b - currPos : currPos - b;
    float sign = b.y < currPos.y ? -1.0f : 1.0f;
    if (IsLeft)
        sign = -sign;
    // A right figure at x 10 with the ball at x 0, z 10 gets diff (10, -10) and +45; the default
    // limits cut this to 40 for the body and 20 for the head.
    const float angle = UnsignedAngle(Vector2(1.0f, 0.0f), diff) * sign;

    if (Body) {
        const float turn = std::clamp(angle, BodyAngleLimitMin, BodyAngleLimitMax);
        // Added to the stored resting pose, not to the current one, so turns do not pile up from
        // frame to frame.
        Body->transform().SetLocalEulerAngles(originBodyAngle + Vector3(0.0f, 0.0f, turn));
    }
    if (Head) {
        const float turn = std::clamp(angle, HeadAngleLimitMin, HeadAngleLimitMax);
        const Vector3 here = transform().position();
        const float tilt = std::clamp(glm::degrees(std::atan2(p.y - here.y, p.z - here.z)),
                                      HeadUpdownLimitMin, HeadUpdownLimitmax);
        Head->transform().SetLocalEulerAngles(
            {Signed(originHeadAngle.x) + tilt, originHeadAngle.y, originHeadAngle.z + turn});
    }
}
