/*
 * Dialogs that edit a chart model in place: one per kind of series, one for the chart as a whole,
 * and one for the point labels. Each constructor fills its widgets first and connects their
 * signals last, so building a dialog neither writes to the model nor runs the callback. From then
 * on an edit goes straight into the model and the change callback follows, so closing a dialog
 * takes nothing back. The labels dialog differs: it holds its text until Ok and leaves the
 * callback to the dialog that opened it. CreateSeriesOptionsDialog picks the dialog from the
 * series class.
 */
#include "foChartOptions.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "qxChartRender.h"

namespace {
// Replaces the panel's whole style sheet, so painting again with another colour leaves nothing of
// the former one. name() yields the #rrggbb form, which carries no transparency.
void foChartOptionsPaint(QFrame* Panel, TColor Color) {
  Panel->setStyleSheet(QStringLiteral("background-color: %1;").arg(TColorToQColor(Color).name()));
}

// Fills a combo whose entry positions are the numbers kept in the model, so the order of Items
// matters; the legend combos use it too. Items must not be empty, or the clamp below would get an
// upper bound of -1.
QComboBox* foChartOptionsPenStyles(QWidget* Parent, std::initializer_list<const char*> Items, int Current) {
  auto* C = new QComboBox(Parent);
  for (const char* T : Items) C->addItem(QString::fromUtf8(T));
  // A number outside the list shows the nearest entry: with six items, 9 selects 5 and -1 selects
  // 0. The model keeps its own number until the user picks another entry.
  C->setCurrentIndex(std::clamp(Current, 0, C->count() - 1));
  return C;
}

// Sets the range before the value, because a spin box starts with 0 to 99 and would cut a value of
// 100 down to 99. A value outside Lo to Hi is clamped on display only: a width of 0 shows as 1
// while the model still holds 0.
QSpinBox* foChartOptionsSpin(QWidget* Parent, int Lo, int Hi, int Step, int Value) {
  auto* S = new QSpinBox(Parent);
  S->setRange(Lo, Hi);
  S->setSingleStep(Step);
  S->setValue(Value);
  return S;
}

// Colour swatch: a frame without content, which needs the minimum size so that the layout doesn't
// squeeze it to nothing.
QFrame* foChartOptionsPanel(QWidget* Parent, TColor Color) {
  auto* F = new QFrame(Parent);
  F->setMinimumSize(24, 18);
  foChartOptionsPaint(F, Color);
  return F;
}
}  // namespace

// Colour picker shared by the colour buttons of these dialogs, including the one for the chart
// background. It is a replaceable function, and whatever is put here must return an invalid QColor
// for a cancelled choice, as QColorDialog does, because the callers take that to mean "change
// nothing". It must not be left empty, since calling an empty std::function throws.
std::function<QColor(const QColor&, QWidget*)> TgrDialogo_BaseOpcoesSeries::ChooseColor =
    [](const QColor& Initial, QWidget* Parent) { return QColorDialog::getColor(Initial, Parent); };

// ---- series base -----------------------------------------------------------------------------------------

