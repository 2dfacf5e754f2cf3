// The program's entry.
#include "application.h"

int main(int argc, char **argv)
{
    return tavrin::runProgram(argc, argv);
}
