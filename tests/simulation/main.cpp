// The simulation windows' tests run as the charts' do: one QApplication on the offscreen platform,
// on a screen of the design size (the dialogs that float results are tested as they open there).
#include "../charts/main.cpp"
