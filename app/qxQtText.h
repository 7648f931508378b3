#pragma once
// Text between the libraries (UTF-8 std::string) and Qt, in short names: the windows and dialogs
// of the shell convert on nearly every line.
#include <QString>

#include <string>

inline QString U(const char* Text) { return QString::fromUtf8(Text); }
inline QString Q(const std::string& Text) { return QString::fromStdString(Text); }
inline std::string S(const QString& Text) { return Text.toStdString(); }
