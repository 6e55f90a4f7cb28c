// ringinit: builds the starting state of a ring model around a nucleus and writes its snapshot.
#include "run/program.hpp"

int main(int argc, char** argv) { return run::program(argc, argv); }
