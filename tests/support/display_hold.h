// Keeps one connection to the X display the tests run under (when one is named) for the whole
// test process. Xvfb and Xorg reset by default when their last client leaves and refuse whoever
// connects meanwhile, so a test whose windows or programs follow one another (the setup dialog's
// process, then the intro's window) would otherwise find the display gone between them.
#pragma once

void HoldDisplayOpen();
