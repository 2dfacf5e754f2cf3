// The program's entry.
#include "module1.h"

int main(int argc, char **argv)
{
    return tavrin::Main(argc, argv);
}
