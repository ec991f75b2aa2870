// Keeps every shared library that a test process loads at run time in memory to the end of the
// process. Mesa's GL driver, SDL's back-ends and GTK's modules are loaded with dlopen and unloaded
// again when the window, the display or the subsystem that needed them closes; an allocation such a
// library made and still holds in its own globals then turns into a leak report at exit whose frames
// name no library ("<unknown module>"), which no suppression can match and which appears or not with
// the machine's driver. Kept loaded, the library's globals stay in the leak check's roots and any
// leak it really makes is reported with its function names.
//
// Test programs call it first thing in main (tests/support/test_main.cpp), and so does the leak
// probe (tests/ci/leak_probe.cpp); other programs that the tests start run without it.
#pragma once

// From this call on, dlclose marks the library it closes as never to be unloaded (RTLD_NODELETE)
// before it drops the reference, so the count stays right and the code and data stay mapped.
void KeepModulesLoaded();
