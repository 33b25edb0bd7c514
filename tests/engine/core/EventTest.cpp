/*
 * Checks which handlers an engine::Event calls, and in what order, by having them append to a
 * shared log that is compared after raising. Handlers are added and removed by an object together
 * with a member function or a text tag. The later tests change the list during a raise and destroy
 * a subscribed component.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "support/TestWorld.h"

using testing::ElementsAre;

namespace {

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  engine::Event<int>* source = nullptr;
  void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
  // Takes itself off the event while that event is calling it, so source must be set before this
  // handler is added.
  void OnValueOnce(int v) {
    log->push_back(name + " once:" + std::to_string(v));
    source->Remove(this, &Listener::OnValueOnce);
  }
};

struct Subscriber : engine::Component {
  std::vector<std::string>* log = nullptr;
  void OnValue(int v) { log->push_back("component:" + std::to_string(v)); }
};

TEST(EventTest, AddTwiceCallsTwiceAndRemoveTakesOneAtATime) {
  std::vector<std::string> log;
  engine::Event<int> ev;
  Listener a{&log, "a", nullptr};
  ev.Add(&a, &Listener::OnValue);
  ev.Add(&a, &Listener::OnValue);
  ev.Raise(1);
  ev.Remove(&a, &Listener::OnValue);
  ev.Raise(2);
  ev.Remove(&a, &Listener::OnValue);
  ev.Remove(&a, &Listener::OnValue);  // absent: nothing happens
  ev.Raise(3);
  // Both subscriptions answer the first raise, one is left for the second and none for the third.
  EXPECT_THAT(log, ElementsAre("a:1", "a:1", "a:2"));
  EXPECT_FALSE(ev.HasSubscribers());
}

TEST(EventTest, IdentityIsObjectAndMember) {
  std::vector<std::string> log;
  engine::Event<int> ev;
  Listener a{&log, "a", nullptr}, b{&log, "b", nullptr};
  ev.Add(&a, &Listener::OnValue);
  ev.Add(&b, &Listener::OnValue);
  ev.Add(&a, "tag", [&](int v) { log.push_back("lambda:" + std::to_string(v)); });
  ev.Remove(&b, &Listener::OnValue);
  // Nothing was added under this tag, so both of a's handlers stay.
  ev.Remove(&a, "other");
  ev.Raise(7);
  ev.Remove(&a, "tag");
  ev.Raise(8);
  EXPECT_THAT(log, ElementsAre("a:7", "lambda:7", "a:8"));
}

TEST(EventTest, HandlerRemovedDuringItsOwnRaiseAndOthersRemovedMeanwhile) {
  std::vector<std::string> log;
  engine::Event<int> ev;
  Listener a{&log, "a", &ev}, b{&log, "b", &ev};
  ev.Add(&a, &Listener::OnValueOnce);
  // Handlers run in the order they were added, so this one must come before b's for b to be
  // removed before its turn.
  ev.Add(&a, "kill-b", [&](int) { ev.Remove(&b, &Listener::OnValue); });
  ev.Add(&b, &Listener::OnValue);
  ev.Add(&a, "adds", [&](int) { ev.Add(&b, "late", [&](int v) { log.push_back("late:" + std::to_string(v)); }); });
  ev.Raise(1);
  EXPECT_THAT(log, ElementsAre("a once:1")) << "b was removed before its turn; the late one waits for the next raise";
  ev.Raise(2);
  // The second raise adds another "late" handler, which again has to wait, so only the one from
  // the first raise is heard.
  EXPECT_THAT(log, ElementsAre("a once:1", "late:2"));
}

TEST(EventTest, HandlersOfDestroyedSceneObjectsAreNeverCalled) {
  qvtest::TestWorld tw;
  std::vector<std::string> log;
  engine::Event<int> ev;
  auto* sub = engine::GameObject::Create("S")->AddComponent<Subscriber>();
  sub->log = &log;
  ev.Add(sub, &Subscriber::OnValue);
  ev.Raise(1);
  engine::DestroyImmediate(&sub->Owner());
  ev.Raise(2);
  EXPECT_THAT(log, ElementsAre("component:1"));
  // The subscription is gone although nobody called Remove.
  EXPECT_EQ(ev.Count(), 0u);
}

}  // namespace