TgrDialogo_BaseOpcoesSeries::TgrDialogo_BaseOpcoesSeries(TqxChartSeries& ASerie, std::function<void()> OnChange,
                                                         QWidget* Parent)
    : QDialog(Parent), Serie(ASerie), FOnChange(std::move(OnChange)) {
  // Builds the group of options shared by the series dialogs. Derived constructors run after this
  // one and can rely on paCor, FExtra and the shared connections being in place.
  auto* Main = new QVBoxLayout(this);
  auto* GB = new QGroupBox(QStringLiteral(" Opções Gerais "), this);
  auto* G = new QGridLayout(GB);
  edTitulo = new QLineEdit(QString::fromStdString(Serie.Title), GB);
  cbAtivada = new QCheckBox(QStringLiteral("Ativada"), GB);
  cbAtivada->setChecked(Serie.Active);
  cbLegenda = new QCheckBox(QStringLiteral("Mostrar na Legenda"), GB);
  cbLegenda->setChecked(Serie.ShowInLegend);
  btnCor = new QPushButton(QStringLiteral("Cor"), GB);
  paCor = new QFrame(GB);
  paCor->setMinimumSize(24, 18);
  foChartOptionsPaint(paCor, Serie.Color);
  cbMarcadores = new QCheckBox(QStringLiteral("Mostrar Marcadores"), GB);
  cbMarcadores->setChecked(Serie.MarksVisible);
  btnTitulos = new QPushButton(QStringLiteral("Títulos ..."), GB);
  G->addWidget(new QLabel(QStringLiteral("Título:"), GB), 0, 0);
  G->addWidget(edTitulo, 0, 1, 1, 2);
  G->addWidget(cbAtivada, 1, 2);
  G->addWidget(cbLegenda, 1, 0, 1, 2);
  G->addWidget(btnCor, 2, 0);
  G->addWidget(paCor, 2, 1);
  G->addWidget(cbMarcadores, 3, 0, 1, 2);
  G->addWidget(btnTitulos, 4, 0);
  Main->addWidget(GB);
  // Empty slot between the general group and the Ok button. Derived constructors add their own
  // groups here, so these land above Ok although they are created after it.
  FExtra = new QVBoxLayout;
  Main->addLayout(FExtra);
  btnOk = new QPushButton(QStringLiteral("Ok"), this);
  btnOk->setDefault(true);
  Main->addWidget(btnOk, 0, Qt::AlignRight);
  // Ok only closes the dialog: by then the edits have already reached the series.
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  // Runs at each change of the text, so typing a title of ten letters runs the callback ten times.
  connect(edTitulo, &QLineEdit::textChanged, this, [this](const QString& T) {
    Serie.Title = T.toStdString();
    Changed();
  });
  connect(cbAtivada, &QCheckBox::toggled, this, [this](bool On) {
    Serie.Active = On;
    Changed();
  });
  connect(cbLegenda, &QCheckBox::toggled, this, [this](bool On) {
    Serie.ShowInLegend = On;
    Changed();
  });
  connect(cbMarcadores, &QCheckBox::toggled, this, [this](bool On) {
    Serie.MarksVisible = On;
    Changed();
  });
  connect(btnCor, &QPushButton::clicked, this, [this] { ColorClick(); });
  connect(btnTitulos, &QPushButton::clicked, this, [this] {
    // The labels dialog writes to the series only when accepted, so a cancelled one needs no
    // callback. It also does not report the change itself, hence the call here.
    TfoDialogo_Opcoes_Labels L(Serie, this);
    if (L.exec() == QDialog::Accepted) Changed();
  });
}

// Stores the colour before the callback runs, so a redraw made there already sees it. ColorClick
// comes through here, and so does the candle dialog once it has set its own colour field.
void TgrDialogo_BaseOpcoesSeries::SetColor(TColor Color) {
  Serie.Color = Color;
  foChartOptionsPaint(paCor, Color);
  Changed();
}

void TgrDialogo_BaseOpcoesSeries::ColorClick() {
  const QColor C = ChooseColor(TColorToQColor(Serie.Color), this);
  // A cancelled picker returns an invalid colour; the series, the swatch and the callback are then
  // left alone.
  if (C.isValid()) SetColor(QColorToTColor(C));
}

// The callback is optional: without this test an empty one would throw std::bad_function_call at
// the first edit.
void TgrDialogo_BaseOpcoesSeries::Changed() {
  if (FOnChange) FOnChange();
}

// ---- bars, points, lines ---------------------------------------------------------------------------------

