/*
 * Checks a curve made of keys, each with a time, a value, an incoming and an outgoing tangent,
 * joined by cubic Hermite spans. The first tests build curves in code and compare Evaluate with
 * values worked out by hand. The last two go through FieldTraits, which turns scene JSON into a
 * curve and back, using the Read helper and a context that ignores references.
 */
#include <gtest/gtest.h>

#include "platform/anim/EasingCurve.h"

using platform::EasingCurve;
using platform::FieldTraits;

namespace {

struct NoReferences : platform::FieldReadContext {
    void DeferReference(const std::string&, Assign) override {}
};

// Text that is not JSON would throw nlohmann's own parse error before FieldTraits runs, so callers
// pass well-formed JSON of the right or wrong shape.
EasingCurve Read(const char* text) {
    NoReferences context;
    EasingCurve curve;
    FieldTraits<EasingCurve>::Read(nlohmann::json::parse(text), curve, context);
    return curve;
}

TEST(EasingCurve, DefaultIsTheStraightLine) {
    const EasingCurve line;
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(line.Evaluate(t), t, 1e-6f);
}

TEST(EasingCurve, EaseInOutIsGentleAtBothEndsAndSymmetric) {
    const EasingCurve ease = EasingCurve::EaseInOut();
    EXPECT_EQ(ease.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(ease.Evaluate(1.0f), 1.0f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_LT(ease.Evaluate(0.05f), 0.05f);
    EXPECT_GT(ease.Evaluate(0.95f), 0.95f);
    for (float t : {0.1f, 0.2f, 0.3f, 0.4f}) {
        EXPECT_NEAR(ease.Evaluate(t) + ease.Evaluate(1.0f - t), 1.0f, 1e-5f) << t;
    }
}

TEST(EasingCurve, HoldsTheEndValuesOutsideItsKeys) {
    // Steep tangents make extrapolation visible: following slope 5 back from 0.2 to 0.1 would give
    // 0.3 - 0.5 = -0.2 instead of 0.3.
    const EasingCurve curve({{0.2f, 0.3f, 5.0f, 5.0f}, {0.8f, 0.7f, 5.0f, 5.0f}});
    EXPECT_EQ(curve.Evaluate(-1.0f), 0.3f);
    EXPECT_EQ(curve.Evaluate(0.1f), 0.3f);
    EXPECT_EQ(curve.Evaluate(0.9f), 0.7f);
    EXPECT_EQ(curve.Evaluate(2.0f), 0.7f);
}

TEST(EasingCurve, TangentsShapeTheSpanBetweenKeys) {
    // Leaving 0 with slope 2 and arriving at 1 with slope 0: 2(t^3 - 2t^2 + t) + (3t^2 - 2t^3),
    // which is -t^2 + 2t.
    const EasingCurve curve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    for (float t : {0.1f, 0.3f, 0.5f, 0.8f})
        EXPECT_NEAR(curve.Evaluate(t), -t * t + 2 * t, 1e-5f);
}

TEST(EasingCurve, ThreeKeysAreVisitedInTimeOrder) {
    // Given out of order, so the constructor has to sort. Halfway between two flat keys the cubic
    // gives 3 * 0.25 - 2 * 0.125 = 0.5.
    const EasingCurve curve(
        {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}});
    EXPECT_EQ(curve.keys().front().time, 0.0f);
    EXPECT_EQ(curve.Evaluate(0.5f), 1.0f);
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.5f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(0.75f), 0.5f, 1e-6f);
}

TEST(EasingCurve, ReadsScenesKeysWithOptionalTangentsAndWritesThemBack) {
    const EasingCurve curve =
        Read(R"([{"time": 1, "value": 1}, {"time": 0, "value": 0, "outTangent": 2}])");
    // Index 0 is the key at time 0 although the JSON lists it second. Left-out tangents read as 0,
    // so this is -t^2 + 2t again: 0.75 at 0.5.
    ASSERT_EQ(curve.keys().size(), 2u);
    EXPECT_EQ(curve.keys()[0].outTangent, 2.0f);
    EXPECT_EQ(curve.keys()[1].inTangent, 0.0f);
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.75f, 1e-6f);

    NoReferences context;
    EasingCurve copy;
    FieldTraits<EasingCurve>::Read(FieldTraits<EasingCurve>::Write(curve), copy, context);
    EXPECT_EQ(copy, curve);
}

TEST(EasingCurve, RejectsUnusableSceneValues) {
    // In turn: not an array, no keys, a missing value, a key that is not an object, a text time
    // and a boolean tangent.
    for (const char* bad :
         {R"(0.5)", R"([])", R"([{"time": 0}])", R"([[0, 0]])", R"([{"time": "a", "value": 0}])",
          R"([{"time": 0, "value": 0, "inTangent": true}])"}) {
        EXPECT_THROW(Read(bad), platform::FieldError) << bad;
    }
}

}  // namespace
