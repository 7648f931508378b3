#pragma once
// The expression-list file ".cde": plain text, one expression per line, nothing else. Read as
// UTF-8, or as Windows-1252 when the bytes are not valid UTF-8; written in Windows-1252 (the
// format's single-byte code page), every line ended by CR LF.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines of FileName ("\r\n", "\n" or "\r" end a line; a final line end adds no empty line);
// nothing when the file cannot be read or holds no line.
std::optional<std::vector<std::string>> LoadExpressionList(const std::string& FileName);
// Writes Lines to FileName; false, with the file untouched, when a line holds a character
// Windows-1252 cannot hold; false when the file cannot be written.
bool SaveExpressionList(const std::string& FileName, const std::vector<std::string>& Lines);

// Text (UTF-8) in Windows-1252 bytes; nothing when a character has no Windows-1252 byte.
std::optional<std::string> Utf8ToWin1252(std::string_view Text);
