/*
 * Checks that notices reach the default recorder until a TqxNotifierScope installs another
 * notifier, and that leaving the scope restores the default.
 */
#include <gtest/gtest.h>

#include "qxNotifier.h"

TEST(qxNotifier, DefaultRecordsAndAnInstalledOneTakesOver) {
  // The default recorder is shared, so notices left by earlier tests would spoil the exact
  // comparison.
  DefaultNotifier().Clear();
  GetNotifier().info("Cálculo concluído");
  GetNotifier().error("Matriz singular");
  EXPECT_EQ(DefaultNotifier().Notices(),
            (std::vector<TqxNotice>{{TqxNoticeKind::Info, "Cálculo concluído"}, {TqxNoticeKind::Error, "Matriz singular"}}));

  TqxRecordingNotifier Mine;
  {
    TqxNotifierScope Scope(Mine);
    GetNotifier().warning("Atenção");
  }
  EXPECT_EQ(Mine.Notices(), (std::vector<TqxNotice>{{TqxNoticeKind::Warning, "Atenção"}}));
  EXPECT_EQ(DefaultNotifier().Notices().size(), 2u);   // untouched while Mine was installed
  EXPECT_EQ(&GetNotifier(), &DefaultNotifier());       // the scope put the default back
  DefaultNotifier().Clear();
}
