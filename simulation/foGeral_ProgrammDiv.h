#pragma once
// "Programas Diversos": a developer's form of test buttons, each running a numeric routine on a
// fixed sample file of the folder "Amostras" beside the program and registering its results.
// A missing sample file fails with the loader's message.
#include <string>

#include "foSimulacao_Base_II.h"

class QPushButton;

class TfoGeral_ProgrammDiv : public TfoSimulacao_Base_II {
  Q_OBJECT
public:
  explicit TfoGeral_ProgrammDiv(QWidget* Parent = nullptr);

  // The sample file Name of the folder "Amostras" beside the program.
  static std::string SamplePath(const std::string& Name);

  void btnAplicarClick();    // rows where element 6 decreases between otherwise equal rows
  void btnPreencherClick();  // missing values filled by regression, then standardized
  void btnPearceClick();
  void btnDecTriangularClick();
  void btnHouseholderClick();

  QPushButton *btnPreencher, *btnPearce, *btnDecTriangular, *btnHouseholder;
};
