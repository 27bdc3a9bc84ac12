// vxdbf: reads and writes dBase tables from the command line, on the engine of the DBF library.
#include "tools/vxdbf/commands.h"

int main(int argc, char** argv) { return vxdbf::RunVxdbf(argc, argv); }
