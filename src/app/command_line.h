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

// What a start that reaches no window system prints before it exits with 1:
// the toolkit's own reason follows.
std::string NoDisplayText(const std::string& toolkitMessage, bool russian);
// While installed as the toolkit's message handler, its fatal message (no
// platform plugin could be started) ends the program with NoDisplayText and
// status 1 rather than an abort; other messages go to the handler before.
void InstallStartFailureHandler();
void RemoveStartFailureHandler();
