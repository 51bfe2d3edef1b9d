// lumatrel: the desktop program.
#include "ProgramEntry.h"

int main(int argc, char** argv)
{
    return ProgramEntry::main(argc, argv);
}
