/*
 * Mirrors the state of bound check boxes into a bit vector that is queried by bit number.
 */
#include "qxAnalysisOptions.h"

#include <QCheckBox>

TqxOptionBits::~TqxOptionBits() {
  for (const TBinding& B : FBindings) QObject::disconnect(B.Click);
}

void TqxOptionBits::Bind(QCheckBox* Box, int Bit) {
  if (!Box || Bit < 1) return;
  // Bit is used directly as the index, so binding bit 5 first needs size 6.
  if (static_cast<int>(FBits.size()) <= Bit) FBits.resize(static_cast<std::size_t>(Bit) + 1, false);
  FBindings.push_back({Box, Bit, QObject::connect(Box, &QCheckBox::clicked, Box, [this] { Update(); })});
}

void TqxOptionBits::Update() {
  for (const TBinding& B : FBindings)
    if (B.Box) FBits[static_cast<std::size_t>(B.Bit)] = B.Box->isChecked();
}

bool TqxOptionBits::Bit(int I) const {
  return I >= 0 && I < static_cast<int>(FBits.size()) && FBits[static_cast<std::size_t>(I)];
}
