/*
 * Covers how elements travel from the XML reader to their commands: directly, through definitions,
 * through template replays and out of included files. The tests usually register recording
 * commands, parse a short skin and compare the complete event list, so a missing end or a surplus
 * element is caught as well as a wrong one. Several check that an error in one place leaves the
 * rest of the skin running although Parse returns false. Others cover what the parser keeps
 * between parses, who owns a command, and content recorded for later replay. The last test handles
 * the reader's attribute container by itself.
 */
#include "SkinParserFixture.h"

#include "Support/FunctionCommand.h"
#include "Zephal/SkinEngine/XMLNamedAttributes.h"
#include "Zephal/Serialization/MemDataObject.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

using namespace Zephal;
using namespace Zephal::Testing;
using Zephal::SkinEngine::CSkinParser;

namespace
{
// Adds nothing to the fixture. TEST_F takes the suite's name from the class, so this is what makes
// the tests appear under SkinParser.
class SkinParser : public SkinParserFixture
{
};

// A start command that sets a flag when it is deleted.
class CDyingStart : public virtual CSkinParser::StartCommand
{
public:
    // The flag is held by reference and written in the destructor, so it must still exist when the
    // parser deletes the command.
    explicit CDyingStart(bool& deleted) : m_Deleted(deleted) {}
    ~CDyingStart() override { m_Deleted = true; }
    bool Execute(const Containers::IConstNamedAttributes&) override { return true; }

private:
    bool& m_Deleted;
};
} // namespace

TEST_F(SkinParser, ElementsReachTheirCommandsWithTheirAttributesInDocumentOrder)
{
    Record({"SKIN", "KNOB", "TEXT"});
    EXPECT_TRUE(ParseText("<?xml version=\"1.0\"?>\n<SKIN><KNOB id=\"k\" size=\"3\"><TEXT "
                          "text=\"a &amp; b\"/></KNOB></SKIN>"))
        << Log();
    // The ends close in reverse order of the starts. &amp;amp; has already become a plain & when
    // the command sees it.
    EXPECT_EQ((Events{"+SKIN", "+KNOB id=k size=3", "+TEXT text=a & b", "-TEXT", "-KNOB", "-SKIN"}),
              m_Events);
    EXPECT_TRUE(Errors().empty()) << Log();
}

TEST_F(SkinParser, NonAsciiTextsArriveAsUtf8)
{
    Record("SKIN");
    EXPECT_TRUE(ParseText("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SKIN unit=\"\xC2\xB5s\" "
                          "n\xC3\xA4me=\"\xE2\x82\xAC\"/>"));
    // Attribute names are converted as well as values. The bytes are those of the micro sign, a
    // with diaeresis and the euro sign; name and value arrive with the same bytes the file holds.
    EXPECT_EQ((Events{"+SKIN n\xC3\xA4me=\xE2\x82\xAC unit=\xC2\xB5s", "-SKIN"}), m_Events);
}

TEST_F(SkinParser, FirstElementMustBeTheRootAndTheRestIsStillDispatched)
{
    Record({"SKIN", "MODEL", "KNOB"});
    m_Parser.SetRootElementName("SKIN");
    // MODEL has commands, yet neither its start nor its end runs, because it stands where SKIN
    // must be. Its child is dispatched as usual and the result is false.
    EXPECT_FALSE(ParseText("<MODEL><KNOB/></MODEL>"));
    EXPECT_EQ((Events{"+KNOB", "-KNOB"}), m_Events) << "MODEL's end must not run";
    EXPECT_EQ((std::vector<std::string>{"Invalid file: root element must be 'SKIN'"}), Errors());
}

