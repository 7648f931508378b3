#pragma once
// Runs the scripts of the corpus (tests/script/corpus/<area>/<case>.pscript) and writes the
// transcript that their ".expected" files hold.
#include <string>
#include <vector>

class QApplication;

namespace ScriptCorpus {

struct TCase {
  std::string Area, Name;
  std::string Script;        // path of the .pscript
  std::string Expected;      // path of the .expected
  std::string OptExpected;   // path of the .opt.expected, empty when none
  std::string Input;         // path of the .input, empty when none: "STOP n" stops the run at
                             // the n-th pump call, "STOPIN <name> n" at the n-th pump call made
                             // while a call of routine <name> (or a creation of class <name>) is
                             // the instruction under way, "STOPAFTER ms" at the first pump call ms
                             // milliseconds or more into the run, "GLOBALOBJECTS" lends a store;
                             // "INPUT <text>", "CANCEL" and "DIR <path>" answer the script's
                             // dialogs in order
};

// Every case under Root, ordered by area and name.
std::vector<TCase> FindCases(const std::string& Root);

// The transcript of one run, lines ending in "\n":
//   LEX <message>...; ERR <message>... or COMPILED; RUNERR <text> or STOPPED, followed by
//   " INSIDE <routine>" when the stop was seen at a stop question of the call under way, or
//   " AFTER <routine>" at the machine's pump once the call had returned;
//   OPEN <file> and "| <line>"...; MSG <text> and SHOW <document> with "> <line>"..., in the
//   order shown; VAR <label>...
std::string Run(const TCase& Case, bool Optimize);
// Same for a source given as text (tests of prefixes), with an optional pump-call limit and
// a global objects store lent as "GlobalObjects", and a host matrix lent through it as "matriz"
// (the transcript then ends with "HOST rows cols cell(1,1)" as the host sees it after the run);
// StopAfterMs > 0 stops the run at the first pump call that many milliseconds into it; with
// StopIn, StopAtPump counts only the pump calls made while the instruction under way calls the
// routine StopIn or creates an object of the class StopIn (names without regard to case).
std::string RunSource(const std::vector<std::string>& Lines, bool Optimize, int StopAtPump = 0,
                      bool WithStore = false, bool WithHostMatrix = false,
                      const std::vector<std::string>& UIAnswers = {}, int StopAfterMs = 0,
                      const std::string& StopIn = {});

// The process's application object (offscreen), made on first use unless one exists.
QApplication& CorpusApplication();

// An expected transcript without its comment lines (those starting with "#").
std::string ReadExpected(const std::string& Path);

// The source lines of a script file: UTF-8, or Windows-1252 when not valid UTF-8; LF, CR LF
// and CR line ends.
std::vector<std::string> ReadSource(const std::string& Path);

}  // namespace ScriptCorpus
