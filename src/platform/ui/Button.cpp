/*
 * Wires a button to a named method on a target component, from scene fields or from code, and
 * calls it on a click. During a load the Target field is read before Method, because the Method
 * reader relies on the flag the Target reader sets. The check that the target really has the
 * method waits until the loader hands over the resolved object.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/UiMethods.h"

namespace platform {
namespace {

// Passes references on to the loader, checking once the target is known that it has the method.
class MethodCheckingContext : public FieldReadContext {
public:
    MethodCheckingContext(FieldReadContext& inner, UiCall& call) : inner_(inner), call_(call) {}

    void DeferReference(const std::string& path, Assign assign) override {
        // Captures the UiCall's address and not this context, which is a local of the Target
        // reader and may be gone when the loader runs the callback. The UiCall itself must stay in
        // place until then.
        UiCall* call = &call_;
        inner_.DeferReference(path, [assign = std::move(assign), call](
                                        GameObject* object, std::string_view componentType) {
            // Runs first because it fills in the target that the check below reads.
            const std::string problem = assign(object, componentType);
            if (!problem.empty())
                return problem;
            // The method name is read when the callback runs, not when it is queued, since Method
            // is visited after Target.
            return UiMethods::Check(call->target.get(), call->method);
        });
    }

private:
    FieldReadContext& inner_;
    UiCall& call_;
};

UiCall& CallOf(void* field) {
    return *static_cast<UiCall*>(field);
}
const UiCall& CallOf(const void* field) {
    return *static_cast<const UiCall*>(field);
}

const FieldOps kTargetOps{
    [](const nlohmann::json& in, void* field, FieldReadContext& context) {
        UiCall& call = CallOf(field);
        MethodCheckingContext checking(context, call);
        FieldTraits<Ref<Component>>::Read(in, call.target, checking);
        call.targetGiven = !in.is_null();
    },
    [](const void* field) { return FieldTraits<Ref<Component>>::Write(CallOf(field).target); },
    [](void* destination, const void* source) {
        CallOf(destination).target = CallOf(source).target;
    },
    [](void* field, const RemapTable& table) {
        FieldTraits<Ref<Component>>::Remap(CallOf(field).target, table);
    },
};

const FieldOps kMethodOps{
    [](const nlohmann::json& in, void* field, FieldReadContext& context) {
        UiCall& call = CallOf(field);
        FieldTraits<std::string>::Read(in, call.method, context);
        // An empty method is accepted with or without a target.
        if (!call.method.empty() && !call.targetGiven) {
            throw FieldError("method '" + call.method + "' needs a Target component");
        }
    },
    [](const void* field) { return nlohmann::json(CallOf(field).method); },
    [](void* destination, const void* source) {
        CallOf(destination).method = CallOf(source).method;
    },
    [](void*, const RemapTable&) {},
};

}  // namespace

void Button::VisitFields(FieldVisitor& v) {
    // Both entries pass the address of the whole UiCall, so the Method reader can see targetGiven.
    // Keep Target ahead of Method.
    v.Visit("Target", &call, kTargetOps);
    v.Visit("Method", &call, kMethodOps);
    v.Field("Argument", call.argument);
    v.Field("interactable", interactable);
    v.Field("normalColor", normalColor);
    v.Field("pressedColor", pressedColor);
    v.Field("disabledColor", disabledColor);
}

std::string Button::Wire(Component* target, const std::string& method, int argument) {
    std::string problem = UiMethods::Check(target, method);
    if (!problem.empty()) {
        // A failed attempt also drops the earlier wiring, argument included; onClick keeps its
        // listeners.
        call = UiCall{};
        return problem;
    }
    call = UiCall{Ref<Component>(target), method, argument, target != nullptr};
    return "";
}

void Button::Click() {
    if (!call.method.empty()) {
        // Resolved on each click, as the target may have been destroyed since it was wired.
        Component* target = call.target.get();
        if (!target) {
            Log::Warning("Button::Click() - '{}': the target of '{}' is gone", gameObject().name,
                         call.method);
        } else if (!UiMethods::Invoke(*target, call.method, call.argument)) {
            // Invoke reports only success or failure, so Check is run again for the reason.
            Log::Error("Button::Click() - '{}': {}", gameObject().name,
                       UiMethods::Check(target, call.method));
        }
    }
    // Raised even if no method is wired or the call above failed.
    onClick.Raise();
}

// Click does not test this, so its caller has to.
bool Button::IsInteractable(bool groupAllows) const {
    return interactable && groupAllows && isActiveAndEnabled();
}

Color Button::Tint(bool groupAllows) const {
    // Disabled wins over pressed: a button locked while held shows disabledColor.
    if (!IsInteractable(groupAllows))
        return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

}  // namespace platform
