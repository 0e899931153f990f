#pragma once

#include <string>

#include "platform/core/Engine.h"

// Loads an empty scene file of that name from a scratch assets folder (one per process), so
// the engine's active scene carries the name; returns the loader's error text.
std::string NameActiveScene(platform::Engine& engine, const std::string& sceneName);