TgrDialogo_OpcoesSerieBarras::TgrDialogo_OpcoesSerieBarras(TqxChartSeries& S, std::function<void()> OnChange,
                                                           QWidget* Parent)
    : TgrDialogo_BaseOpcoesSeries(S, std::move(OnChange), Parent) {
  setWindowTitle(QStringLiteral(" Barras"));
  // Builds one column of radio buttons and hands the button group back through Group. Ids count up
  // from 0 in the order of Items and are the very numbers stored in the series, so moving a
  // caption changes what a stored number means. A Current that matches no id leaves the group with
  // nothing checked.
  auto MakeGroup = [this](const QString& Caption, std::initializer_list<const char*> Items, const char* Prefix,
                          int Current, QButtonGroup*& Group) {
    auto* GB = new QGroupBox(Caption, this);
    auto* L = new QVBoxLayout(GB);
    Group = new QButtonGroup(this);
    int Id = 0;
    for (const char* T : Items) {
      auto* R = new QRadioButton(QString::fromUtf8(T), GB);
      // Prefix and id make a name that is unique within the dialog, such as "r2" for "Empilhado"
      // or "e3" for "Cilindro", so a single button can be found by name.
      R->setObjectName(QString::fromLatin1(Prefix) + QString::number(Id));
      Group->addButton(R, Id);
      R->setChecked(Id == Current);
      L->addWidget(R);
      ++Id;
    }
    FExtra->addWidget(GB);
  };
  // MakeGroup sets rgDistribuicao and rgEstilo, so both calls must come before the connections
  // below, which use these pointers.
  MakeGroup(QStringLiteral(" Distribuição das Barras "), {"Normal", "Lado a Lado", "Empilhado", "Empilhado em 100 %"},
            "r", Serie.MultiBar, rgDistribuicao);
  MakeGroup(QStringLiteral(" Estilo das Barras "),
            {"Retângulo", "Pirâmide", "Pirâmide Inversa", "Cilindro", "Elipse", "Seta", "Gradiente"}, "e",
            Serie.BarStyle, rgEstilo);
  // idClicked answers to clicks, not to setChecked. Clicking the button that is already checked
  // also gets here and runs the callback with the same number.
  connect(rgDistribuicao, &QButtonGroup::idClicked, this, [this](int Id) {
    Serie.MultiBar = Id;
    Changed();
  });
  connect(rgEstilo, &QButtonGroup::idClicked, this, [this](int Id) {
    Serie.BarStyle = Id;
    Changed();
  });
}

TgrDialogo_OpcoesSeriePontos::TgrDialogo_OpcoesSeriePontos(TqxChartSeries& S, std::function<void()> OnChange,
                                                           QWidget* Parent)
    : TgrDialogo_BaseOpcoesSeries(S, std::move(OnChange), Parent) {
  setWindowTitle(QStringLiteral(" Opções "));
  auto* GB = new QGroupBox(QStringLiteral(" Pontos "), this);
  auto* G = new QGridLayout(GB);
  seLargura = new QSpinBox(GB);
  // The range has to precede the value: the default upper limit of 99 would otherwise turn a
  // stored 100 into 99.
  seLargura->setRange(1, 100);
  seLargura->setValue(Serie.PointerHorizSize);
  seAltura = new QSpinBox(GB);
  seAltura->setRange(1, 100);
  seAltura->setValue(Serie.PointerVertSize);
  cbFormato = new QComboBox(GB);
  // The position in this list is the number stored in PointerStyle: "Quadrado" is 0, "Círculo" 1
  // and "Ponto pequeno" 8. New shapes belong at the end, or existing numbers would select another
  // shape.
  for (const char* T : {"Quadrado", "Círculo", "Triângulo para Cima", "Triângulo para Baixo", "Cruz", "X", "Asterisco",
                        "Diamante", "Ponto pequeno"})
    cbFormato->addItem(QString::fromUtf8(T));
  cbFormato->setCurrentIndex(Serie.PointerStyle);
  G->addWidget(new QLabel(QStringLiteral("Largura:"), GB), 0, 0);
  G->addWidget(seLargura, 0, 1);
  G->addWidget(new QLabel(QStringLiteral("Altura:"), GB), 1, 0);
  G->addWidget(seAltura, 1, 1);
  G->addWidget(new QLabel(QStringLiteral("Formato:"), GB), 2, 0);
  G->addWidget(cbFormato, 2, 1);
  FExtra->addWidget(GB);
  connect(seLargura, &QSpinBox::valueChanged, this, [this](int V) {
    Serie.PointerHorizSize = V;
    Changed();
  });
  connect(seAltura, &QSpinBox::valueChanged, this, [this](int V) {
    Serie.PointerVertSize = V;
    Changed();
  });
  connect(cbFormato, &QComboBox::currentIndexChanged, this, [this](int V) {
    // A combo reports -1 when it has no current entry; that is not a style and must not reach the
    // series.
    if (V < 0) return;
    Serie.PointerStyle = V;
    Changed();
  });
}

