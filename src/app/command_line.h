#pragma once

#include <string>

// "--help" and "--version" are answered on the terminal before any window or
// display is touched; every other argument is the program's own (only
// "-debugmode" means anything) or ignored.
enum class CommandLineAnswer { Run, Help, Version };

CommandLineAnswer ReadCommandLine(int argc, const char* const argv[]);

// In Russian where the locale's messages are Russian, else in English.
std::string CommandLineText(CommandLineAnswer answer, bool russian);
bool MessagesInRussian();
