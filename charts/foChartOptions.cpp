#include "foChartOptions.h"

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
void foChartOptionsPaint(QFrame* Panel, TColor Color) {
  Panel->setStyleSheet(QStringLiteral("background-color: %1;").arg(TColorToQColor(Color).name()));
}
}  // namespace

// ---- series base -----------------------------------------------------------------------------------------

TgrDialogo_BaseOpcoesSeries::TgrDialogo_BaseOpcoesSeries(TqxChartSeries& ASerie, std::function<void()> OnChange,
                                                         QWidget* Parent)
    : QDialog(Parent), Serie(ASerie), FOnChange(std::move(OnChange)) {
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
  FExtra = new QVBoxLayout;
  Main->addLayout(FExtra);
  btnOk = new QPushButton(QStringLiteral("Ok"), this);
  btnOk->setDefault(true);
  Main->addWidget(btnOk, 0, Qt::AlignRight);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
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
  connect(btnCor, &QPushButton::clicked, this, [this] {
    const QColor C = QColorDialog::getColor(TColorToQColor(Serie.Color), this);
    if (C.isValid()) SetColor(QColorToTColor(C));
  });
  connect(btnTitulos, &QPushButton::clicked, this, [this] {
    TfoDialogo_Opcoes_Labels L(Serie, this);
    if (L.exec() == QDialog::Accepted) Changed();
  });
}

void TgrDialogo_BaseOpcoesSeries::SetColor(TColor Color) {
  Serie.Color = Color;
  foChartOptionsPaint(paCor, Color);
  Changed();
}

void TgrDialogo_BaseOpcoesSeries::Changed() {
  if (FOnChange) FOnChange();
}

// ---- bars, points, lines ---------------------------------------------------------------------------------

