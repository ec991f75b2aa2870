// Raw pointer input written by the SDL event handler.
#include "magazine/input/pointer_input.h"

int MouseX = 0;
int MouseY = 0;
int LastMouseButton = 0;
