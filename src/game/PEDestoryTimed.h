#pragma once

#include "platform/core/Component.h"

// A marker the effect templates carry; it does nothing on its own (the effect pool decides how
// long a copy shows).
class PEDestoryTimed : public platform::Component {};