TgrDialogo_OpcoesSerieBarras::TgrDialogo_OpcoesSerieBarras(TqxChartSeries& S, std::function<void()> OnChange,
                                                           QWidget* Parent)
    : TgrDialogo_BaseOpcoesSeries(S, std::move(OnChange), Parent) {
  setWindowTitle(QStringLiteral(" Barras"));
  auto MakeGroup = [this](const QString& Caption, std::initializer_list<const char*> Items, const char* Prefix,
                          int Current, QButtonGroup*& Group) {
    auto* GB = new QGroupBox(Caption, this);
    auto* L = new QVBoxLayout(GB);
    Group = new QButtonGroup(this);
    int Id = 0;
    for (const char* T : Items) {
      auto* R = new QRadioButton(QString::fromUtf8(T), GB);
      R->setObjectName(QString::fromLatin1(Prefix) + QString::number(Id));
      Group->addButton(R, Id);
      R->setChecked(Id == Current);
      L->addWidget(R);
      ++Id;
    }
    FExtra->addWidget(GB);
  };
  MakeGroup(QStringLiteral(" Distribuição das Barras "), {"Normal", "Lado a Lado", "Empilhado", "Empilhado em 100 %"},
            "r", Serie.MultiBar, rgDistribuicao);
  MakeGroup(QStringLiteral(" Estilo das Barras "),
            {"Retângulo", "Pirâmide", "Pirâmide Inversa", "Cilindro", "Elipse", "Seta", "Gradiente"}, "e",
            Serie.BarStyle, rgEstilo);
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
  seLargura->setRange(1, 100);
  seLargura->setValue(Serie.PointerHorizSize);
  seAltura = new QSpinBox(GB);
  seAltura->setRange(1, 100);
  seAltura->setValue(Serie.PointerVertSize);
  cbFormato = new QComboBox(GB);
  for (const char* T : {"Quadrado", "Círculo", "Triângulo para Cima", "Triângulo para Baixo", "Cruz", "X", "Asterísco",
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
  G->addWidget(new QLabel(QStringLiteral("Espessura:"), GB));
  G->addWidget(seEspessura);
  FExtra->addWidget(GB);
  connect(seEspessura, &QSpinBox::valueChanged, this, [this](int V) {
    Serie.PenWidth = V;
    Changed();
  });
}

// ---- point labels ------------------------------------------------------------------------------------------

TfoDialogo_Opcoes_Labels::TfoDialogo_Opcoes_Labels(TqxChartSeries& ASerie, QWidget* Parent)
    : QDialog(Parent), Serie(ASerie) {
  setWindowTitle(QStringLiteral(" Títulos"));
  auto* Main = new QVBoxLayout(this);
  Memo = new QPlainTextEdit(this);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfoDialogo_Opcoes_Labels::OkClick() {
  const QStringList Lines = Memo->toPlainText().split(QLatin1Char('\n'));
  // A line the user removed gives an empty label, never a read past the memo's end.
  for (std::size_t i = 0; i < Serie.Points.size(); ++i)
    Serie.Points[i].Label = static_cast<qsizetype>(i) < Lines.size() ? Lines[static_cast<qsizetype>(i)].toStdString()
                                                                      : std::string();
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
  QStringList T;
  for (const auto& L : Chart.Title) T << QString::fromStdString(L);
  memCabecalho->setPlainText(T.join(QLatin1Char('\n')));
  memCabecalho->setMaximumHeight(70);
  Main->addWidget(memCabecalho);
  auto* G3 = new QGroupBox(QStringLiteral(" 3D "), this);
  auto* L3 = new QHBoxLayout(G3);
  cb3D = new QCheckBox(QStringLiteral("Visualizar em 3D"), G3);
  cb3D->setChecked(Chart.View3D);
  L3->addWidget(cb3D);
  Main->addWidget(G3);
  auto* GL = new QGroupBox(QStringLiteral(" Legenda "), this);
  auto* LL = new QHBoxLayout(GL);
  cbLegenda = new QCheckBox(QStringLiteral("Visualizar Legenda"), GL);
  cbLegenda->setChecked(Chart.LegendVisible);
  LL->addWidget(cbLegenda);
  Main->addWidget(GL);
  auto* GE = new QGroupBox(QStringLiteral(" Eixos "), this);
  auto* LE = new QHBoxLayout(GE);
  cbEixos = new QCheckBox(QStringLiteral("Visualizar Eixos"), GE);
  cbEixos->setChecked(Chart.LeftAxis.Visible || Chart.BottomAxis.Visible);
  seAngulo = new QSpinBox(GE);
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
  auto Fire = [this] {
    if (FOnChange) FOnChange();
  };
  connect(memCabecalho, &QPlainTextEdit::textChanged, this, [this, Fire] {
    Chart.Title.clear();
    const QString Text = memCabecalho->toPlainText();
    if (!Text.isEmpty())
      for (const QString& L : Text.split(QLatin1Char('\n'))) Chart.Title.push_back(L.toStdString());
    Fire();
  });
  connect(cb3D, &QCheckBox::toggled, this, [this, Fire](bool On) {
    Chart.View3D = On;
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
    Chart.BottomAxis.LabelAngle = V;
    Fire();
  });
  connect(btnOk, &QPushButton::clicked, this, [this, Fire] {
    Chart.LegendVisible = cbLegenda->isChecked();
    Fire();
    accept();
  });
}

std::unique_ptr<TgrDialogo_BaseOpcoesSeries> CreateSeriesOptionsDialog(TqxChartSeries& Serie,
                                                                      std::function<void()> OnChange,
                                                                      QWidget* Parent) {
  switch (Serie.Class) {
    case TqxSeriesClass::Bar:
    case TqxSeriesClass::HorizBar:
      return std::make_unique<TgrDialogo_OpcoesSerieBarras>(Serie, std::move(OnChange), Parent);
    case TqxSeriesClass::Point:
    case TqxSeriesClass::Bubble:
      return std::make_unique<TgrDialogo_OpcoesSeriePontos>(Serie, std::move(OnChange), Parent);
    case TqxSeriesClass::Line:
    case TqxSeriesClass::FastLine:
    case TqxSeriesClass::Area:
      return std::make_unique<TgrDialogo_OpcoesSerieLinhas>(Serie, std::move(OnChange), Parent);
    default: {
      auto D = std::make_unique<TgrDialogo_BaseOpcoesSeries>(Serie, std::move(OnChange), Parent);
      D->setWindowTitle(QStringLiteral(" Opções "));
      return D;
    }
  }
}
