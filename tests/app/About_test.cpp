// The about box's scrolling credits and the window-manager message names.
#include <QPushButton>
#include <QTimer>

#include "About.h"
#include "AppTestSupport.h"
#include "MessageManager.h"
#include "qxExceptions.h"

// Checks the about box and the ids of the window-manager messages against an application context
// that each test builds with Start(). The credits are driven by hand: window events start and stop
// the scrolling, and Tick() stands in for the timer. The modal test goes through the main window's
// action, and the last one queries the message bus.
TEST_F(AppTest, AboutBoxScrollsItsCreditsWhileActive) {
  Start();
  TfoAbout About;
  EXPECT_EQ(About.windowTitle().toStdString(), " Informações Gerais");
  EXPECT_EQ(About.size(), QSize(396, 470));
  EXPECT_EQ(About.CreditsBox()->objectName().toStdString(), "PBCreditos");
  EXPECT_EQ(About.CreditsBox()->size(), QSize(377, 91));
  EXPECT_FALSE(About.TimerActive());

  QEvent Activate(QEvent::WindowActivate);
  QApplication::sendEvent(&About, &Activate);
  EXPECT_EQ(About.Offset(), 0);
  EXPECT_TRUE(About.TimerActive());
  EXPECT_EQ(About.Credits().size(), QSize(377, 570));
  // By hand: each tick adds 1, and the offset that passes 570 restarts at -20.
  for (int I = 0; I < 570; ++I) About.Tick();
  EXPECT_EQ(About.Offset(), 570);
  About.Tick();
  EXPECT_EQ(About.Offset(), -20);

  QEvent Deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&About, &Deactivate);
  EXPECT_FALSE(About.TimerActive());
  EXPECT_TRUE(About.Credits().isNull());
  // The offset was left at -20 above, so reading 0 proves a reset.
  About.Activate();   // a new activation starts over
  EXPECT_EQ(About.Offset(), 0);
}

TEST_F(AppTest, AboutActionShowsTheBoxModallyAndFecharClosesIt) {
  Start();
  bool Shown = false;
  // Queued before the trigger because the modal box holds up trigger() until it closes; the
  // callback runs inside that wait and must click the button, or the test hangs.
  QTimer::singleShot(0, [&] {
    auto* About = dynamic_cast<TfoAbout*>(QApplication::activeModalWidget());
    ASSERT_NE(About, nullptr);
    Shown = About->isVisible();
    About->CloseButton()->click();
  });
  Window().Action("actnGeral_MostrarAbout")->trigger();
  EXPECT_TRUE(Shown);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AppTest, WindowManagerNamesAreRegisteredAfterTheApplicationsOwn) {
  Start();
  TMessageManager& Bus = GetMessageManager();
  const int VarAdded = Bus.GetMessageId("qxPM_VarAdded");
  const int Create = Bus.GetMessageId("WINDOWSCREATE");
  const int Add = Bus.GetMessageId("WINMANAGER_ADD");
  const int Remove = Bus.GetMessageId("WINMANAGER_REMOVE");
  // With VarAdded at least 0, the rising chain below also proves the three later ids non-negative,
  // hence registered.
  ASSERT_GE(VarAdded, 0);
  EXPECT_LT(Bus.GetMessageId("qxPM_OBJETOS_REMOVIDOS"), VarAdded);
  EXPECT_LT(VarAdded, Create);
  EXPECT_LT(Create, Add);
  EXPECT_LT(Add, Remove);
  for (const char* Name : {"WINDOWSCREATE", "WINMANAGER_ADD", "WINMANAGER_REMOVE"}) {
    try {
      // A duplicate name must throw, so reaching the next line is the failure.
      Bus.RegisterMessage(Name);
      ADD_FAILURE() << Name;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Mensagem já registrada") << Name;
    }
  }
}
