#pragma once
// The output choices of an analysis dialog: check boxes in pairs "Imprime" / "Armazena", each
// copied into a fixed bit (bits numbered from 1; bit 0 carries nothing) by one handler that every
// box's click runs and that the dialog runs once after binding them, so that the bits start as
// the boxes do.
#include <vector>

#include <QMetaObject>
#include <QPointer>

class QCheckBox;

class TqxOptionBits {
public:
  TqxOptionBits() = default;
  // The click handlers are disconnected: boxes may outlive the bits.
  ~TqxOptionBits();
  TqxOptionBits(const TqxOptionBits&) = delete;
  TqxOptionBits& operator=(const TqxOptionBits&) = delete;

  // Box's state goes to bit Bit (>= 1) whenever any bound box is clicked. Box is not owned; a
  // box destroyed meanwhile keeps its bit as it was.
  void Bind(QCheckBox* Box, int Bit);
  // The handler: every bound box's state into its bit.
  void Update();
  // Bit I; false for a bit never bound.
  bool Bit(int I) const;
  const std::vector<bool>& Bits() const noexcept { return FBits; }

private:
  struct TBinding {
    QPointer<QCheckBox> Box;
    int Bit;
    QMetaObject::Connection Click;
  };
  std::vector<TBinding> FBindings;
  std::vector<bool> FBits = std::vector<bool>(1, false);
};