TEST_F(SkinParser, RootNameInsideTheFileOrAnIncludedFileIsReserved)
{
    Record({"SKIN", "KNOB"});
    m_Parser.SetRootElementName("SKIN");
    Write("inc.xml", "<SKIN><KNOB/></SKIN>");
    Write("part.xml", "<PART><KNOB id=\"p\"/></PART>");
    // SKIN is refused twice: as the outer element of inc.xml, and as the base that MYROOT resolves
    // to. The check thus looks at the resolved name, not just the written one. In both cases the
    // element is dropped and its surroundings go on, so the KNOB in inc.xml still arrives. PART is
    // nobody's element and is merely skipped.
    EXPECT_FALSE(ParseText("<SKIN><INCLUDE file=\"inc.xml\"/><INCLUDE file=\"part.xml\"/>"
                           "<DEFINE><MYROOT base_type=\"SKIN\"/></DEFINE><MYROOT/></SKIN>"));
    EXPECT_EQ((Events{"+SKIN", "+KNOB", "-KNOB", "+KNOB id=p", "-KNOB", "-SKIN"}), m_Events);
    EXPECT_EQ((std::vector<std::string>{"Invalid file: 'SKIN' is reserved for root element",
                                        "Invalid file: 'SKIN' is reserved for root element"}),
              Errors());
    EXPECT_EQ((std::vector<std::string>{"Skipping 'PART': unknown tag"}), Infos());
}

TEST_F(SkinParser, UnknownElementIsSkippedWithOneInformationAndItsChildrenAreDispatched)
{
    Record("KNOB");
    EXPECT_TRUE(ParseText("<WHAT><KNOB/></WHAT>"));
    EXPECT_EQ((Events{"+KNOB", "-KNOB"}), m_Events);
    EXPECT_EQ((std::vector<std::string>{"Skipping 'WHAT': unknown tag"}), Infos());
    // The whole log holds one message: the end tag of a skipped element says nothing more.
    EXPECT_EQ(1, m_Log.GetMessagesCount());
}

TEST_F(SkinParser, ReaderMessagesNameTheLineAndTheFileRelativeToTheRootFolder)
{
    Record({"SKIN", "KNOB"});
    Write("sub/bad.xml", "<PART>\n<KNOB>\n</PART>");
    EXPECT_FALSE(ParseText("<SKIN>\n<INCLUDE file=\"sub/bad.xml\"/>\n<KNOB id=\"after\"/></SKIN>"));
    ASSERT_EQ(1u, Errors().size()) << Log();
    EXPECT_EQ(0u, Errors()[0].find("Fatal error line 3: ")) << Errors()[0];
    EXPECT_NE(std::string::npos, Errors()[0].find(" (sub/bad.xml)")) << Errors()[0];
    // The including file goes on with its own elements.
    EXPECT_EQ((Events{"+SKIN", "+KNOB", "+KNOB id=after", "-KNOB", "-SKIN"}), m_Events);
}

TEST_F(SkinParser, AReaderFatalErrorMakesTheParseFalseAndKeepsWhatWasDispatched)
{
    Record({"SKIN", "KNOB"});
    EXPECT_FALSE(ParseText("<SKIN><KNOB/></SKIN>\n<extra/>"));
    ASSERT_EQ(1u, Errors().size()) << Log();
    EXPECT_EQ(0u, Errors()[0].find("Fatal error line 2: ")) << Errors()[0];
    EXPECT_NE(std::string::npos, Errors()[0].find(" (root.xml)")) << Errors()[0];
    EXPECT_EQ((Events{"+SKIN", "+KNOB", "-KNOB", "-SKIN"}), m_Events);
}

TEST_F(SkinParser, MissingFileIsReportedWithItsPath)
{
    const std::string path = m_Folder.Join("none.xml");
    EXPECT_FALSE(m_Parser.Parse(path.c_str()));
    // The full path is given here, not one relative to the root folder as in the reader's
    // messages.
    EXPECT_EQ((std::vector<std::string>{path + ": file does not exist"}), Errors());
}

