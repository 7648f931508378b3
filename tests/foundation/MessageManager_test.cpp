/*
 * These tests check a manager that gives each message name an integer id and passes broadcasts to
 * the listeners subscribed to that id. Most build their own manager, so ids start at 0 in each.
 * Listeners write their names into a log shared by the test, and that log is compared with the
 * number Broadcast returns, showing who was called, in what order and who was counted. Actions run
 * inside a delivery, which lets a test change subscriptions, destroy listeners or broadcast again
 * while the manager is still going through its list.
 */
#include "MessageManager.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "qxExceptions.h"

namespace {

// A listener that logs its name on every message and then runs an optional action.
class TLogListener : public IMessageListener {
public:
  // The log is held by reference, so the vector must outlive every delivery to this listener.
  TLogListener(std::string Name, std::vector<std::string>& Log, bool Answer = true)
      : FName(std::move(Name)), FLog(Log), FAnswer(Answer) {}
  std::function<void(TadvMessage&)> Action;
  bool ReceiveMessage(TadvMessage& Msg) override {
    // Logged before the action runs, so a listener whose action throws still shows up as called.
    FLog.push_back(FName);
    // Calling an empty std::function would throw std::bad_function_call, so a listener without an
    // action skips it.
    if (Action) Action(Msg);
    return FAnswer;
  }

private:
  std::string FName;
  std::vector<std::string>& FLog;
  bool FAnswer;
};

using Log = std::vector<std::string>;

TEST(MessageManager, NamesAreRegisteredOnceWithoutRegardToCase) {
  // The process-wide manager: its names live for the whole program.
  TMessageManager& M = GetMessageManager();
  // The name must be one that nothing else in the process registers, since a second registration
  // throws.
  const int Id = M.RegisterMessage("qxm_VectorChange_test");
  EXPECT_EQ(M.GetMessageId("QXM_VECTORCHANGE_TEST"), Id);
  try {
    M.RegisterMessage("QXM_VECTORCHANGE_TEST");
    ADD_FAILURE() << "second registration accepted";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Mensagem já registrada");
  }
  EXPECT_EQ(&GetMessageManager(), &M);
}

TEST(MessageManager, IdsFollowRegistrationAndFoldLatin1Letters) {
  TMessageManager M;
  EXPECT_EQ(M.GetMessageId("qxm_VectorChange"), -1);  // nothing registered yet
  EXPECT_EQ(M.RegisterMessage("qxm_VectorChange"), 0);
  EXPECT_EQ(M.RegisterMessage("QXM_NOME_MUDOU"), 1);
  EXPECT_EQ(M.GetMessageId("qxm_nome_mudou"), 1);
  EXPECT_EQ(M.GetMessageId("nope"), -1);
  // À–Þ fold onto à–þ ...
  EXPECT_EQ(M.RegisterMessage("Ação"), 2);
  // Ç and Ã lie outside ASCII, so folding only A to Z would leave this name unfound.
  EXPECT_EQ(M.GetMessageId("AÇÃO"), 2);
  EXPECT_THROW(M.RegisterMessage("AÇÃO"), Exception);
  // ... but × and ÷ are not a case pair.
  EXPECT_EQ(M.RegisterMessage("a×b"), 3);
  // × (U+00D7) and ÷ (U+00F7) are 32 apart, just like a Latin-1 case pair. Folding by that
  // distance alone would make this a repeated name and throw.
  EXPECT_EQ(M.RegisterMessage("a÷b"), 4);
}

TEST(MessageManager, RegisterOrGetGivesTheOneIdOfAName) {
  TMessageManager M;
  EXPECT_EQ(M.RegisterMessage("QXM_NOME_MUDOU"), 0);
  EXPECT_EQ(M.RegisterOrGetMessageId("qxm_nome_mudou"), 0);   // registered by another: its id
  // The lookup above used up no id, so the second distinct name gets 1.
  EXPECT_EQ(M.RegisterOrGetMessageId("qxm_MatrixChange"), 1);  // new: registered now
  EXPECT_EQ(M.RegisterOrGetMessageId("QXM_MATRIXCHANGE"), 1);
  EXPECT_EQ(M.MessageCount(), 2);
  EXPECT_THROW(M.RegisterMessage("qxm_matrixchange"), Exception);
}

TEST(MessageManager, UnregisteredIdsAreRangeErrorsAndCallNoOne) {
  TMessageManager M;
  const int Id = M.RegisterMessage("m");
  Log L;
  TLogListener A("a", L);
  M.Subscribe(Id, A);
  // The -1 given for an unknown name goes straight into Broadcast, which must refuse it.
  EXPECT_THROW(M.Broadcast(M.GetMessageId("nope")), ERangeError);
  EXPECT_THROW(M.Broadcast(Id + 1), ERangeError);
  EXPECT_THROW(M.Subscribe(-1, A), ERangeError);
  EXPECT_TRUE(L.empty());
  // A registered id without listeners is no error: the count is simply 0.
  EXPECT_EQ(M.Broadcast(M.RegisterMessage("nobody listens")), 0);
}

TEST(MessageManager, SubscribingTwiceKeepsOneSubscription) {
  TMessageManager M;
  const int Id1 = M.RegisterMessage("one"), Id2 = M.RegisterMessage("two");
  Log L;
  TLogListener A("a", L), B("b", L);
  M.Subscribe(Id1, A);
  M.Subscribe(Id1, A);
  M.Subscribe(Id2, B);
  EXPECT_EQ(M.ListenerCount(Id1), 1);
  EXPECT_EQ(M.Broadcast(Id1), 1);
  // Unsubscribe returns how many ids still have listeners, not how many listeners this id has
  // left.
  EXPECT_EQ(M.Unsubscribe(Id1, A), 1);  // only "two" has listeners now
  EXPECT_EQ(M.ListenerCount(Id1), 0);
  EXPECT_EQ(M.Unsubscribe(Id1, A), 1);  // absent: nothing happens
  EXPECT_EQ(M.Broadcast(Id1), 0);
  EXPECT_EQ(L, (Log{"a"}));
}

TEST(MessageManager, AThrowingListenerIsNotCountedAndTheOthersStillHear) {
  TMessageManager M;
  const int Id = M.RegisterMessage("m");
  Log L;
  TLogListener A("a", L), B("b", L), C("c", L);
  B.Action = [](TadvMessage&) { throw Exception("falha"); };
  M.Subscribe(Id, A);
  M.Subscribe(Id, B);
  M.Subscribe(Id, C);
  // The exception stays inside Broadcast: "a" and "c" are counted, "b" is only logged.
  EXPECT_EQ(M.Broadcast(Id), 2);
  EXPECT_EQ(L, (Log{"a", "b", "c"}));
}

TEST(MessageManager, ParametersArriveAsSentAndStringsAreCopied) {
  TMessageManager M;
  const int Id = M.RegisterMessage("QXM_NOME_MUDOU");
  Log L;
  TLogListener A("a", L);
  std::vector<std::intptr_t> Seen;
  std::string Old, New;
  A.Action = [&](TadvMessage& Msg) {
    Seen = Msg.Params();
    // The first broadcast below carries no parameters, so the strings are read only when both are
    // present.
    if (Msg.ParamCount() == 2) {
      Old = Msg.GetStringParam(0);
      New = Msg.GetStringParam(1);
      EXPECT_THROW(Msg.GetParam(2), ERangeError);
      EXPECT_THROW(Msg.GetStringParam(-1), ERangeError);
    }
  };
  M.Subscribe(Id, A);

  EXPECT_EQ(M.Broadcast(Id), 1);
  EXPECT_TRUE(Seen.empty());

  std::string OldName = "Média", NewName = "Peso";
  // The parameters carry the addresses of the strings, so both variables must live until Broadcast
  // returns.
  M.Broadcast(Id, {MessageParam(&OldName), MessageParam(&NewName)});
  OldName.clear();  // the receiver's copy does not follow the sender's variable
  EXPECT_EQ(Old, "Média");
  EXPECT_EQ(New, "Peso");

  int Object = 42;
  A.Action = [&](TadvMessage& Msg) { EXPECT_EQ(Msg.GetObjectParam<int>(0), &Object); };
  EXPECT_EQ(M.Broadcast(Id, {MessageParam(&Object)}), 1);
}

TEST(MessageManager, ListenersRemovedOrDestroyedMidBroadcastAreNotCalled) {
  TMessageManager M;
  const int Id = M.RegisterMessage("m");
  Log L;
  TLogListener A("a", L), C("c", L);
  // Held by pointer so that A's action can destroy it in the middle of a broadcast.
  auto B = std::make_unique<TLogListener>("b", L);
  // A leaves and destroys B; B must not be called, C still is.
  A.Action = [&](TadvMessage&) {
    M.Unsubscribe(Id, A);
    B.reset();
  };
  M.Subscribe(Id, A);
  M.Subscribe(Id, *B);
  M.Subscribe(Id, C);
  // A counts although it unsubscribed during its own call; with C that makes 2.
  EXPECT_EQ(M.Broadcast(Id), 2);
  EXPECT_EQ(L, (Log{"a", "c"}));
  EXPECT_EQ(M.ListenerCount(Id), 1);

  L.clear();
  EXPECT_EQ(M.Broadcast(Id), 1);
  EXPECT_EQ(L, (Log{"c"}));
}

TEST(MessageManager, ListenersSubscribedMidBroadcastWaitForTheNextOne) {
  TMessageManager M;
  const int Id = M.RegisterMessage("m");
  Log L;
  TLogListener A("a", L), B("b", L);
  A.Action = [&](TadvMessage&) { M.Subscribe(Id, B); };
  M.Subscribe(Id, A);
  EXPECT_EQ(M.Broadcast(Id), 1);
  // A's action subscribes B again here, but the repeat adds nothing: A and B make 2.
  EXPECT_EQ(M.Broadcast(Id), 2);
  EXPECT_EQ(L, (Log{"a", "a", "b"}));
}

TEST(MessageManager, NestedBroadcastsKeepTheOuterWalkValid) {
  TMessageManager M;
  const int Outer = M.RegisterMessage("outer"), Inner = M.RegisterMessage("inner");
  Log L;
  TLogListener A("a", L), B("b", L), C("c", L), I("i", L);
  // A's answer broadcasts Inner, whose listener removes B from Outer and leaves Inner empty.
  A.Action = [&](TadvMessage&) { EXPECT_EQ(M.Broadcast(Inner), 1); };
  I.Action = [&](TadvMessage&) {
    // The outer broadcast is still inside A's call at this point, with B next in its list.
    M.Unsubscribe(Outer, B);
    EXPECT_EQ(M.Unsubscribe(Inner, I), 1);  // only Outer still has listeners
  };
  M.Subscribe(Outer, A);
  M.Subscribe(Outer, B);
  M.Subscribe(Outer, C);
  M.Subscribe(Inner, I);
  // A and C are counted; "i" was counted by the inner broadcast, which returned 1 even though its
  // list became empty.
  EXPECT_EQ(M.Broadcast(Outer), 2);
  EXPECT_EQ(L, (Log{"a", "i", "c"}));
  EXPECT_EQ(M.ListenerCount(Outer), 2);
  EXPECT_EQ(M.ListenerCount(Inner), 0);
}

TEST(MessageManager, ADestroyedListenerLeavesEveryId) {
  TMessageManager M;
  const int Id1 = M.RegisterMessage("one"), Id2 = M.RegisterMessage("two");
  Log L;
  TLogListener Keep("keep", L);
  M.Subscribe(Id2, Keep);
  {
    TLogListener Gone("gone", L);
    M.Subscribe(Id1, Gone);
    M.Subscribe(Id2, Gone);
    // A copy is a separate listener that holds no subscriptions.
    TLogListener Copy(Gone);
    // Keep and Gone make 2; a copy that took over subscriptions would make it 3.
    EXPECT_EQ(M.ListenerCount(Id2), 2);
  }
  EXPECT_EQ(M.ListenerCount(Id1), 0);
  EXPECT_EQ(M.ListenerCount(Id2), 1);
  // The operands may be evaluated in either order, which is harmless because the first id has no
  // listeners.
  EXPECT_EQ(M.Broadcast(Id1) + M.Broadcast(Id2), 1);
  EXPECT_EQ(L, (Log{"keep"}));
}

TEST(MessageManager, AListenerMayOutliveItsManager) {
  Log L;
  TLogListener A("a", L);
  {
    // Declared after A and in an inner scope, so the manager is destroyed first, the reverse of
    // the other tests with listeners.
    TMessageManager M;
    M.Subscribe(M.RegisterMessage("m"), A);
  }
  // A's destructor runs after the manager is gone: nothing to leave, nothing touched.
}

}  // namespace
