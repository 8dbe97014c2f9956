/*
 * Passes the command line to RunUtilities and exits with its result.
 */
#include "utilities/companion.h"

int main(int argc, char** argv) { return utilities::RunUtilities(argc, argv); }
