/*
 * Hands the arguments, joined by JoinCommandLine, to ProgramEntry and returns its result.
 */
#include "app/programentry.h"

int main(int argc, char** argv) { return ProgramEntry(JoinCommandLine(argc, argv)); }
