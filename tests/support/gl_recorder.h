// A recording stand-in for the GL and GLU entry points the program calls. Linked into a test
// in place of libGL, it keeps every call with its arguments, in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GlCall {
    std::string name;           // the entry point, e.g. "glVertex3f"
    std::vector<double> args;   // scalar arguments in order (floats widen exactly); vector
                                // arguments (the "fv"/"iv" forms) are spread out after the enums
    std::vector<uint8_t> data;  // pixel data handed to glTexImage2D
};

// Every call recorded since the last ClearGlCalls.
std::vector<GlCall>& GlCalls();
void ClearGlCalls();

// The calls with the given name.
std::vector<GlCall> GlCallsNamed(const std::string& name);

// One line per call: name(arg, arg, ...), for readable failures.
std::string DescribeGlCall(const GlCall& call);
std::string DescribeGlCalls(const std::vector<GlCall>& calls);
