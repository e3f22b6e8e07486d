#include "foundation/base/link.h"

#include <gtest/gtest.h>

namespace {

// An interface whose plain form answers 0; each test interface type has its
// own link, so the tests do not see each other's registrations.
struct Answer {
  virtual ~Answer() = default;
  virtual int Value() { return 0; }
};

struct FixedAnswer : Answer {
  explicit FixedAnswer(int v) : value(v) {}
  int Value() override { return value; }
  int value;
};

// A second interface: registering one never changes the other.
struct OtherAnswer : Answer {};

TEST(LinkTest, UnregisteredInterfacesAnswerWithOnePlainForm) {
  EXPECT_FALSE(Link<Answer>::IsRegistered());
  EXPECT_EQ(Linked<Answer>().Value(), 0);
  EXPECT_EQ(&Linked<Answer>(), &Linked<Answer>());
}

TEST(LinkTest, RegistrationsNestAndRestoreWhatTheyReplaced) {
  Answer& plain = Linked<Answer>();
  FixedAnswer outer(1);
  {
    LinkRegistration<Answer> outerLink(outer);
    EXPECT_TRUE(Link<Answer>::IsRegistered());
    EXPECT_EQ(&Linked<Answer>(), &outer);
    EXPECT_EQ(Linked<OtherAnswer>().Value(), 0);
    {
      FixedAnswer inner(2);
      LinkRegistration<Answer> innerLink(inner);
      EXPECT_EQ(Linked<Answer>().Value(), 2);
    }
    EXPECT_EQ(&Linked<Answer>(), &outer);
  }
  EXPECT_FALSE(Link<Answer>::IsRegistered());
  EXPECT_EQ(&Linked<Answer>(), &plain);
}

}  // namespace
