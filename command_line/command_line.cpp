/*
 * Turns argument words into options and operands against a ProgramUsage table, and prints help,
 * version or errors. ParseCommandLine only decides: it returns an action plus either the parsed
 * words or one error line. HandleCommandLine feeds it argv, does the printing for every action
 * except Run, and turns the action into an exit status, or -1 to go on. FindOption then reads
 * values out of the parsed result. HelpText and the error message both build the usage line from
 * Synopsis, so the two always match.
 */
#include "command_line/command_line.h"

#include <cstdio>
#include <cstring>

#ifndef DESERT_VERSION
#error "DESERT_VERSION is set by the build from the project's version"
#endif

namespace {

// The match is exact and includes the dashes, and the first matching spec in the table wins.
const OptionSpec* FindSpec(const ProgramUsage& usage, const std::string& name) {
    for (int i = 0; i < usage.option_count; ++i)
        if (name == usage.options[i].name) return &usage.options[i];
    return nullptr;
}

// A lone "-" also counts as an option, so it fails as unknown unless the table names it.
bool LooksLikeOption(const std::string& word) {
    return !word.empty() && word[0] == '-';
}

std::string Synopsis(const ProgramUsage& usage) {
    std::string line = std::string("usage: ") + usage.program + " [OPTION]...";
    // A null or empty operands string leaves only the options, e.g. program "desert" with "[DIR]"
    // gives "usage: desert [OPTION]... [DIR]".
    if (usage.operands != nullptr && *usage.operands) line += std::string(" ") + usage.operands;
    return line + "\n";
}

CommandLineResult Error(const std::string& text) {
    CommandLineResult result;
    result.action = CommandLineError;
    result.error = text;
    return result;
}

}  // namespace

const char* ProgramVersion() {
    return DESERT_VERSION;
}

CommandLineResult ParseCommandLine(const ProgramUsage& usage,
                                   const std::vector<std::string>& words) {
    CommandLineResult result;
    result.action = CommandLineRun;
    bool options_ended = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // After "--", every word is an operand, even "-x" or "--help".
        if (options_ended || !LooksLikeOption(word)) {
            if (word.empty()) return Error("an empty argument names no folder or file");
            result.parsed.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            result.action = CommandLineShowHelp;
            return result;
        }
        if (word == "--version") {
            result.action = CommandLineShowVersion;
            return result;
        }
        std::string name = word;
        std::string value;
        bool has_value = false;
        std::string::size_type equals = word.find('=');
        // Only long forms split at the first '=': "--save=a=b" gives "--save" and "a=b", while
        // "-s=x" is looked up whole.
        if (word.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
            has_value = true;
        }
        const OptionSpec* option = FindSpec(usage, name);
        if (option == nullptr) return Error("unknown option '" + name + "'");
        if (option->value_name == nullptr) {
            if (has_value) return Error("option '" + name + "' takes no value");
        } else if (!has_value) {
            // A next word starting with '-' is never taken as a value, so "--save -1" fails and
            // needs "--save=-1".
            if (i + 1 == words.size() || LooksLikeOption(words[i + 1]))
                return Error("option '" + name + "' needs a " + option->value_name);
            // The pre-increment consumes the value word so the loop does not see it again.
            value = words[++i];
            has_value = true;
        }
        // Rejects "--save=" and an empty next word alike.
        if (has_value && value.empty())
            return Error("option '" + name + "' needs a non-empty " + option->value_name);
        result.parsed.options.push_back({option, value});
    }
    const int count = static_cast<int>(result.parsed.operands.size());
    // Counts are checked only after every word, so an option error is reported first. With max 1
    // and operands "a b", the message names "b".
    if (count > usage.max_operands)
        return Error("unexpected argument '" + result.parsed.operands[usage.max_operands] + "'");
    if (count < usage.min_operands) return Error(std::string("missing ") + usage.operands);
    return result;
}

std::string HelpText(const ProgramUsage& usage) {
    std::string text = Synopsis(usage);
    if (usage.description != nullptr) text += usage.description;
    text += "\nOptions:\n";
    char line[160];
    for (int i = 0; i < usage.option_count; ++i) {
        const OptionSpec& option = usage.options[i];
        std::string left = option.name;
        if (option.value_name != nullptr) left += std::string(" ") + option.value_name;
        // Names shorter than 18 characters are padded so the help texts line up; snprintf cuts a
        // line at 159 characters.
        std::snprintf(line, sizeof line, "  %-18s %s\n", left.c_str(), option.help);
        text += line;
    }
    std::snprintf(line, sizeof line, "  %-18s %s\n", "-h, --help", "show this help and exit");
    text += line;
    std::snprintf(line, sizeof line, "  %-18s %s\n", "--version", "show the version and exit");
    text += line;
    text += "  --                 end of options: the words after it are operands\n";
    return text;
}

int HandleCommandLine(const ProgramUsage& usage, int argc, char** argv, ParsedCommandLine* parsed) {
    // Skips argv[0]; when argc is 0, both bounds are argv and words is empty.
    std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    CommandLineResult result = ParseCommandLine(usage, words);
    switch (result.action) {
        case CommandLineRun:
            *parsed = result.parsed;
            return -1;
        case CommandLineShowHelp:
            std::fputs(HelpText(usage).c_str(), stdout);
            // Returns 1 when stdout cannot be flushed, e.g. a closed pipe.
            return std::fflush(stdout) == 0 ? 0 : 1;
        case CommandLineShowVersion:
            std::printf("%s %s\n", usage.program, ProgramVersion());
            return std::fflush(stdout) == 0 ? 0 : 1;
        case CommandLineError:
            break;
    }
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more information.\n", usage.program,
                 result.error.c_str(), Synopsis(usage).c_str(), usage.program);
    return 2;
}

const std::string* FindOption(const ParsedCommandLine& parsed, const char* name) {
    // The pointer refers into parsed.options and stays valid only while that vector is unchanged.
    const std::string* found = nullptr;
    for (const OptionFound& option : parsed.options)
        if (std::strcmp(option.option->name, name) == 0) found = &option.value;
    return found;
}
