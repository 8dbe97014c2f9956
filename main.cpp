/*
 * Passes the command line to frame::RunPennwise and returns its result as exit status.
 */
#include "frame/startup.h"

int main(int argc, char** argv) { return frame::RunPennwise(argc, argv); }
