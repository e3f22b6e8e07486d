#include "profile/contentsettings.h"

ContentSettings contentSettings;
