#include "editor/mstrelvan.h"

int main(int argc, char **argv)
{
    return trelvan::MSTrelvan::main(argc, argv);
}
