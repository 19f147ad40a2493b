#pragma once
// The argv of a program a test starts with execv: pointers into the words given (which must
// outlive it, unchanged), ended by a null pointer.
//
// Threads: any; it touches nothing but the words given.

#include <string>
#include <vector>

namespace Zephal
{
namespace Testing
{

inline std::vector<char*> ArgumentVector(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    return argv;
}

} // namespace Testing
} // namespace Zephal
