/*
 * Lets the user enter one function of x with its lower limit, upper limit and increment, and
 * stores it in the list that Functions points to. The operator buttons and the list of predefined
 * functions only append text to the expression. OkClick checks the four fields and then adds an
 * entry or, with EditIndex at 0 or above, changes that one. Functions must be set before exec,
 * which throws otherwise.
 */
#include "foGeral_EditorDeExpressoesAritmeticas.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "kpEdit.h"
#include "qxAvaliator.h"
#include "qxExceptions.h"
#include "qxGuard.h"
#include "qxNotifier.h"

TfoGeral_EditorDeExpressoesAritmeticas::TfoGeral_EditorDeExpressoesAritmeticas(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral(" Construir Função"));
  auto* Main = new QHBoxLayout(this);
  auto* Left = new QGridLayout;
  auto AddRow = [&](int Row, const QString& Caption, QLineEdit* Edit, const QString& Hint) {
    auto* L = new QLabel(Caption, this);
    L->setBuddy(Edit);
    Edit->setToolTip(Hint);
    Left->addWidget(L, Row, 0);
    Left->addWidget(Edit, Row, 1);
  };
  edFuncao = new QLineEdit(this);
  edFuncao->setObjectName(QStringLiteral("edFuncao"));
  AddRow(0, QStringLiteral("&Função:"), edFuncao, QStringLiteral("Ex.: 2*x"));
  edLimInf = new TkpEdit(this);
  edLimSup = new TkpEdit(this);
  edIncremento = new TkpEdit(this);
  for (TkpEdit* E : {edLimInf, edLimSup, edIncremento}) E->DataType = dtFloat;
  AddRow(1, QStringLiteral("Limite &Inferior:"), edLimInf, QStringLiteral("Menor valor para x"));
  AddRow(2, QStringLiteral("Limite &Superior:"), edLimSup, QStringLiteral("Maior valor para x"));
  AddRow(3, QStringLiteral("I&ncremento:"), edIncremento, QString());

  auto* Ops = new QGroupBox(QStringLiteral(" &Operadores: "), this);
  auto* OpsLayout = new QHBoxLayout(Ops);
  const struct {
    const char* Caption;
    const char* Hint;
  } Operators[] = {{"/", "Divisão"}, {"+", "Soma"}, {"**", "Potenciação"}, {"-", "Subtração"}, {"*", "Multiplicação"}};
  for (const auto& Op : Operators) {
    auto* B = new QPushButton(QString::fromUtf8(Op.Caption), Ops);
    B->setFlat(true);
    B->setToolTip(QString::fromUtf8(Op.Hint));
    B->setAutoDefault(false);
    OpsLayout->addWidget(B);
    // The caption doubles as the text put into the expression, so changing a caption in the table
    // also changes what gets written.
    connect(B, &QPushButton::clicked, this, [this, B] { AppendToExpression(B->text()); });
  }
  Left->addWidget(Ops, 4, 0, 1, 2);
  Main->addLayout(Left, 1);

  auto* Right = new QVBoxLayout;
  auto* lbl = new QLabel(QStringLiteral("F&unções Pré-definidas:"), this);
  lbFuncoes = new QListWidget(this);
  lbFuncoes->setObjectName(QStringLiteral("lbFuncoes"));
  lbl->setBuddy(lbFuncoes);
  lbFuncoes->setToolTip(QStringLiteral("Duplo clique para incluir função"));
  lbFuncoes->setFlow(QListView::TopToBottom);
  lbFuncoes->setWrapping(true);   // two columns
  // Entries are inserted as written, brackets included, so after a double click the user still has
  // to fill in the argument. sortItems below orders them, so a new name can go anywhere.
  for (const char* F : {"ABS( )", "ABSNORM", "ANG( )", "APROXIMA( )", "ARCCOS( )", "ARCSEN( )", "ARCTAN( )",
                        "COS( )", "COSH( )", "EXP( )", "FRAC( )", "INT( )", "INV( )", "LGAMA( )", "LN( )",
                        "LOG( )", "MAIORINT( )", "MENORINT( )", "RAIZ( )", "SEN( )", "SENH( )", "TAN( )",
                        "TANH( )", "TRIGAMA()"})
    lbFuncoes->addItem(QString::fromUtf8(F));
  lbFuncoes->sortItems();
  connect(lbFuncoes, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
    if (Item != nullptr) AppendToExpression(Item->text());
  });
  Right->addWidget(lbl);
  Right->addWidget(lbFuncoes, 1);
  auto* Buttons = new QHBoxLayout;
  btnOk = new QPushButton(QStringLiteral("&Ok"), this);
  btnOk->setDefault(true);
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnAjuda = new QPushButton(QStringLiteral("A&juda"), this);
  btnAjuda->setAutoDefault(false);
  Buttons->addWidget(btnOk);
  Buttons->addWidget(btnCancelar);
  Buttons->addWidget(btnAjuda);
  Right->addLayout(Buttons);
  Main->addLayout(Right, 1);
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Refuses to open without a list, because the entry would have nowhere to go.
int TfoGeral_EditorDeExpressoesAritmeticas::exec() {
  if (Functions == nullptr) throw Exception(qxMsgListaNaoAssociada);
  return QDialog::exec();
}

// Adds at the end, wherever the cursor is, with a space in front: 2* followed by COS( ) gives 2*
// COS( ).
void TfoGeral_EditorDeExpressoesAritmeticas::AppendToExpression(const QString& Text) {
  edFuncao->setText(edFuncao->text() + QLatin1Char(' ') + Text);
}

// Returns true only when the entry was stored and the dialog accepted. Each failure leaves the
// dialog open with its fields untouched. The null test repeats that of exec, as the button also
// works when the dialog is opened by show.
bool TfoGeral_EditorDeExpressoesAritmeticas::OkClick() {
  if (Functions == nullptr) {
    GetNotifier().error(qxMsgListaNaoAssociada);
    return false;
  }
  if (edFuncao->text().isEmpty() || edLimInf->text().isEmpty() || edLimSup->text().isEmpty() ||
      edIncremento->text().isEmpty()) {
    GetNotifier().error(qxMsgCamposEmBranco);
    return false;
  }
  const double Lower = edLimInf->GetAsFloat();
  const double Upper = edLimSup->GetAsFloat();
  const double Step = edIncremento->GetAsFloat();
  // A step not above 0 would never reach the upper limit when the chart is drawn.
  if (!(Step > 0)) {
    // Written as !(Step > 0), the test also stops a NaN, which Step <= 0 would let through.
    GetNotifier().error(qxMsgIncrementoPositivo);
    edIncremento->setFocus();
    return false;
  }
  const std::string Expression = edFuncao->text().toStdString();
  // The entry is written before accept, so if the guarded call fails the user can correct the
  // expression and press Ok again.
  if (!RunGuarded([&] {
        if (EditIndex < 0)
          Functions->Add(Expression, Lower, Upper, Step);
        else
          Functions->Change(EditIndex, Expression, Lower, Upper, Step);
      }))
    return false;
  accept();
  return true;
}
