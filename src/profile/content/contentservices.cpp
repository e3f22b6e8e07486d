/*
 * Keeps one pointer to the services in force, which starts at the plain defaults and is never
 * null.
 */
#include "profile/content/contentservices.h"

namespace {

ContentServices defaultServices;
ContentServices* registered = &defaultServices;

}  // namespace

ContentServices& contentServices() { return *registered; }

void SetContentServices(ContentServices* services) { registered = services != nullptr ? services : &defaultServices; }