TgrDialogo_OpcoesSerieLinhas::TgrDialogo_OpcoesSerieLinhas(TqxChartSeries& S, std::function<void()> OnChange,
                                                           QWidget* Parent)
    : TgrDialogo_BaseOpcoesSeries(S, std::move(OnChange), Parent) {
  setWindowTitle(QStringLiteral(" Opções"));
  auto* GB = new QGroupBox(QStringLiteral(" Tipo de Traço  "), this);
  auto* G = new QHBoxLayout(GB);
  seEspessura = new QSpinBox(GB);
  seEspessura->setRange(1, 20);
  seEspessura->setValue(Serie.PenWidth);
  auto* Estilos = new QVBoxLayout;
  rgTipoTraco = new QButtonGroup(this);
  int Id = 0;
  // Ids run from 0 for "Contínuo" to 4 for "Traço - Ponto - Ponto" and go into PenStyle as they
  // are. The candle dialog stores to the same field and lists its first five styles in the same
  // order, so the two lists have to stay in step.
  for (const char* T : {"Contínuo", "Traço", "Ponto", "Traço - Ponto", "Traço - Ponto - Ponto"}) {
    auto* R = new QRadioButton(QString::fromUtf8(T), GB);
    rgTipoTraco->addButton(R, Id++);
    Estilos->addWidget(R);
  }
  G->addLayout(Estilos);
  G->addWidget(new QLabel(QStringLiteral("Espessura:"), GB));
  G->addWidget(seEspessura);
  FExtra->addWidget(GB);
  connect(seEspessura, &QSpinBox::valueChanged, this, [this](int V) {
    Serie.PenWidth = V;
    Changed();
  });
  connect(rgTipoTraco, &QButtonGroup::idClicked, this, [this](int V) {
    Serie.PenStyle = V;
    Changed();
  });
}

// ---- candles and pies ------------------------------------------------------------------------------------

TgrDialogo_OpcoesSerieVelas::TgrDialogo_OpcoesSerieVelas(TqxChartSeries& S, std::function<void()> OnChange,
                                                         QWidget* Parent)
    : TgrDialogo_BaseOpcoesSeries(S, std::move(OnChange), Parent) {
  setWindowTitle(QStringLiteral(" Opções "));
  // The base constructor painted the swatch with Serie.Color; in this dialog it stands for
  // DownCloseColor, so it is painted over.
  foChartOptionsPaint(paCor, Serie.DownCloseColor);
  auto* Top = new QHBoxLayout;
  seLargura = foChartOptionsSpin(this, 1, 100, 1, Serie.CandleWidth);
  Top->addWidget(new QLabel(QStringLiteral("Largura:"), this));
  Top->addWidget(seLargura);
  Top->addStretch(1);
  FExtra->addLayout(Top);
  auto* GB = new QGroupBox(QStringLiteral(" Contorno "), this);
  auto* G = new QGridLayout(GB);
  seEspessura = foChartOptionsSpin(GB, 1, 20, 1, Serie.PenWidth);
  // The first five entries match the line dialog's order; "Nenhum" adds number 5, which that
  // dialog does not offer.
  cbEstilo = foChartOptionsPenStyles(GB, {"Sólido", "Tracejado", "Pontos", "Traço-Ponto", "Traço-Ponto-Ponto", "Nenhum"},
                                     Serie.PenStyle);
  G->addWidget(new QLabel(QStringLiteral("Espessura:"), GB), 0, 0);
  G->addWidget(seEspessura, 0, 1);
  G->addWidget(new QLabel(QStringLiteral("Estilo:"), GB), 1, 0);
  G->addWidget(cbEstilo, 1, 1);
  FExtra->addWidget(GB);
  connect(seLargura, &QSpinBox::valueChanged, this, [this](int V) {
    Serie.CandleWidth = V;
    Changed();
  });
  connect(seEspessura, &QSpinBox::valueChanged, this, [this](int V) {
    Serie.PenWidth = V;
    Changed();
  });
  connect(cbEstilo, &QComboBox::currentIndexChanged, this, [this](int V) {
    if (V < 0) return;
    Serie.PenStyle = V;
    Changed();
  });
}

// Works on DownCloseColor, starting the picker from it, where the base version uses Serie.Color.
void TgrDialogo_OpcoesSerieVelas::ColorClick() {
  const QColor C = ChooseColor(TColorToQColor(Serie.DownCloseColor), this);
  if (!C.isValid()) return;
  Serie.DownCloseColor = QColorToTColor(C);
  // SetColor copies the same colour into Serie.Color, repaints the swatch and runs the callback
  // once. DownCloseColor is set beforehand, so the callback finds both fields equal and up to
  // date.
  SetColor(Serie.DownCloseColor);
}

