// VANTEL_API marks a function or method as part of Vantel's interface: default visibility both
// where the library defines it and where a caller built with hidden visibility imports it.
#pragma once

#define VANTEL_API __attribute__((visibility("default")))
