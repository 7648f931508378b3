// Prints the transcript of one script:
//   script_corpus_print <file.pscript> [-O] [STOP n] [STOPIN name n] [STOPAFTER ms] [GLOBALOBJECTS] [HOSTMATRIX]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CorpusRunner.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s <arquivo.pscript> [-O] [STOP n] [STOPIN nome n] [STOPAFTER ms] [GLOBALOBJECTS] [HOSTMATRIX]\n", argv[0]);
    return 2;
  }
  bool Optimize = false, Store = false, HostMatrix = false;
  int Stop = 0, StopAfter = 0;
  std::string StopIn;
  for (int I = 2; I < argc; ++I) {
    if (std::strcmp(argv[I], "-O") == 0) Optimize = true;
    if (std::strcmp(argv[I], "GLOBALOBJECTS") == 0) Store = true;
    if (std::strcmp(argv[I], "HOSTMATRIX") == 0) HostMatrix = true;
    if (std::strcmp(argv[I], "STOP") == 0 && I + 1 < argc) Stop = std::atoi(argv[++I]);
    if (std::strcmp(argv[I], "STOPAFTER") == 0 && I + 1 < argc) StopAfter = std::atoi(argv[++I]);
    if (std::strcmp(argv[I], "STOPIN") == 0 && I + 2 < argc) {
      StopIn = argv[++I];
      Stop = std::atoi(argv[++I]);
    }
  }
  std::fputs(
      ScriptCorpus::RunSource(ScriptCorpus::ReadSource(argv[1]), Optimize, Stop, Store, HostMatrix, {}, StopAfter,
                                       StopIn)
                 .c_str(),
      stdout);
  return 0;
}
