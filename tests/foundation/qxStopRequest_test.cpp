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

// The check knows it answers a question; while questions are skipped it is never asked.
TEST(qxStopRequest, AQuestionIsKnownWhileItIsAskedAndSkippedQuestionsAskNothing) {
  int Asked = 0;
  bool Inside = false;
  TqxStopCheckScope Scope([&] {
    ++Asked;
    Inside = StopQuestionUnderWay();
    return true;
  });
  EXPECT_FALSE(StopQuestionUnderWay());
  EXPECT_THROW(CheckStopRequest(), EStopRequested);
  EXPECT_TRUE(Inside);
  EXPECT_FALSE(StopQuestionUnderWay());  // over, though it ended in a stop
  {
    TqxStopQuestionsSkipped Skipped;
    EXPECT_NO_THROW(CheckStopRequest());
    {
      TqxStopQuestionsSkipped Again;
    }
    EXPECT_NO_THROW(CheckStopRequest());  // the outer one still skips
  }
  EXPECT_EQ(Asked, 1);
  EXPECT_THROW(CheckStopRequest(), EStopRequested);
  EXPECT_EQ(Asked, 2);
}
