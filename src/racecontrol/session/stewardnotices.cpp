/*
 * Puts the Steward's notices on the message console and takes them off; showing and removing
 * translate the key alike, so both name the same text.
 */
#include "racecontrol/session/stewardnotices.h"

#include "app/services/ui.h"
#include "foundation/base/link.h"
#include "foundation/text/texttable.h"

void ShowNotice(const char* line) {
  Linked<OnScreenService>().AddMessage(line, stewardnotices::kLevel, stewardnotices::kLevelColour);
}

void ShowTranslatedNotice(const char* key, std::int32_t level) {
  Linked<OnScreenService>().AddMessage(textTable.Translate(key), level, stewardnotices::kLevelColour);
}

void RemoveTranslatedNotice(const char* key) { Linked<OnScreenService>().RemoveMessage(textTable.Translate(key)); }
