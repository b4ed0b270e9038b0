// Running the data tools as a user would, and the folders they work in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a run of a tool left: its exit status and everything it printed.
struct ToolRun {
    int status;  // exit status, or 128 + signal when a signal ended it
    std::string out;
    std::string err;
};

// Runs `shell_prefix tool args...` through /bin/sh with each argument quoted. The prefix
// (e.g. "ulimit -f 100;") may set limits for the run.
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args,
                const std::string& shell_prefix = "");

// A fresh empty folder under /tmp.
std::string MakeTempFolder();

// The whole file, or an empty vector when it cannot be read.
std::vector<uint8_t> ReadWhole(const std::string& path);

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> FolderNames(const std::string& folder);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
