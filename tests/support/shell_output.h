// What a shell command printed on its standard output, trailing line ends removed (xdotool's
// window ids and geometry in the tests that drive a display).
#pragma once

#include <string>

std::string ShellOutput(const std::string& command);
