// replaycheck: checks what a played replay left (the pose trace the automatic
// start's replay mode writes into the log folder).
//   replaycheck traces <trace> <trace>      the two traces are bit-identical
//   replaycheck samples <trace> <replay>    every recorded sample is played exactly
//   replaycheck timing <trace> <results>    the timing read-outs give the results' lap times
// Exit 0 when the check holds, 1 when it does not (the first difference is
// printed), 2 for a file that cannot be read or is not of its kind, 3 for a
// wrong command line.
#include <cstdio>
#include <cstring>

#include "replaycheck.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: replaycheck traces|samples|timing <trace> <trace|replay|results>\n");
    return 3;
  }
  replaycheck::Outcome outcome;
  if (std::strcmp(argv[1], "traces") == 0) {
    outcome = replaycheck::CompareTraces(argv[2], argv[3]);
  } else if (std::strcmp(argv[1], "samples") == 0) {
    outcome = replaycheck::CheckSamples(argv[2], argv[3]);
  } else if (std::strcmp(argv[1], "timing") == 0) {
    outcome = replaycheck::CheckTiming(argv[2], argv[3]);
  } else {
    std::fprintf(stderr, "replaycheck: unknown check \"%s\" (traces, samples or timing)\n", argv[1]);
    return 3;
  }
  std::fprintf(outcome.status == 0 ? stdout : stderr, "replaycheck %s: %s\n", argv[1], outcome.message.c_str());
  return outcome.status;
}