// A file that is there and cannot be opened (here, no descriptor is left under the limit of
// open files) is not missing: the message says why.
TEST_F(SkinParser, AFileThatCannotBeOpenedSaysWhy)
{
    Record("KNOB");
    Write("there.xml", "<KNOB/>");
    const std::string path = m_Folder.Join("there.xml");
    // Read once first, and a missing file too: what runs on the way (the sanitizers' first looks
    // at each type among it, the message said) has what it needs then.
    EXPECT_TRUE(m_Parser.Parse(path.c_str())) << Log();
    EXPECT_FALSE(m_Parser.Parse(m_Folder.Join("none.xml").c_str()));
    m_Log.Clear();
    struct rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved));
    // The lowest descriptor free becomes the limit: no other can be opened.
    const int lowest = dup(0);
    ASSERT_GE(lowest, 0);
    close(lowest);
    struct rlimit tight = saved;
    // Lowers the soft limit alone. The hard limit stays, so the old value can be set again without
    // special rights.
    tight.rlim_cur = static_cast<rlim_t>(lowest);
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &tight));
    const bool parsed = m_Parser.Parse(path.c_str());
    // Restored before the first EXPECT: a failing check, or whatever runs after the test, may need
    // to open files itself. The result of Parse is kept in a variable for this reason.
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &saved));
    EXPECT_FALSE(parsed);
    EXPECT_EQ((std::vector<std::string>{path + ": cannot be opened (Too many open files)"}),
              Errors());
}

TEST_F(SkinParser, FileExistenceIsCachedUntilTheStringTableIsCleared)
{
    Record("KNOB");
    const std::string path = m_Folder.Join("late.xml");
    EXPECT_FALSE(m_Parser.Parse(path.c_str()));
    Write("late.xml", "<KNOB/>");
    // The file is there by now, but the answer from the first attempt is used. Creating a missing
    // file takes effect only after ClearStringTable.
    EXPECT_FALSE(m_Parser.Parse(path.c_str())) << "a path once found missing stays missing";
    m_Parser.ClearStringTable();
    EXPECT_TRUE(m_Parser.Parse(path.c_str())) << Log();
    EXPECT_EQ((Events{"+KNOB", "-KNOB"}), m_Events);
}

