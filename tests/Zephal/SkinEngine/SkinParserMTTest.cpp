// Two parsers reading skins at the same time on two threads: each has its own tables, log and
// locale; the XML library is initialised once for both and never torn down under either.
#include "Support/TempFolder.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/SkinEngine/SkinParser.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Zephal;

namespace
{
class CCollect : public virtual SkinEngine::CSkinParser::StartCommand
{
public:
    explicit CCollect(std::vector<std::string>& values) : m_Values(values) {}
    bool Execute(const Containers::IConstNamedAttributes& attributes) override
    {
        const char* v = attributes.GetValue("v");
        m_Values.push_back(v != nullptr ? v : "");
        return true;
    }

private:
    std::vector<std::string>& m_Values;
};

struct CRun
{
    bool result = false;
    int errors = -1;
    bool localeKept = false;
    std::vector<std::string> values;
};

// Parses the root file several times on the calling thread, under the given thread locale
// (none: the C locale).
void ParseMany(const std::string& root, const char* localeName, std::atomic<int>& ready, CRun& run)
{
    locale_t locale = static_cast<locale_t>(0);
    if (localeName != nullptr)
        locale = newlocale(LC_ALL_MASK, localeName, static_cast<locale_t>(0));
    const locale_t previous = locale != static_cast<locale_t>(0)
                                  ? uselocale(locale)
                                  : uselocale(static_cast<locale_t>(0));
    CoreUtilities::CMemMessageLog log;
    SkinEngine::CSkinParser parser(&log);
    parser.RegisterElementStartHandler("KNOB", new CCollect(run.values));
    parser.SetRootElementName("SKIN");
    // Start together, so that the first initialisation of the XML library is shared.
    ready.fetch_add(1);
    while (ready.load() < 2)
        std::this_thread::yield();
    run.result = true;
    for (int i = 0; i < 20; ++i)
    {
        parser.SetVariable("RUN", std::to_string(i).c_str());
        run.result = parser.Parse(root.c_str()) && run.result;
    }
    run.errors = log.GetMessagesCount(Core::IMessageLog::kError);
    run.localeKept = uselocale(static_cast<locale_t>(0)) ==
                     (locale != static_cast<locale_t>(0) ? locale : previous);
    uselocale(previous);
    if (locale != static_cast<locale_t>(0))
        freelocale(locale);
}
} // namespace

TEST(SkinParserMT, TwoThreadsParseAtOnceEachWithItsOwnLocale)
{
    Testing::CTempFolder folder("skin-parser-mt");
    ASSERT_TRUE(folder.WriteFile("part.xml", "<PART><REPEAT count=\"3\"><KNOB v=\"$RUN$.$index$\"/>"
                                             "</REPEAT></PART>"));
    ASSERT_TRUE(folder.WriteFile(
        "root.xml", "<SKIN><VARIABLE id=\"half\" formula=\"1/2+0.25\"/><TEMPLATE id=\"T\">"
                    "<KNOB v=\"$half$\"/><TEMPLATE_INNER_CONTENT/></TEMPLATE><T><INCLUDE "
                    "file=\"part.xml\"/></T></SKIN>"));
    std::atomic<int> ready{0};
    CRun first;
    CRun second;
    std::thread a(ParseMany, folder.Join("root.xml"), nullptr, std::ref(ready), std::ref(first));
    std::thread b(ParseMany, folder.Join("root.xml"), "de_DE.UTF-8", std::ref(ready),
                  std::ref(second));
    a.join();
    b.join();
    for (const CRun* run : {&first, &second})
    {
        EXPECT_TRUE(run->result);
        EXPECT_EQ(0, run->errors);
        EXPECT_TRUE(run->localeKept);
        ASSERT_EQ(80u, run->values.size());
        EXPECT_EQ("0.75", run->values[0]);
        EXPECT_EQ("0.0", run->values[1]);
        EXPECT_EQ("19.2", run->values[79]);
    }
}
