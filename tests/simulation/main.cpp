// The simulation windows' tests run as the shell's do: one QApplication on the offscreen platform.
#include "../app/main.cpp"
