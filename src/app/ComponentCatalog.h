#pragma once

// Registers every component class of every library, so scene files can name them.
void RegisterAllComponents();
