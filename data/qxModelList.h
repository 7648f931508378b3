#pragma once
// The model-formula lists of the linear-model wizard (".mdl" files): plain text, one formula per
// line, no header. Files come from anywhere, so reading is bounded and decodes old Windows-1252
// files as well as UTF-8; what is read stays text until the user runs a formula.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t qxModelListMaxBytes = 1024 * 1024;
inline constexpr std::size_t qxModelListMaxLine = 4096;

// The lines of Bytes (CR LF, LF or CR ends a line; a last empty line is dropped), as UTF-8: the
// bytes as they stand when they are valid UTF-8, else decoded as Windows-1252. False, Lines
// empty, when Bytes exceed qxModelListMaxBytes or a line exceeds qxModelListMaxLine bytes.
bool ParseModelList(std::string_view Bytes, std::vector<std::string>& Lines);
// Lines as one text, each ended by CR LF.
std::string FormatModelList(const std::vector<std::string>& Lines);
// File versions of the two; false when the file cannot be read (or is refused) or written.
bool ReadModelListFile(const std::string& FileName, std::vector<std::string>& Lines);
bool WriteModelListFile(const std::string& FileName, const std::vector<std::string>& Lines);
