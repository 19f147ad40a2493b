/*
 * Checks how the parser turns file attributes into paths below its root folder, and in which order
 * the list and state lookups try more specific and more general names. Each lookup returns a
 * character array or null, which Relative frees and shortens for comparison. Tests add attributes
 * and files step by step, so a later expectation depends on everything set up before it. When a
 * file is added after a lookup, the string table is cleared before the next one, so that it does
 * not start from earlier entries.
 */
#include "SkinParserFixture.h"

#include "Zephal/Serialization/MemDataObject.h"

using namespace Zephal;
using namespace Zephal::Testing;
using Zephal::SkinEngine::CSkinParser;

namespace
{
// File lookups of a parser whose root folder is the temporary folder.
class SkinFileAttributes : public SkinParserFixture
{
protected:
    void SetUp() override
    {
        // A parse sets the root folder only while it runs; the state of an item parser keeps it.
        Serialization::CMemDataObject state;
        state.WriteString("rootFilePath", m_Folder.GetPath().c_str());
        state.WriteString("currentFile", m_Folder.Join("root.xml").c_str());
        // A fatal failure in SetUp keeps the test body from running, so no lookup happens without
        // a root folder.
        ASSERT_TRUE(m_Parser.GetPublicState().DeSerialize(state));
    }

    // Keeps the given order, since the lookups join the parts from first to last. A nullptr is
    // passed on as it is, and an empty list gives zero parts.
    static CSkinParser::TextParts Parts(std::initializer_list<const char*> texts)
    {
        CSkinParser::TextParts parts;
        parts.SetSize(static_cast<int>(texts.size()), false);
        int i = 0;
        for (const char* text : texts)
            parts[i++] = text;
        return parts;
    }

    // The path relative to the folder, "<null>" for none; frees the path.
    std::string Relative(char* path) const
    {
        if (path == nullptr)
            return "<null>";
        std::string text(path);
        delete[] path;
        // The trailing slash keeps a sibling folder whose name merely starts the same from
        // matching. A path outside the folder is returned whole, so a wrong root shows up in the
        // failed comparison.
        const std::string prefix = m_Folder.GetPath() + "/";
        return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
    }

    Containers::CNamedAttributes m_Attributes;
};
} // namespace

TEST_F(SkinFileAttributes, GetFileAttributeResolvesAgainstTheRootFolder)
{
    m_Attributes.SetValue("image", "img\\a.png");
    m_Attributes.SetValue("image_hover", "img/b.png");
    m_Attributes.SetValue("plain", "img/noext");
    m_Attributes.SetValue("abs", "/img//c.png");
    // No file has been created, so these results also show that GetFileAttribute does not check
    // for existence. Backslashes come back as slashes.
    EXPECT_EQ("img/a.png",
              Relative(m_Parser.GetFileAttribute(m_Attributes, "image", nullptr, nullptr)));
    // image_hover exists, so its value is used as written and _x is not added.
    EXPECT_EQ("img/b.png",
              Relative(m_Parser.GetFileAttribute(m_Attributes, "image", "_hover", "_x")));
    // There is no image_pushed, so the value of image is taken and _x goes in before the
    // extension: img/a.png becomes img/a_x.png.
    EXPECT_EQ("img/a_x.png",
              Relative(m_Parser.GetFileAttribute(m_Attributes, "image", "_pushed", "_x")));
    // Without an extension the value comes back without the suffix.
    EXPECT_EQ("img/noext", Relative(m_Parser.GetFileAttribute(m_Attributes, "plain", "_p", "_x")));
    EXPECT_EQ("img/c.png",
              Relative(m_Parser.GetFileAttribute(m_Attributes, "abs", nullptr, nullptr)));
    EXPECT_EQ("<null>",
              Relative(m_Parser.GetFileAttribute(m_Attributes, "none", nullptr, nullptr)));
}

