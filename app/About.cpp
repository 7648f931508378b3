/*
 * Shows a frameless dialog with a scrolling credits box above a fixed logo frame. When the window
 * becomes active, the credit lines are drawn once into a pixmap and a timer starts; each tick
 * moves an offset, and the box paints the pixmap shifted by it. Losing activation drops both timer
 * and pixmap, so the next activation starts the scroll afresh. A separate function registers the
 * window manager's message names.
 */
#include "About.h"

#include <string>
#include <vector>

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "MessageManager.h"
#include "qxApplication.h"
#include "qxQtText.h"

namespace {

// The credit groups: heading and names (the names are the project's own placeholders).
struct TCreditGroup {
  const char* Heading;
  std::vector<const char*> Names;
};
const TCreditGroup CreditGroups[] = {
    {"Autoria", {"Equipe Quantix de Desenvolvimento", "Equipe Quantix de Estatística"}},
    {"Colaboradores", {"Revisores de Métodos", "Revisores de Texto", "Usuários de Teste", "Equipe de Documentação"}},
    {"Bolsistas", {"Bolsistas de Programação", "Bolsistas de Documentação", "Bolsistas de Testes"}},
    {"Coordenação Geral", {"Coordenação do Projeto Quantix"}},
};
const char* const ClosingNotice = "Uso livre no ensino";

QFont Font(const char* Family, int Points, bool Bold = true) {
  QFont F(U(Family), Points);
  F.setBold(Bold);
  return F;
}

// The paint box "PBCreditos": shows the credits picture at -Offset.
class TPaintBox : public QWidget {
public:
  explicit TPaintBox(const TfoAbout& Owner, QWidget* Parent) : QWidget(Parent), FOwner(Owner) {}

protected:
  // The black fill covers what the pixmap leaves free: the top rows while the offset is negative,
  // the bottom once the picture runs out, and the whole box while no picture exists.
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    P.fillRect(rect(), Qt::black);
    if (!FOwner.Credits().isNull()) P.drawPixmap(0, -FOwner.Offset(), FOwner.Credits());
  }

private:
  const TfoAbout& FOwner;
};

}  // namespace

TFrame_Splash::TFrame_Splash(QWidget* Parent) : QFrame(Parent) {
  setObjectName(QStringLiteral("Frame_Splash"));
  setFixedSize(383, 315);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Without this the black Window colour of the palette would not be painted behind the labels.
  setAutoFillBackground(true);
  QPalette Pal = palette();
  Pal.setColor(QPalette::Window, Qt::black);
  Pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(Pal);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 8);
  auto* Logo = new QLabel;
  Logo->setObjectName(QStringLiteral("Logo"));
  Logo->setAlignment(Qt::AlignCenter);
  Logo->setPixmap(QPixmap(QStringLiteral(":/about/QuantixLogo.jpg")));
  Layout->addWidget(Logo, 1, Qt::AlignTop | Qt::AlignHCenter);
  for (const char* Text : {"Projeto Quantix", "Ensino e Análise Estatística"}) {
    auto* Label = new QLabel(U(Text));
    Label->setAlignment(Qt::AlignCenter);
    Label->setFont(Font("Arial", 10));
    Layout->addWidget(Label);
  }
}

TfoAbout::TfoAbout(QWidget* Parent) : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("foAbout"));
  setWindowTitle(U(" Informações Gerais"));
  setFixedSize(396, 470);
  setAutoFillBackground(true);
  QPalette Pal = palette();
  Pal.setColor(QPalette::Window, Qt::black);
  setPalette(Pal);
  QFont Bold = font();
  Bold.setBold(true);
  setFont(Bold);

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(7, 6, 6, 6);
  Layout->setSpacing(4);
  auto* Panel = new QFrame;
  Panel->setFixedSize(381, 95);
  Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  FBox = new TPaintBox(*this, Panel);
  FBox->setObjectName(QStringLiteral("PBCreditos"));
  // Leaves 2 pixels on each side for the sunken frame: 2 + 377 + 2 = 381 and 2 + 91 + 2 = 95.
  FBox->setGeometry(2, 2, 377, 91);
  Layout->addWidget(Panel, 0, Qt::AlignHCenter);
  Layout->addWidget(new TFrame_Splash, 0, Qt::AlignHCenter);
  FFechar = new QPushButton(U("&Fechar"));
  FFechar->setObjectName(QStringLiteral("btFechar"));
  FFechar->setDefault(true);
  connect(FFechar, &QPushButton::clicked, this, &QDialog::accept);
  Layout->addWidget(FFechar, 0, Qt::AlignHCenter);
  // Relies on the fixed size set above: rect() is local, so its centre is the distance from the
  // corner to the middle of the dialog.
  if (const QScreen* Screen = screen()) move(Screen->availableGeometry().center() - rect().center());
}

