/*
 * Walks an event's tree of actions depth first, queuing sound files on the owner or running
 * further events. Run starts the top-level actions with its first input; a variable replaces the
 * tested value for its own children, and ranges decide which branches go on.
 */
#include "audio/commentary/commentaryevent.h"

#include "audio/commentary/commmain.h"
#include "foundation/base/trace.h"
#include "foundation/text/textutil.h"

int CompareEventNames(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const char x = AsciiToLower(*a);
    const char y = AsciiToLower(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == '\0') return 0;
  }
}

void CommentaryEvent::Run(CommMain& owner, double a, double b, double c) {
  // Events that play each other in a circle would never end.
  if (owner.runDepth >= CommMain::kMaxRunDepth) {
    TRACE(2, "Commentary event \"%s\" not run: events play each other too deeply", name.c_str());
    return;
  }
  ++owner.runDepth;
  // An event can be run again from within its own actions, and the outer run's remaining actions
  // still need their inputs.
  const double saved[3] = {input[0], input[1], input[2]};
  input[0] = a;
  input[1] = b;
  input[2] = c;
  for (const CommentaryAction& action : actions) RunAction(owner, action, a);
  for (int i = 0; i < 3; ++i) input[i] = saved[i];
  --owner.runDepth;
}

void CommentaryEvent::RunAction(CommMain& owner, const CommentaryAction& action, double x) {
  switch (action.kind) {
    case CommentaryAction::kVariable: {
      const double y = owner.Evaluate(*this, action.text);
      for (const CommentaryAction& child : action.children) RunAction(owner, child, y);
      break;
    }
    case CommentaryAction::kValueRange:
      // Both bounds count: with sibling ranges 0 to 5 and 5 to 10, a value of 5 runs both.
      if (action.minimum <= x && x <= action.maximum) {
        for (const CommentaryAction& child : action.children) RunAction(owner, child, x);
      }
      break;
    case CommentaryAction::kFile:
      owner.QueueFile(action.text, action.volume);
      break;
    case CommentaryAction::kPlayEvent:
      if (CommentaryEvent* target = owner.FindEvent(action.text.c_str())) {
        // Hands on the value tested here, not input[0]: below a variable that evaluated to 3, the
        // target's first input is 3.
        target->Run(owner, x, input[1], input[2]);
      } else {
        TRACE(2, "Could not find commentary event \"%s\" played by event \"%s\"", action.text.c_str(), name.c_str());
      }
      break;
    case CommentaryAction::kEmpty:
      break;
  }
}
