/*
 * Hands control to RunSetup and returns its result as the exit status.
 */
#include "setup/setup.h"

int main() { return setup::RunSetup(); }
