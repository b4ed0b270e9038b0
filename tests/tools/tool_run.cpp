/*
 * Runs a tool through the shell with its output captured in a scratch folder, and offers small
 * helpers for reading files, listing folders and splitting text. RunTool makes the folder with
 * MakeTempFolder, redirects stdout and stderr into it, reads both back with ReadText, then removes
 * it.
 */
#include "tests/tools/tool_run.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    // Each single quote becomes '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string MakeTempFolder() {
    char pattern[] = "/tmp/desert-tools-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return "";
    return pattern;
}

ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args,
                const std::string& shell_prefix) {
    std::string capture = MakeTempFolder();
    // exec makes the tool replace the shell, so system reports the tool's own exit or signal.
    std::string command = shell_prefix + " exec " + Quote(tool);
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " >" + Quote(capture + "/out") + " 2>" + Quote(capture + "/err");
    int raw = std::system(command.c_str());
    ToolRun run;
    // -1 means system itself failed; a signal maps to 128 plus its number, so signal 9 gives 137.
    if (raw != -1 && WIFEXITED(raw))
        run.status = WEXITSTATUS(raw);
    else
        run.status = raw == -1 ? -1 : 128 + WTERMSIG(raw);
    run.out = ReadText(capture + "/out");
    run.err = ReadText(capture + "/err");
    std::filesystem::remove_all(capture);
    return run;
}

std::vector<uint8_t> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted because directory_iterator yields entries in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
