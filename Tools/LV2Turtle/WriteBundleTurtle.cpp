// zephal_lv2_turtle <bundle folder> <module>...: writes an LV2 bundle's Turtle from its built
// plug-in modules. Each module (a file in the bundle) is loaded and writes its own plug-in's
// description and presets through its exported ZephalLV2_WriteTurtle; this tool gathers their
// manifest entries into the bundle's manifest.ttl. Answers 0 when every file was written, 1
// otherwise (with a line on standard error).

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

typedef int32_t (*WriteTurtleFunction)(const char*, const char*, char*, int32_t);

std::string FileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: zephal_lv2_turtle <bundle folder> <module>...\n");
        return 1;
    }
    const std::string folder = argv[1];
    std::string manifest = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                           "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                           "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n";
    for (int a = 2; a < argc; ++a)
    {
        const std::string path = argv[a];
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
        {
            std::fprintf(stderr, "zephal_lv2_turtle: cannot load %s: %s\n", path.c_str(),
                         dlerror());
            return 1;
        }
        auto write = reinterpret_cast<WriteTurtleFunction>(dlsym(module, "ZephalLV2_WriteTurtle"));
        if (write == nullptr)
        {
            std::fprintf(stderr, "zephal_lv2_turtle: %s has no LV2 face\n", path.c_str());
            return 1;
        }
        const int32_t length = write(folder.c_str(), FileName(path).c_str(), nullptr, 0);
        std::vector<char> entries(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        if (length < 0 || write(folder.c_str(), FileName(path).c_str(), entries.data(),
                                static_cast<int32_t>(entries.size())) != length)
        {
            std::fprintf(stderr, "zephal_lv2_turtle: %s wrote no description\n", path.c_str());
            return 1;
        }
        manifest += entries.data();
        // Left loaded: a module's own objects may outlive this call until the process ends.
    }
    std::ofstream file(folder + "/manifest.ttl", std::ios::binary | std::ios::trunc);
    file << manifest;
    file.close();
    if (!file)
    {
        std::fprintf(stderr, "zephal_lv2_turtle: cannot write %s/manifest.ttl\n", folder.c_str());
        return 1;
    }
    return 0;
}
