// The command line of the viewer and its tools: one parser for the four programs, with the
// same --help, --version, "--" and error handling in each.
#pragma once

#include <string>
#include <vector>

// One option a program takes besides --help and --version.
struct OptionSpec {
    const char* name;        // the long name with its dashes, e.g. "--save"
    const char* value_name;  // the name of its value in the help ("FILE"), null for a flag
    const char* help;        // one line for the help text
};

// What a program accepts and how its help reads.
struct ProgramUsage {
    const char* program;      // the program's name, used in every message
    const char* operands;     // the operands as the synopsis shows them, e.g. "[DIR]"
    const char* description;  // a few lines after the synopsis, each ending with '\n'
    const OptionSpec* options;
    int option_count;
    int min_operands;
    int max_operands;
};

// One option found on the command line, with its value ("" for a flag).
struct OptionFound {
    const OptionSpec* option;
    std::string value;
};

// A command line taken apart.
struct ParsedCommandLine {
    std::vector<OptionFound> options;   // in the order given
    std::vector<std::string> operands;  // in the order given
};

// What a program does after parsing.
enum CommandLineAction {
    CommandLineRun,          // go on with the parsed options and operands
    CommandLineShowHelp,     // --help (or -h): print the help on standard output, exit 0
    CommandLineShowVersion,  // --version: print "PROGRAM X.Y.Z" on standard output, exit 0
    CommandLineError,        // print the error and the usage on standard error, exit 2
};

// The outcome of ParseCommandLine.
struct CommandLineResult {
    CommandLineAction action;
    ParsedCommandLine parsed;  // filled for CommandLineRun
    std::string error;         // one line, without the program's name, for CommandLineError
};

// Parses the words after the program's name, left to right. A word that starts with '-' (other
// than after "--") is always an option, never an operand: an unknown one is an error naming
// it. An option that takes a value reads it as "--name=VALUE" or from the next word, which
// must not itself look like an option. --help or --version ends parsing where it stands. The
// operand count must lie within the usage's bounds, and no operand may be empty.
CommandLineResult ParseCommandLine(const ProgramUsage& usage,
                                   const std::vector<std::string>& words);

// The full help text (synopsis, description, options).
std::string HelpText(const ProgramUsage& usage);

// The program's version, from the build ("0.1.0").
const char* ProgramVersion();

// Parses argv and handles everything but CommandLineRun: prints the help or the version on
// standard output (returns 0) or the error, the synopsis and a hint on standard error (returns
// 2). Returns -1, with *parsed filled, when the program should go on.
int HandleCommandLine(const ProgramUsage& usage, int argc, char** argv, ParsedCommandLine* parsed);

// The value of the named option (the last one given wins), or null when it was not given.
const std::string* FindOption(const ParsedCommandLine& parsed, const char* name);
