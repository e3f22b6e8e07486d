/*
 * Defines the one shared text table, constant-initialised before dynamic initialisers run.
 */
#include "foundation/texttable.h"

constinit TextTable textTable;