bool TfoAbout::event(QEvent* Event) {
  if (Event->type() == QEvent::WindowActivate) Activate();
  if (Event->type() == QEvent::WindowDeactivate) Deactivate();
  return QDialog::event(Event);
}

bool TfoAbout::TimerActive() const { return FTimer != nullptr && FTimer->isActive(); }

// Clearing first keeps a repeated activation from leaving a second timer running. The picture is
// drawn before the timer starts, so the first tick already has something to show.
void TfoAbout::Activate() {
  Deactivate();
  FOffset = 0;
  DrawCredits();
  FTimer = new QTimer(this);
  FTimer->setInterval(50);
  connect(FTimer, &QTimer::timeout, this, [this] { Tick(); });
  FTimer->start();
}

// Also works when nothing is running, since deleting a null timer does nothing. The null pixmap
// left here is what the paint box tests for.
void TfoAbout::Deactivate() {
  delete FTimer;
  FTimer = nullptr;
  FCredits = QPixmap();
}

// update() only queues the repaint, so the box is painted with the offset already advanced. At 50
// ms a tick the text climbs about 20 pixels a second; past the picture's end the offset restarts
// at -20, which puts 20 black rows above the picture.
void TfoAbout::Tick() {
  FBox->update();
  ++FOffset;
  if (FOffset > CreditsHeight) FOffset = -20;
}

namespace {
// One line of the credits: text, font, colour and the step to the next line.
struct TCreditLine {
  QString Text;
  QFont Font;
  QColor Color;
  int Step;
};

// Builds the lines in drawing order. A name is followed by a step of 22, the last of its group by
// 30, which sets the next heading apart. Without an application module the version reads 1.0.
std::vector<TCreditLine> CreditLines() {
  const QColor Silver(192, 192, 192);
  const TqxApplication* App = ApplicationModule();
  std::vector<TCreditLine> Lines = {
      {U("Quantix"), Font("Arial", 18), Qt::white, 28},
      {U("Sistema de Análise Estatística"), Font("Arial", 12, false), Qt::white, 20},
      {U("Versão ") + QString::fromStdString(App != nullptr ? App->Version : "1.0"), Font("System", 10), Silver, 30},
  };
  for (const TCreditGroup& Group : CreditGroups) {
    Lines.push_back({U(Group.Heading), Font("Arial", 14), Qt::white, 30});
    for (std::size_t K = 0; K < Group.Names.size(); ++K)
      Lines.push_back({U(Group.Names[K]), Font("System", 10), Silver, K + 1 < Group.Names.size() ? 22 : 30});
  }
  Lines.push_back({QString(65, QLatin1Char(' ')) + U(ClosingNotice), Font("Arial", 8, false), Qt::red, 0});
  return Lines;
}
}  // namespace

QStringList TfoAbout::CreditTexts() {
  QStringList Texts;
  for (const TCreditLine& L : CreditLines()) Texts << L.Text.trimmed();
  return Texts;
}

void TfoAbout::DrawCredits() {
  FCredits = QPixmap(FBox->width(), CreditsHeight);
  FCredits.fill(Qt::black);
  QPainter P(&FCredits);
  // Starts 6 rows above the lower edge of the 91-pixel box, so the text rises into view. The steps
  // then give 85 + 28 + 20 + 30 = 163 for the first heading and 535 for the closing notice;
  // CreditsHeight must stay well above that, and grow with added names, or the last lines are cut
  // off.
  int Y = 85;
  for (TCreditLine& L : CreditLines()) {
    // Where the font in use is wider than the designed one, the line is made to fit.
    while (L.Font.pointSize() > 6 && QFontMetrics(L.Font).horizontalAdvance(L.Text.trimmed()) > FCredits.width() - 8)
      L.Font.setPointSize(L.Font.pointSize() - 1);
    // Only the font shrinks, down to 6 points at the least; the step is unchanged, so the lines
    // below keep their places.
    P.setFont(L.Font);
    P.setPen(L.Color);
    P.drawText(QRect(0, Y, FCredits.width(), CreditsHeight - Y), Qt::AlignHCenter | Qt::AlignTop, L.Text);
    Y += L.Step;
  }
}

void ShowAbout() {
  TfoAbout About;
  About.exec();
}

void RegisterWindowManagerMessages() {
  for (const char* Name : {"WINDOWSCREATE", "WINMANAGER_ADD", "WINMANAGER_REMOVE"})
    GetMessageManager().RegisterOrGetMessageId(Name);
}