TEST_F(SkinFileAttributes, ListLookupTriesTheCandidatesInOrder)
{
    m_Attributes.SetValue("image", "a.png");
    const CSkinParser::TextParts hover = Parts({"image", "_hover"});
    // Nothing exists: only the base attribute could answer, and its file is missing too.
    EXPECT_EQ("<null>", Relative(m_Parser.GetFileAttributeFromList(m_Attributes, hover)));
    Write("a.png", "");
    m_Parser.ClearStringTable();
    // The derived name a_hover.png does not exist yet, so the lookup falls back to the plain
    // image.
    EXPECT_EQ("a.png", Relative(m_Parser.GetFileAttributeFromList(m_Attributes, hover)));
    Write("a_hover.png", "");
    m_Parser.ClearStringTable();
    // Both files exist now, and the more specific derived name comes before the base.
    EXPECT_EQ("a_hover.png", Relative(m_Parser.GetFileAttributeFromList(m_Attributes, hover)));
    // The full attribute answers as written, even when its file does not exist.
    m_Attributes.SetValue("image_hover", "missing.png");
    EXPECT_EQ("missing.png", Relative(m_Parser.GetFileAttributeFromList(m_Attributes, hover)));
}

TEST_F(SkinFileAttributes, StateLookupFallsBackToMoreGeneralNames)
{
    m_Attributes.SetValue("image", "a.png");
    const CSkinParser::TextParts names = Parts({"image", "_hover"});
    const CSkinParser::TextParts mask = Parts({"_mask"});
    // Neither a_hover_mask.png nor a_mask.png exists, so there is no answer.
    EXPECT_EQ("<null>", Relative(m_Parser.GetStateFileAttribute(m_Attributes, names, mask)));
    Write("a_mask.png", "");
    m_Parser.ClearStringTable();
    // The name part _hover is dropped before the state part, so a_mask.png answers for the hover
    // image.
    EXPECT_EQ("a_mask.png", Relative(m_Parser.GetStateFileAttribute(m_Attributes, names, mask)));
    Write("a_hover_mask.png", "");
    m_Parser.ClearStringTable();
    EXPECT_EQ("a_hover_mask.png",
              Relative(m_Parser.GetStateFileAttribute(m_Attributes, names, mask)));
    m_Attributes.SetValue("image_hover", "h.png");
    Write("h_mask.png", "");
    m_Parser.ClearStringTable();
    // The value of image_hover is now the base for the state suffix, and h_mask.png comes ahead of
    // a_hover_mask.png, which still exists.
    EXPECT_EQ("h_mask.png", Relative(m_Parser.GetStateFileAttribute(m_Attributes, names, mask)));
    m_Attributes.SetValue("image_mask", "m.png");
    Write("m.png", "");
    m_Parser.ClearStringTable();
    EXPECT_EQ("h_mask.png", Relative(m_Parser.GetStateFileAttribute(m_Attributes, names, mask)))
        << "the state of the more specific name comes first";
    // An attribute with the full joined name ends the search at once, even though written.png was
    // never created.
    m_Attributes.SetValue("image_hover_mask", "written.png");
    EXPECT_EQ("written.png", Relative(m_Parser.GetStateFileAttribute(m_Attributes, names, mask)));
    EXPECT_EQ("h.png", Relative(m_Parser.GetStateFileAttribute(m_Attributes, names, Parts({}))))
        << "no state parts: the joined name parts answer as written";
    EXPECT_EQ("<null>",
              Relative(m_Parser.GetStateFileAttribute(m_Attributes, Parts({"other"}), Parts({}))))
        << "no state parts and no such attribute: nothing is tried";
}

TEST_F(SkinFileAttributes, NullPartsCountAsEmpty)
{
    m_Attributes.SetValue("image", "a.png");
    Write("a.png", "");
    // The null part adds nothing to the joined name, so image itself is the full attribute and
    // answers directly.
    EXPECT_EQ("a.png",
              Relative(m_Parser.GetFileAttributeFromList(m_Attributes, Parts({"image", nullptr}))));
}