TgrDialogo_OpcoesSeriePizza::TgrDialogo_OpcoesSeriePizza(TqxChartSeries& S, std::function<void()> OnChange,
                                                         QWidget* Parent)
    : TgrDialogo_BaseOpcoesSeries(S, std::move(OnChange), Parent) {
  setWindowTitle(QStringLiteral(" Opções "));
  auto* Top = new QGridLayout;
  // A new series shows rotation 0, no patterns and a visible border; later openings show what was set.
  seGirar = foChartOptionsSpin(this, 0, 100, 5, Serie.PieRotation);
  // The arrows move in steps of 5, but any whole number from 0 to 100 can be typed.
  seAfastar = foChartOptionsSpin(this, 0, 100, 5, Serie.PieExplodeBiggest);
  cbPadrao = new QCheckBox(QStringLiteral("Padrão"), this);
  cbPadrao->setChecked(Serie.PiePatterns);
  Top->addWidget(new QLabel(QStringLiteral("Girar:"), this), 0, 0);
  Top->addWidget(seGirar, 0, 1);
  Top->addWidget(cbPadrao, 0, 2);
  Top->addWidget(new QLabel(QStringLiteral("Afastar maior:"), this), 1, 0);
  Top->addWidget(seAfastar, 1, 1);
  FExtra->addLayout(Top);
  auto* GB = new QGroupBox(QStringLiteral(" Borda "), this);
  auto* G = new QGridLayout(GB);
  cbBordaVisivel = new QCheckBox(QStringLiteral("Visível"), GB);
  // Visibility and style are separate fields: hiding the border keeps its style, and choosing
  // "Nenhum" (5) as the style leaves this box as it is.
  cbBordaVisivel->setChecked(Serie.BorderVisible);
  cbBordaEstilo = foChartOptionsPenStyles(GB, {"Sólido", "Traço", "Ponto", "Traço-Ponto", "Traço-Ponto-Ponto", "Nenhum"},
                                          Serie.BorderStyle);
  seBordaEspessura = foChartOptionsSpin(GB, 1, 20, 1, Serie.BorderWidth);
  btnBordaCor = new QPushButton(QStringLiteral("Cor"), GB);
  paBordaCor = foChartOptionsPanel(GB, Serie.BorderColor);
  G->addWidget(cbBordaVisivel, 0, 0, 1, 2);
  G->addWidget(new QLabel(QStringLiteral("Estilo:"), GB), 1, 0);
  G->addWidget(cbBordaEstilo, 1, 1);
  G->addWidget(new QLabel(QStringLiteral("Espessura:"), GB), 2, 0);
  G->addWidget(seBordaEspessura, 2, 1);
  G->addWidget(btnBordaCor, 3, 0);
  G->addWidget(paBordaCor, 3, 1);
  FExtra->addWidget(GB);
  connect(seGirar, &QSpinBox::valueChanged, this, [this](int V) {
    Serie.PieRotation = V;
    Changed();
  });
  connect(seAfastar, &QSpinBox::valueChanged, this, [this](int V) {
    Serie.PieExplodeBiggest = V;
    Changed();
  });
  connect(cbPadrao, &QCheckBox::toggled, this, [this](bool On) {
    Serie.PiePatterns = On;
    Changed();
  });
  connect(cbBordaVisivel, &QCheckBox::toggled, this, [this](bool On) {
    Serie.BorderVisible = On;
    Changed();
  });
  connect(cbBordaEstilo, &QComboBox::currentIndexChanged, this, [this](int V) {
    if (V < 0) return;
    Serie.BorderStyle = V;
    Changed();
  });
  connect(seBordaEspessura, &QSpinBox::valueChanged, this, [this](int V) {
    Serie.BorderWidth = V;
    Changed();
  });
  connect(btnBordaCor, &QPushButton::clicked, this, [this] { BorderColorClick(); });
}

// Has its own path instead of calling SetColor, which would overwrite Serie.Color and repaint the
// other swatch. As there, the field is set before the callback, and a cancelled picker changes
// nothing.
void TgrDialogo_OpcoesSeriePizza::BorderColorClick() {
  const QColor C = ChooseColor(TColorToQColor(Serie.BorderColor), this);
  if (!C.isValid()) return;
  Serie.BorderColor = QColorToTColor(C);
  foChartOptionsPaint(paBordaCor, Serie.BorderColor);
  Changed();
}

