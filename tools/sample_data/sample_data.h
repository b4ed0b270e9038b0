// desert-sample-data: a complete, generated set of the files the viewer reads, placed for the
// viewer's own transforms (a figure walking on a desert floor in the starting view, an arm
// holding a short sword in front of the eye).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One generated file: its name in the folder and its whole contents.
struct SampleFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Builds the thirteen files in memory. The bytes are the same on every run and every machine
// with IEEE double arithmetic: the generator uses its own sine and no other library maths
// besides the exactly rounded square root and floor.
std::vector<SampleFile> BuildSampleSet();

// Creates the folder (and its parents) when needed and writes the files into it: each one
// first under a temporary name, and none renamed into place until all are written, so a
// failure never leaves a set that looks complete. Returns an empty string on success, else
// one line saying what failed.
std::string WriteSampleSet(const std::string& folder, const std::vector<SampleFile>& files);
