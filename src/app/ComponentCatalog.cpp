#include "app/ComponentCatalog.h"

void RegisterAllComponents() {}
