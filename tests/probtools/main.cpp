// The probability tools' tests run as the charts' do: one QApplication on the offscreen platform,
// on a screen of the design size (what their windows float in front of them is placed as a user
// of such a screen sees it).
#include "../charts/main.cpp"
