#include "Host/Printing.h"

#include "Host/Endings.h"

#include "Platform/HostSDK/ControlConversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace PlugHost
{

bool g_StdoutFailed = false;

std::string CodeText(uint32_t code)
{
    char text[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                    static_cast<char>(code >> 8), static_cast<char>(code), 0};
    for (int i = 0; i < 4; ++i)
        if (text[i] < 32 || text[i] > 126)
            text[i] = '?';
    return text;
}

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n')
            c = '|';
    return text;
}

void PrintModule(const CPluginModule& module)
{
    const auto& api = module.Api();
    uint32_t manufacturer = 0;
    int32_t version = 0;
    char text[512];
    api.PlugSDK_GetManufacturer(module.GetGroup(), text, sizeof(text), &manufacturer);
    std::printf("module %s\n  manufacturer: %s ('%s')\n", module.GetPath().c_str(),
                OneLine(text).c_str(), CodeText(manufacturer).c_str());
    api.PlugSDK_GetPluginNames(module.GetGroup(), text, sizeof(text), &version);
    std::printf("  names: %s (version %d)\n", OneLine(text).c_str(), version);
    int32_t types = api.PlugSDK_GetEffectTypeCount(module.GetGroup());
    for (int32_t t = 0; t < types; ++t)
    {
        PlugSDK_EffectTypeInfo info;
        if (api.PlugSDK_GetEffectTypeInfo(module.GetGroup(), t, &info) != PlugSDK_NoError)
            continue;
        std::printf("  effect type %d: '%s' \"%s\" classification %d, formats %d/%d, "
                    "capabilities",
                    t, CodeText(info.pluginTypeID).c_str(), OneLine(info.names).c_str(),
                    info.classification, info.inputFormat, info.outputFormat);
        for (int32_t c = 0; c < info.capabilityCount && c < 16; ++c)
            std::printf(" %d", info.capabilities[c]);
        std::printf("\n");
    }
}

void PrintControls(const SInstance& s)
{
    const auto& api = s.module->Api();
    int32_t count = api.PlugSDK_GetControlCount(s.instance);
    for (int32_t i = 1; i <= count; ++i)
    {
        PlugSDK_ControlInfo info;
        char value[64] = "";
        if (api.PlugSDK_GetControlInfo(s.instance, i, &info) != PlugSDK_NoError)
            continue;
        api.PlugSDK_GetControlValueText(s.instance, i, info.value, value, sizeof(value));
        std::printf("  control %d '%s' \"%s\" = %s (%d)%s%s, steps %d\n", i,
                    CodeText(info.id).c_str(), info.name, value, info.value,
                    info.isMasterBypass ? ", master bypass" : "",
                    info.continuous ? ", continuous" : "", info.numSteps);
    }
    int32_t chunks = api.PlugSDK_GetChunkCount(s.instance);
    for (int32_t c = 0; c < chunks; ++c)
    {
        uint32_t id = 0;
        char name[128] = "";
        api.PlugSDK_GetChunkInfo(s.instance, c, &id, name, sizeof(name));
        std::printf("  chunk '%s' \"%s\"\n", CodeText(id).c_str(), name);
    }
}

std::string ControlName(const SInstance& s, int32_t index)
{
    PlugSDK_ControlInfo info;
    std::string name = "control " + std::to_string(index);
    if (s.module->Api().PlugSDK_GetControlInfo(s.instance, index, &info) == PlugSDK_NoError)
        name += " \"" + OneLine(info.name) + "\"";
    return name;
}

std::string AcceptedTexts(const SInstance& s, int32_t index)
{
    const auto& api = s.module->Api();
    PlugSDK_ControlInfo info;
    std::string accepted = "a number";
    if (api.PlugSDK_GetControlInfo(s.instance, index, &info) != PlugSDK_NoError ||
        info.numSteps < 2)
        return accepted;
    const int32_t listed = std::min<int32_t>(info.numSteps, 16);
    accepted += " or one of ";
    for (int32_t step = 0; step < listed; ++step)
    {
        char name[64] = "";
        api.PlugSDK_GetControlValueText(s.instance, index,
                                        Platform::HostSDK::StepToControl(step, info.numSteps), name,
                                        sizeof(name));
        accepted += (step > 0 ? ", \"" : "\"") + OneLine(name) + "\"";
    }
    if (listed < info.numSteps)
        accepted += " (and " + std::to_string(info.numSteps - listed) + " more)";
    return accepted;
}

std::string OutputControlsLine(const SInstance& s, long block)
{
    const auto& api = s.module->Api();
    std::string line = "[" + std::to_string(s.token) + "] block " + std::to_string(block) + ":";
    for (int32_t index : s.outputControls)
    {
        PlugSDK_ControlInfo info;
        char value[64] = "";
        if (api.PlugSDK_GetControlInfo(s.instance, index, &info) != PlugSDK_NoError)
            continue;
        api.PlugSDK_GetControlValueText(s.instance, index, info.value, value, sizeof(value));
        line += std::string(" ") + info.name + "=" + value;
    }
    return line;
}

bool FlushStdout(SRun* run)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    const int error = errno;
    if (error == EINTR && g_Interrupted && !g_StdoutFailed)
    {
        std::clearerr(stdout);
        return true;
    }
    if (!g_StdoutFailed)
    {
        g_StdoutFailed = true;
        std::fprintf(stderr, "plughost: cannot write to standard output (%s)%s\n",
                     std::strerror(error), run != nullptr ? "; ending the run" : "");
    }
    if (run != nullptr && !run->stop.load())
        EndRun(*run, SRun::EEnd::kStdoutFailed);
    return false;
}

void PrintLines(SRun& run)
{
    SHost& host = run.host;
    {
        std::lock_guard<std::mutex> guard(host.lock);
        if (host.lines.empty())
            return;
        while (!host.lines.empty())
        {
            std::printf("%s\n", host.lines.front().c_str());
            host.lines.pop_front();
        }
    }
    // Seen as they come, also where the output goes to a file.
    FlushStdout(&run);
}

} // namespace PlugHost
