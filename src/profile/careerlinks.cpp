#include "profile/careerlinks.h"

namespace {

CareerLinks defaultLinks;
CareerLinks* registered = &defaultLinks;

}  // namespace

const SessionState& CareerLinks::Session() {
  static const SessionState none;
  return none;
}

CareerLinks& careerLinks() { return *registered; }

void SetCareerLinks(CareerLinks* links) { registered = links != nullptr ? links : &defaultLinks; }
