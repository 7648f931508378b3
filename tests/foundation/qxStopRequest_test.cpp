#include <gtest/gtest.h>

#include "qxStopRequest.h"

TEST(qxStopRequest, OnlyAnInstalledCheckThatAsksStops) {
  EXPECT_NO_THROW(CheckStopRequest());  // nothing installed: nothing stops
  int Asked = 0;
  {
    TqxStopCheckScope Scope([&Asked] { return ++Asked >= 2; });
    EXPECT_NO_THROW(CheckStopRequest());
    try {
      CheckStopRequest();
      ADD_FAILURE() << "the second question asks for a stop";
    } catch (const EStopRequested& E) {
      EXPECT_STREQ(E.what(), "Execução do script interrompida pelo usuário");
    }
    {
      // An inner scope replaces the check for its time only.
      TqxStopCheckScope Inner([] { return false; });
      EXPECT_NO_THROW(CheckStopRequest());
    }
    EXPECT_THROW(CheckStopRequest(), EStopRequested);  // the outer check again
    EXPECT_EQ(Asked, 3);
  }
  EXPECT_NO_THROW(CheckStopRequest());
}
