/*
 * Shows a cell style in a form of controls and turns the controls back into a style. The
 * constructor fills each control from Start and remembers the start style, the font family as
 * displayed and the decimals. Chosen can be called at any time after that: it copies the start
 * style and overwrites it from the controls, but touches font name and number format only if their
 * controls differ from the remembered values.
 */
#include "foFormatarCelulas.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Decimals of a fixed format "0" / "0.00"; -1 for any other.
int FormatarCelulasDecimals(const std::string& Format) {
  // Traced: "0.00" has 4 characters and gives 4 - 2 = 2. An empty text or "0." is too short and
  // gives -1, and so does "0.0#", because something other than zeros follows the point.
  if (Format == "0") return 0;
  if (Format.size() < 3 || Format.compare(0, 2, "0.") != 0) return -1;
  if (Format.find_first_not_of('0', 2) != std::string::npos) return -1;
  return static_cast<int>(Format.size() - 2);
}

}  // namespace

TfoFormatarCelulas::TfoFormatarCelulas(const TqxCellStyle& Start, QWidget* Parent)
    : QDialog(Parent), FStart(Start), FStartDecimals(FormatarCelulasDecimals(Start.NumberFormat)) {
  setWindowTitle(QString::fromUtf8("Formatar Células"));
  auto* Form = new QFormLayout;
  cbFonte = new QFontComboBox(this);
  cbFonte->setObjectName("cbFonte");
  cbFonte->setCurrentFont(QFont(QString::fromStdString(Start.FontName)));
  FStartFamily = cbFonte->currentFont().family();
  Form->addRow(QString::fromUtf8("&Fonte:"), cbFonte);
  seTamanho = new QSpinBox(this);
  seTamanho->setObjectName("seTamanho");
  seTamanho->setRange(1, 409);
  seTamanho->setValue(std::clamp(Start.FontSize, 1, 409));
  Form->addRow(QString::fromUtf8("&Tamanho:"), seTamanho);
  cbCor = new QComboBox(this);
  cbCor->setObjectName("cbCor");
  const auto& Palette = WorkbookPalette();
  for (std::uint32_t C : Palette) {
    QPixmap P(16, 16);
    P.fill(QColor(QRgb(C)));
    // The text is six hexadecimal digits padded with zeros, so 255 shows as "#0000FF". The number
    // itself is stored as item data, which is what Chosen reads.
    cbCor->addItem(QIcon(P), QString("#%1").arg(C, 6, 16, QChar('0')).toUpper(), static_cast<uint>(C));
  }
  // Items were added in palette order, so the position in Palette is also the combo index. This
  // needs WorkbookPaletteColor to return a colour that is in the palette.
  const auto It = std::find(Palette.begin(), Palette.end(), WorkbookPaletteColor(Start.Color));
  cbCor->setCurrentIndex(static_cast<int>(It - Palette.begin()));
  Form->addRow(QString::fromUtf8("&Cor:"), cbCor);
  cbNegrito = new QCheckBox(QString::fromUtf8("&Negrito"), this);
  cbNegrito->setObjectName("cbNegrito");
  cbNegrito->setChecked(Start.Bold);
  cbItalico = new QCheckBox(QString::fromUtf8("&Itálico"), this);
  cbItalico->setObjectName("cbItalico");
  cbItalico->setChecked(Start.Italic);
  Form->addRow(cbNegrito);
  Form->addRow(cbItalico);
  cbHorizontal = new QComboBox(this);
  cbHorizontal->setObjectName("cbHorizontal");
  cbHorizontal->addItems({QString::fromUtf8("Geral"), QString::fromUtf8("Esquerda"), QString::fromUtf8("Centro"),
                          QString::fromUtf8("Direita")});
  // The index is the enum value, here and in Chosen, so the order of the items must follow
  // TqxHAlign. The same holds for cbVertical and TqxVAlign.
  cbHorizontal->setCurrentIndex(static_cast<int>(Start.HAlign));
  Form->addRow(QString::fromUtf8("Alinhamento &horizontal:"), cbHorizontal);
  cbVertical = new QComboBox(this);
  cbVertical->setObjectName("cbVertical");
  cbVertical->addItems({QString::fromUtf8("Inferior"), QString::fromUtf8("Centro"), QString::fromUtf8("Superior")});
  cbVertical->setCurrentIndex(static_cast<int>(Start.VAlign));
  Form->addRow(QString::fromUtf8("Alinhamento &vertical:"), cbVertical);
  cbQuebra = new QCheckBox(QString::fromUtf8("&Quebrar texto automaticamente"), this);
  cbQuebra->setObjectName("cbQuebra");
  cbQuebra->setChecked(Start.WordWrap);
  Form->addRow(cbQuebra);
  seDecimais = new QSpinBox(this);
  seDecimais->setObjectName("seDecimais");
  seDecimais->setRange(-1, 18);
  // A spin box shows this text at its minimum, here -1, the value that stands for no fixed
  // decimals.
  seDecimais->setSpecialValueText(QString::fromUtf8("Geral"));
  seDecimais->setValue(FStartDecimals);
  Form->addRow(QString::fromUtf8("Casas &decimais:"), seDecimais);
  auto* Buttons = new QDialogButtonBox(this);
  Buttons->addButton(QString::fromUtf8("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  Buttons->addButton(QString::fromUtf8("&Cancelar"), QDialogButtonBox::RejectRole);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* Main = new QVBoxLayout(this);
  Main->addLayout(Form);
  Main->addWidget(Buttons);
}

TqxCellStyle TfoFormatarCelulas::Chosen() const {
  TqxCellStyle S = FStart;
  // Compares with the family shown at the start and not with Start.FontName, so a font the box had
  // to replace by another keeps its name in the style.
  if (cbFonte->currentFont().family() != FStartFamily) S.FontName = cbFonte->currentFont().family().toStdString();
  S.FontSize = seTamanho->value();
  S.Color = cbCor->currentData().toUInt();
  S.Bold = cbNegrito->isChecked();
  S.Italic = cbItalico->isChecked();
  S.HAlign = static_cast<TqxHAlign>(cbHorizontal->currentIndex());
  S.VAlign = static_cast<TqxVAlign>(cbVertical->currentIndex());
  S.WordWrap = cbQuebra->isChecked();
  // Starting from "0.00", leaving 2 keeps the format text as it is, 3 builds a new fixed format,
  // and -1 clears it.
  if (seDecimais->value() != FStartDecimals)
    S.NumberFormat = seDecimais->value() < 0 ? std::string() : FixedNumberFormat(seDecimais->value());
  return S;
}
