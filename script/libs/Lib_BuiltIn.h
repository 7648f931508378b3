#pragma once
// The built-in script libraries in the order the application registers them (script plug-ins
// and a host's own libraries come after). Adding a library means adding it here.
#include <vector>

#include "psBase.h"

const std::vector<TLibRegistration>& BuiltInScriptLibraries();
