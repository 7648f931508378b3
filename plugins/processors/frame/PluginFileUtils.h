#pragma once
// The file-name helpers of the processor plug-ins. Paths use "/".
#include <string>

// Dir + Prefix + N + Ext for the first N = 1, 2, ... naming nothing that exists; creates no
// file. A non-empty Ext gets a leading "." when it lacks one. When Dir is empty or cannot be
// created with its parents, Fallback is used (the conversion's output folder); when that is
// empty too, std::runtime_error. Dir is used as given: pass it with its trailing "/".
std::string MakeUniqueFileName(const std::string& Dir, const std::string& Prefix, const std::string& Ext,
                               const std::string& Fallback);

// The text after the last "/" or "\" of Path.
std::string PlainFileName(const std::string& Path);
