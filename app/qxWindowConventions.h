#pragma once
// What every window of the program follows, whichever dialog or library made it: a title never
// starts or ends with blanks (many captions carry them from the forms they were drawn in), and a
// window shown modally has no minimize button and belongs to the window it was opened over, since
// a minimized modal window leaves every other window deaf to clicks with nothing on screen to say
// why. Arrow tool buttons are at least ArrowButtonLeast pixels wide and high, the columns of Qt's
// own file dialogs are as wide as their texts and lie within the dialog, and their type column
// names the program's own files. Besides, the program's language: Portuguese dates.
#include <QtCore/qnamespace.h>

class QString;
class QWidget;

inline constexpr int ArrowButtonLeast = 24;

// Installs the application-wide event filter that applies the window rules; later calls do
// nothing. A QApplication must exist.
void InstallWindowConventions();
// Takes the filter away again (tests that install it leave the others untouched).
void RemoveWindowConventions();

// The flags a window takes while shown modally: Flags without the minimize button, its title bar
// buttons stated explicitly (title, system menu, close; maximize kept when it was there).
Qt::WindowFlags ModalWindowFlags(Qt::WindowFlags Flags);

// The name the type column of the file dialogs gives a file of the program by its extension
// (any case): "Conjunto de dados" (".dst"), "Matriz" (".mat"), "Vetor" (".vet"), "Script"
// (".pscript"), "Saída" (".bxml"); empty for any other.
QString FileKindName(const QString& Suffix);

// Before the QApplication exists: dates and times of Qt's standard dialogs in Portuguese (the
// system locale's time category is pt_BR unless the user fixed every category with LC_ALL).
// Numbers are untouched: the program formats and parses them itself.
void PreparePortugueseLocale();
