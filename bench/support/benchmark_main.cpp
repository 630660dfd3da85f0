#include "ceilings.h"

// The entry point of every benchmark that needs no application object.
int main(int argc, char** argv)
{
    return tessavane::bench::runBenchmarks(argc, argv);
}
