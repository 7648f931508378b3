// The script tests run inside one QApplication on the offscreen platform, as the shell's do.
#include "../app/main.cpp"