// ---- point labels ------------------------------------------------------------------------------------------

TfoDialogo_Opcoes_Labels::TfoDialogo_Opcoes_Labels(TqxChartSeries& ASerie, QWidget* Parent)
    : QDialog(Parent), Serie(ASerie) {
  setWindowTitle(QStringLiteral(" Títulos"));
  auto* Main = new QVBoxLayout(this);
  Memo = new QPlainTextEdit(this);
  // Without wrapping, a long label stays on one visible row, so the rows on screen match the
  // points one to one.
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Line n of the memo is the label of point n, and OkClick relies on this when it writes back. It
  // holds as long as no label contains a line break, which would push the following labels down by
  // one.
  QStringList Lines;
  for (const auto& P : Serie.Points) Lines << QString::fromStdString(P.Label);
  Memo->setPlainText(Lines.join(QLatin1Char('\n')));
  Main->addWidget(Memo);
  auto* B = new QHBoxLayout;
  btnOk = new QPushButton(QStringLiteral("Ok"), this);
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  B->addStretch(1);
  B->addWidget(btnOk);
  B->addWidget(btnCancelar);
  Main->addLayout(B);
  // The only way the labels reach the series. Cancel rejects the dialog without touching them.
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Matches lines to points by position and never adds or removes a point. With five points and
// three lines, the last two points get empty labels; with seven lines, the last two lines are
// ignored.
void TfoDialogo_Opcoes_Labels::OkClick() {
  // split keeps empty parts, so a blank line in the middle clears that one label without shifting
  // the ones after it.
  const QStringList Lines = Memo->toPlainText().split(QLatin1Char('\n'));
  // A line the user removed gives an empty label, never a read past the memo's end.
  for (std::size_t i = 0; i < Serie.Points.size(); ++i)
    Serie.Points[i].Label = static_cast<qsizetype>(i) < Lines.size() ? Lines[static_cast<qsizetype>(i)].toStdString()
                                                                      : std::string();
  // Comes last because accepting ends exec() in the series dialog, which then runs its callback
  // and needs the new labels in place.
  accept();
}

// ---- general options -------------------------------------------------------------------------------------

TgrDialogo_OpcoesGeraisGrafico::TgrDialogo_OpcoesGeraisGrafico(TqxChartModel& AChart, std::function<void()> OnChange,
                                                               QWidget* Parent)
    : QDialog(Parent), Chart(AChart), FOnChange(std::move(OnChange)) {
  setWindowTitle(QStringLiteral("Opções Gerais"));
  auto* Main = new QVBoxLayout(this);
  Main->addWidget(new QLabel(QStringLiteral("Cabeçalho:"), this));
  memCabecalho = new QPlainTextEdit(this);
  // One title entry per line; the textChanged handler below splits the text the same way to write
  // it back.
  QStringList T;
  for (const auto& L : Chart.Title) T << QString::fromStdString(L);
  memCabecalho->setPlainText(T.join(QLatin1Char('\n')));
  memCabecalho->setMaximumHeight(70);
  Main->addWidget(memCabecalho);
  Main->addWidget(new QLabel(QStringLiteral("Rodapé:"), this));
  memRodape = new QPlainTextEdit(this);
  QStringList F;
  for (const auto& L : Chart.Foot) F << QString::fromStdString(L);
  memRodape->setPlainText(F.join(QLatin1Char('\n')));
  memRodape->setMaximumHeight(70);
  Main->addWidget(memRodape);
  auto* G3 = new QGroupBox(QStringLiteral(" 3D "), this);
  auto* L3 = new QHBoxLayout(G3);
  cb3D = new QCheckBox(QStringLiteral("Visualizar em 3D"), G3);
  cb3D->setChecked(Chart.View3D);
  se3DPercent = foChartOptionsSpin(G3, 0, 100, 1, Chart.Chart3DPercent);
  L3->addWidget(cb3D);
  L3->addWidget(new QLabel(QStringLiteral("Percentagem:"), G3));
  L3->addWidget(se3DPercent);
  Main->addWidget(G3);
  auto* Fundo = new QHBoxLayout;
  btnCorFundo = new QPushButton(QStringLiteral("Cor de Fundo"), this);
  paCorFundo = foChartOptionsPanel(this, Chart.Color);
  Fundo->addWidget(btnCorFundo);
  Fundo->addWidget(paCorFundo);
  Fundo->addStretch(1);
  Main->addLayout(Fundo);
  auto* GL = new QGroupBox(QStringLiteral(" Legenda "), this);
  auto* LL = new QGridLayout(GL);
  cbLegenda = new QCheckBox(QStringLiteral("Visualizar Legenda"), GL);
  cbLegenda->setChecked(Chart.LegendVisible);
  // Not pen styles, but the helper does what is needed: the entry's position, 0 to 5, is the
  // number kept in LegendTextStyle, and an out-of-range number is clamped for display.
  cbEstiloTexto = foChartOptionsPenStyles(GL, {"Plano", "Valores à Esquerda", "Valores à Direita", "Porcentagens à Esquerda",
                                               "Porcentagens à Direita", "Valores do Eixo X"},
                                          Chart.LegendTextStyle);
  cbEstiloLegenda =
      foChartOptionsPenStyles(GL, {"Automático", "Series", "Valores", "Últimos Valores"}, Chart.LegendStyle);
  LL->addWidget(cbLegenda, 0, 0, 1, 2);
  LL->addWidget(new QLabel(QStringLiteral("Estilo do Texto:"), GL), 1, 0);
  LL->addWidget(cbEstiloTexto, 1, 1);
  LL->addWidget(new QLabel(QStringLiteral("Estilo da Legenda:"), GL), 2, 0);
  LL->addWidget(cbEstiloLegenda, 2, 1);
  Main->addWidget(GL);
  auto* GE = new QGroupBox(QStringLiteral(" Eixos "), this);
  auto* LE = new QHBoxLayout(GE);
  cbEixos = new QCheckBox(QStringLiteral("Visualizar Eixos"), GE);
  // One box stands for four axes. It starts checked if the left or the bottom axis is visible,
  // while toggling it writes all four. With only the left axis shown, unchecking and checking it
  // again therefore ends with the top, right and bottom axes visible too.
  cbEixos->setChecked(Chart.LeftAxis.Visible || Chart.BottomAxis.Visible);
  seAngulo = new QSpinBox(GE);
  // Must come before setValue: with the default upper limit of 99, the 325 below would be cut to
  // 99.
  seAngulo->setRange(0, 360);
  seAngulo->setSingleStep(5);
  seAngulo->setValue(325);
  LE->addWidget(cbEixos);
  LE->addWidget(new QLabel(QStringLiteral("Âng. Rótulos"), GE));
  LE->addWidget(seAngulo);
  Main->addWidget(GE);
  btnOk = new QPushButton(QStringLiteral("Ok"), this);
  btnOk->setDefault(true);
  Main->addWidget(btnOk, 0, Qt::AlignRight);
  // Does here what Changed does in the series dialogs, which this class is not derived from. The
  // handlers below capture it by value because it is a local of the constructor, long gone when
  // they run.
  auto Fire = [this] {
    if (FOnChange) FOnChange();
  };
  connect(memCabecalho, &QPlainTextEdit::textChanged, this, [this, Fire] {
    // The header is rebuilt from the whole text at each edit, so the callback sees complete lines
    // and no leftovers.
    Chart.Title.clear();
    const QString Text = memCabecalho->toPlainText();
    // Splitting an empty string gives one empty entry, so without this test a cleared memo would
    // leave a header of one blank line instead of none. Blank lines between others are kept: "A",
    // an empty line and "B" give three entries.
    if (!Text.isEmpty())
      for (const QString& L : Text.split(QLatin1Char('\n'))) Chart.Title.push_back(L.toStdString());
    Fire();
  });
  connect(memRodape, &QPlainTextEdit::textChanged, this, [this, Fire] {
    Chart.Foot.clear();
    const QString Text = memRodape->toPlainText();
    // Same rule as for the header: an empty memo means no footer lines at all.
    if (!Text.isEmpty())
      for (const QString& L : Text.split(QLatin1Char('\n'))) Chart.Foot.push_back(L.toStdString());
    Fire();
  });
  connect(cb3D, &QCheckBox::toggled, this, [this, Fire](bool On) {
    Chart.View3D = On;
    Fire();
  });
  connect(se3DPercent, &QSpinBox::valueChanged, this, [this, Fire](int V) {
    Chart.Chart3DPercent = V;
    Fire();
  });
  connect(btnCorFundo, &QPushButton::clicked, this, [this, Fire] {
    // Goes through the picker shared with the series dialogs, so replacing that function affects
    // this button as well.
    const QColor C = TgrDialogo_BaseOpcoesSeries::ChooseColor(TColorToQColor(Chart.Color), this);
    if (!C.isValid()) return;
    Chart.Color = QColorToTColor(C);
    foChartOptionsPaint(paCorFundo, Chart.Color);
    Fire();
  });
  connect(cbEstiloTexto, &QComboBox::currentIndexChanged, this, [this, Fire](int V) {
    // Keeps the "no entry" index of -1 out of the model.
    if (V < 0) return;
    Chart.LegendTextStyle = V;
    Fire();
  });
  connect(cbEstiloLegenda, &QComboBox::currentIndexChanged, this, [this, Fire](int V) {
    if (V < 0) return;
    Chart.LegendStyle = V;
    Fire();
  });
  connect(cbLegenda, &QCheckBox::toggled, this, [this, Fire](bool On) {
    Chart.LegendVisible = On;
    Fire();
  });
  connect(cbEixos, &QCheckBox::toggled, this, [this, Fire](bool On) {
    Chart.LeftAxis.Visible = Chart.BottomAxis.Visible = Chart.TopAxis.Visible = Chart.RightAxis.Visible = On;
    Fire();
  });
  connect(seAngulo, &QSpinBox::valueChanged, this, [this, Fire](int V) {
    // Reaches the bottom axis only; the label angles of the other axes stay as they are.
    Chart.BottomAxis.LabelAngle = V;
    Fire();
  });
  // Ok runs the callback even if nothing was edited, and does so before accept(), while the dialog
  // is still open. Leaving the dialog another way skips this last call but keeps the edits already
  // made.
  connect(btnOk, &QPushButton::clicked, this, [this, Fire] {
    Chart.LegendVisible = cbLegenda->isChecked();
    Fire();
    accept();
  });
}

// The caller owns the dialog through the returned pointer. If Parent is given, Qt counts it as an
// owner too, so the dialog has to be destroyed before Parent, or it would be deleted twice.
std::unique_ptr<TgrDialogo_BaseOpcoesSeries> CreateSeriesOptionsDialog(TqxChartSeries& Serie,
                                                                      std::function<void()> OnChange,
                                                                      QWidget* Parent) {
  // OnChange is moved in whichever branch runs; as each branch returns, it is never used after the
  // move.
  switch (Serie.Class) {
    case TqxSeriesClass::Bar:
    case TqxSeriesClass::HorizBar:
      return std::make_unique<TgrDialogo_OpcoesSerieBarras>(Serie, std::move(OnChange), Parent);
    case TqxSeriesClass::Candle:
      return std::make_unique<TgrDialogo_OpcoesSerieVelas>(Serie, std::move(OnChange), Parent);
    case TqxSeriesClass::Pie:
      return std::make_unique<TgrDialogo_OpcoesSeriePizza>(Serie, std::move(OnChange), Parent);
    // Bubbles share the point dialog, as horizontal bars share the one for bars, and fast lines
    // and areas the one for lines.
    case TqxSeriesClass::Point:
    case TqxSeriesClass::Bubble:
      return std::make_unique<TgrDialogo_OpcoesSeriePontos>(Serie, std::move(OnChange), Parent);
    case TqxSeriesClass::Line:
    case TqxSeriesClass::FastLine:
    case TqxSeriesClass::Area:
      return std::make_unique<TgrDialogo_OpcoesSerieLinhas>(Serie, std::move(OnChange), Parent);
    // A class without a case of its own still gets the general options: title, visibility, legend,
    // colour, marks and labels. The base constructor sets no window title, so it is set here.
    default: {
      auto D = std::make_unique<TgrDialogo_BaseOpcoesSeries>(Serie, std::move(OnChange), Parent);
      D->setWindowTitle(QStringLiteral(" Opções "));
      return D;
    }
  }
}
