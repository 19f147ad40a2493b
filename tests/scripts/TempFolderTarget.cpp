// A program with the fuzz targets' temporary folder (fuzz/FuzzSupport.h), for its own test
// (fuzz-temp-folder-test.py):
//   TempFolderTarget wait       makes the folder with a file in it, prints its path and waits
//                               for a signal
//   TempFolderTarget write N    writes N bytes to a file of the folder, then says "written"
//   TempFolderTarget crash      makes the folder with a file in it, then aborts (a finding)
//   TempFolderTarget timeout    makes the folder with a file in it, then ends with _exit, as
//                               libFuzzer ends an input past its time limit
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "wait") == 0)
    {
        Fuzz::CTempFolder::WriteFile("input", "x", 1);
        std::printf("%s\n", Fuzz::CTempFolder::Get().c_str());
        std::fflush(stdout);
        for (;;)
            pause();
    }
    if (argc == 2 && (std::strcmp(argv[1], "crash") == 0 || std::strcmp(argv[1], "timeout") == 0))
    {
        Fuzz::CTempFolder::WriteFile("input", "x", 1);
        if (argv[1][0] == 'c')
            std::abort();
        _exit(70);
    }
    if (argc == 3 && std::strcmp(argv[1], "write") == 0)
    {
        const std::string bytes(std::strtoul(argv[2], nullptr, 10), 'x');
        Fuzz::CTempFolder::WriteFile("input", bytes.data(), bytes.size());
        std::printf("written\n");
        return 0;
    }
    std::fprintf(stderr, "usage: TempFolderTarget wait | write N | crash | timeout\n");
    return 2;
}
