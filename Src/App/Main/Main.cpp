// The program: joins its arguments into one command-line text and runs the program entry.
#include "App/Application.h"

#include <string>

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        const std::string argument = argv[i];
        const bool quote = argument.find(' ') != std::string::npos;
        if (quote)
            commandLine += '"';
        commandLine += argument;
        if (quote)
            commandLine += '"';
    }
    return ProgramEntry(commandLine.c_str(), 1);
}
