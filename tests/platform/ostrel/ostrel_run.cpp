// Every test of the program runs inside one Ostrel run, as the magazine's pictures do.
#include "support/ostrel_run.h"