TEST_F(SkinParser, RegisteringReplacesTheCommandAndANullNameDeletesIt)
{
    bool firstDeleted = false;
    bool secondDeleted = false;
    bool refusedDeleted = false;
    // The parser takes ownership of the command with the call. Registering a second one under the
    // same name deletes the first at once.
    EXPECT_TRUE(m_Parser.RegisterElementStartHandler("KNOB", new CDyingStart(firstDeleted)));
    EXPECT_TRUE(m_Parser.RegisterElementStartHandler("KNOB", new CDyingStart(secondDeleted)));
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    // Ownership passes even when the registration is refused: the command is deleted, so the
    // caller must not use or delete it after a false result.
    EXPECT_FALSE(m_Parser.RegisterElementStartHandler(nullptr, new CDyingStart(refusedDeleted)));
    EXPECT_TRUE(refusedDeleted);
    // Deletes secondDeleted's command while the flag still exists. The fixture's parser is
    // destroyed after this test's local variables, and the command would otherwise write to a flag
    // that is gone.
    m_Parser.ResetElementHandlers();
    EXPECT_TRUE(secondDeleted);
    // The directives are registered again.
    EXPECT_TRUE(ParseText("<R><VARIABLE id=\"a\" value=\"1\"/></R>"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SkinParser, VariablesSetBeforeAParseHoldForThatParseOnly)
{
    Record("KNOB");
    m_Parser.SetVariable("PLUGIN_NAME", "Quorvane");
    EXPECT_TRUE(ParseText("<KNOB text=\"$PLUGIN_NAME$\"/>"));
    EXPECT_TRUE(ParseText("<KNOB text=\"$PLUGIN_NAME$\"/>"));
    // After the first parse the variable is gone, and a reference to an unknown variable stays in
    // the text as written, dollar signs included.
    EXPECT_EQ((Events{"+KNOB text=Quorvane", "-KNOB", "+KNOB text=$PLUGIN_NAME$", "-KNOB"}),
              m_Events);
}

TEST_F(SkinParser, CurrentElementNameComesFromTheReaderOnly)
{
    std::vector<std::string> seen;
    m_Parser.RegisterElementStartHandler("KNOB",
                                         new CStartFunction(
                                             [this, &seen](const Containers::IConstNamedAttributes&)
                                             {
                                                 seen.push_back(m_Parser.GetCurrentElementName());
                                                 return true;
                                             }));
    EXPECT_TRUE(
        ParseText("<R><TEMPLATE id=\"T\"><KNOB/></TEMPLATE><DEFINE><BIG base_type=\"KNOB\"/>"
                  "</DEFINE><T/><BIG/><KNOB/></R>"));
    // KNOB's command runs three times, from a template, a definition and the file itself.
    // GetCurrentElementName answers with the tag the reader is at, so the replayed KNOB reports T
    // and the derived one BIG.
    EXPECT_EQ((std::vector<std::string>{"T", "BIG", "KNOB"}), seen);
}

TEST_F(SkinParser, AStartCommandThatFailsKeepsItsEndCommand)
{
    // The start answers false and the end true: the parse fails, but the end is still called, so
    // commands that work in pairs stay balanced.
    Record("COLLECTION", false, true);
    EXPECT_FALSE(ParseText("<COLLECTION/>"));
    EXPECT_EQ((Events{"+COLLECTION", "-COLLECTION"}), m_Events);
    m_Events.clear();
    // The other way round: a false from the end command alone also makes the parse false.
    Record("KNOB", true, false);
    EXPECT_FALSE(ParseText("<KNOB/>"));
}

TEST_F(SkinParser, ADefineChildNamedLikeAnElementRunsNoEndCommand)
{
    Record({"R", "MODEL"});
    // MODEL is reserved because it has commands, INCLUDE because it is a directive. The refused
    // definitions leave no trace: their end tags run no end command, and the MODEL after them is
    // dispatched as itself.
    EXPECT_FALSE(ParseText("<R><DEFINE><MODEL base_type=\"X\"/><INCLUDE base_type=\"X\"/></DEFINE>"
                           "<MODEL/></R>"));
    EXPECT_EQ((Events{"+R", "+MODEL", "-MODEL", "-R"}), m_Events);
    EXPECT_EQ((std::vector<std::string>{
                  "MODEL: you cannot redefine reserved elements. Please choose another name for "
                  "your definition",
                  "INCLUDE: you cannot redefine reserved elements. Please choose another name for "
                  "your definition"}),
              Errors());
}

TEST_F(SkinParser, AnElementEndsByTheRouteItsStartTookEvenWhenATemplateOfItsNameAppearsInside)
{
    Record({"R", "A", "T", "X", "Y", "Z"});
    // U starts A and pauses at its inner content. There T is still an ordinary element and runs
    // its start; the template T is defined inside it, and its end tag must still run T's end
    // command instead of looking for a replay. Then Y runs, the rest of U's body closes A and runs
    // Z, and the last T, now a template, yields X.
    EXPECT_TRUE(ParseText("<R><TEMPLATE id=\"U\"><A><TEMPLATE_INNER_CONTENT/></A><Z/></TEMPLATE>"
                          "<U><T><TEMPLATE id=\"T\"><X/></TEMPLATE></T><Y/></U><T/></R>"))
        << Log();
    EXPECT_EQ((Events{"+R", "+A", "+T", "-T", "+Y", "-Y", "-A", "+Z", "-Z", "+X", "-X", "-R"}),
              m_Events);
}

TEST_F(SkinParser, AnElementThatUndefinesItsOwnNameStillEndsAsItsBase)
{
    Record({"R", "KNOB"});
    // The first BIG starts as KNOB and removes its own definition before its end tag. The end uses
    // the base found at the start, giving "-KNOB"; looked up afresh it would be unknown, as the
    // second BIG is.
    EXPECT_TRUE(ParseText("<R><DEFINE><BIG base_type=\"KNOB\" size=\"9\"/></DEFINE>"
                          "<BIG><UNDEFINE><BIG/></UNDEFINE></BIG><BIG/></R>"))
        << Log();
    // The attributes written in the definition, base_type included, reach the command together
    // with the element's own.
    EXPECT_EQ((Events{"+R", "+KNOB base_type=KNOB size=9", "-KNOB", "-R"}), m_Events);
    EXPECT_EQ((std::vector<std::string>{"Skipping 'BIG': unknown tag"}), Infos());
}

TEST_F(SkinParser, CollectionContentIsRecordedExpandedAndHandedToTheEndCommand)
{
    Record({"R", "KNOB"});
    std::unique_ptr<SkinEngine::IParsedTemplate> content;
    const Containers::IConstNamedAttributes* kept = nullptr;
    Containers::CNamedAttributes collectionAttributes;
    Serialization::CMemDataObject state;
    m_Parser.RegisterElementStartHandler(
        "COLLECTION", new CStartFunction(
                          [this, &collectionAttributes](const Containers::IConstNamedAttributes& a)
                          {
                              // Recording is given the address of this copy, and
                              // EndContentRecording hands the same address back, as kept shows
                              // below. The object therefore has to live at least as long as the
                              // recording.
                              collectionAttributes.CopyFrom(a);
                              m_Parser.StartContentRecording(&collectionAttributes);
                              return true;
                          }));
    m_Parser.RegisterElementEndHandler("COLLECTION",
                                       new CEndFunction(
                                           [this, &content, &kept, &state]()
                                           {
                                               // The end command closes the recording and takes
                                               // ownership of the content. The state is serialised
                                               // here too, while root.xml is still the file being
                                               // read.
                                               content.reset(m_Parser.EndContentRecording(&kept));
                                               return m_Parser.GetPublicState().Serialize(state);
                                           }));
    // Expansion happens while recording: $v$ becomes V, BIG becomes KNOB with size 9, and T is
    // replaced by its own KNOB with p put in. Only $item$ has no value yet and stays open, to be
    // filled in for each item.
    EXPECT_TRUE(ParseText("<R><VARIABLE id=\"v\" value=\"V\"/><DEFINE><BIG base_type=\"KNOB\" "
                          "size=\"9\"/></DEFINE><TEMPLATE id=\"T\"><KNOB t=\"$p$\"/></TEMPLATE>"
                          "<COLLECTION count=\"2\"><BIG a=\"$v$\"><T p=\"$item$\"/></BIG>"
                          "</COLLECTION><KNOB/></R>"))
        << Log();
    EXPECT_EQ((Events{"+R", "+KNOB", "-KNOB", "-R"}), m_Events) << "content is not dispatched";
    ASSERT_NE(nullptr, content);
    EXPECT_EQ(&collectionAttributes, kept);
    CRecordingHandler replay;
    Containers::CNamedAttributes item;
    item.SetValue("item", "3");
    EXPECT_EQ(nullptr, content->Instantiate(item, replay));
    // With item set to 3 the open reference is resolved, so t becomes 3. The variable v needs no
    // lookup any more, which lets the content be replayed after the parse is over.
    EXPECT_EQ((Events{"+KNOB a=V base_type=KNOB size=9", "+KNOB t=3", "-KNOB", "-KNOB"}),
              replay.m_Events);
    // Without a running recording the answer is null, and the out pointer is cleared rather than
    // left at its old value.
    EXPECT_EQ(nullptr, m_Parser.EndContentRecording(&kept));
    EXPECT_EQ(nullptr, kept);

    // The file context travels with the content into a parser made for an item.
    CoreUtilities::CMemMessageLog log;
    CSkinParser itemParser(&log);
    EXPECT_TRUE(itemParser.GetPublicState().DeSerialize(state));
    EXPECT_EQ(m_Folder.GetPath(), itemParser.GetRootFolder());
    EXPECT_EQ(m_Folder.Join("root.xml"), itemParser.GetCurrentFile());
    Containers::CNamedAttributes image;
    image.SetValue("image", "img/a.png");
    // The result is a new char array that the caller must delete. A relative name is resolved with
    // the file context just restored, although this parser has read no file itself.
    std::unique_ptr<char[]> path(itemParser.GetFileAttribute(image, "image", nullptr, nullptr));
    EXPECT_EQ(m_Folder.Join("img/a.png"), path.get());
}

TEST_F(SkinParser, IncludedFileEndingWithOpenDirectivesLeavesTheIncludingFileUntouched)
{
    Record({"R", "KNOB"});
    // The file breaks off at </PART>, with DEFINE, REPEAT and oops still open. The local variable
    // must end with the file, and the open directives must not swallow what follows in the
    // including one.
    Write("broken.xml",
          "<PART><LOCAL_VARIABLE id=\"x\" value=\"1\"/><DEFINE><BIG base_type=\"KNOB\"/>"
          "<REPEAT count=\"2\"><KNOB/><oops></PART>");
    EXPECT_FALSE(ParseText("<R><KNOB id=\"$x$\"/><INCLUDE file=\"broken.xml\"/><KNOB id=\"$x$\"/>"
                           "<BIG/></R>"));
    // $x$ stays as written on both sides of the include. The definition of BIG was complete before
    // the error and does outlive its file. The KNOB inside the unfinished REPEAT is never
    // dispatched.
    EXPECT_EQ((Events{"+R", "+KNOB id=$x$", "-KNOB", "+KNOB id=$x$", "-KNOB",
                      "+KNOB base_type=KNOB", "-KNOB", "-R"}),
              m_Events)
        << Log();
}

TEST_F(SkinParser, AfterAnIncludeLinesAndFileNamesAreTheIncludingFilesAgain)
{
    Write("x.xml", "<PART>\n\n\n\n\n</PART>");
    EXPECT_FALSE(
        ParseText("<R>\n<INCLUDE file=\"x.xml\"/>\n<REPEAT count=\"bad\"/>\n</R>\n<junk/>"));
    ASSERT_EQ(2u, Errors().size()) << Log();
    EXPECT_EQ("Line 3:'bad' is an invalid formula.", Errors()[0]);
    EXPECT_EQ(0u, Errors()[1].find("Fatal error line 5: ")) << Errors()[1];
    EXPECT_NE(std::string::npos, Errors()[1].find(" (root.xml)")) << Errors()[1];
}

TEST_F(SkinParser, ACommandThatThrowsEndsTheFileWithAnInternalError)
{
    Record({"R", "A"});
    m_Parser.RegisterElementStartHandler(
        "BOOM", new CStartFunction([](const Containers::IConstNamedAttributes&) -> bool
                                   { throw std::runtime_error("boom"); }));
    // A has started when BOOM throws, so its end is missing, and the A after BOOM is not reached.
    // The exception does not leave Parse. It costs the rest of this one file, and the including
    // file continues with its own A.
    Write("boom.xml", "<PART><A><BOOM/><A/></A></PART>");
    EXPECT_FALSE(ParseText("<R><INCLUDE file=\"boom.xml\"/><A/></R>"));
    EXPECT_EQ((std::vector<std::string>{"Internal error"}), Errors());
    EXPECT_EQ((Events{"+R", "+A", "+A", "-A", "-R"}), m_Events);
}

TEST(XMLNamedAttributes, ReaderTextsAreStoredAsUtf8AndANameSetTwiceKeepsTheLastValue)
{
    SkinEngine::CXMLNamedAttributes attributes;
    // u"" literals take the overload for the reader's UTF-16 text, which converts to UTF-8 on
    // storing; the plain literal further down takes the one for char and is stored as it is.
    attributes.SetValue(u"size", u"3");
    attributes.SetValue(u"size", u"4");
    attributes.SetValue(u"unit", u"\u00b5s \u20ac");
    // A null name has to be accepted without a crash. A null value, on the next line, is stored as
    // an empty string, so reading it back gives "" and not null.
    attributes.SetValue(nullptr, u"x");
    attributes.SetValue(u"empty", nullptr);
    attributes.SetValue("plain", "text");
    EXPECT_STREQ("4", attributes.GetValue("size"));
    EXPECT_STREQ("\xC2\xB5s \xE2\x82\xAC", attributes.GetValue("unit"));
    EXPECT_STREQ("", attributes.GetValue("empty"));
    EXPECT_STREQ("text", attributes.GetValue("plain"));
}
