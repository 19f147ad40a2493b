#include "Zephal/Serialization/XmlInputGate.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace Zephal
{
namespace Serialization
{
namespace
{
namespace X = XERCES_CPP_NAMESPACE;

// ---------------------------------------------------------------------------------------
// Bytes: UTF-8 in its shortest forms, no surrogates, nothing above U+10FFFF, no NUL.

CXmlInputGate::EResult CheckBytes(const unsigned char* p, size_t size)
{
    size_t i = 0;
    while (i < size)
    {
        const unsigned char c = p[i];
        if (c == 0)
            return CXmlInputGate::kNulByte;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF)
        {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // shorter forms
            else if (c == 0xED)
                high = 0x9F; // surrogates
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F; // beyond U+10FFFF
        }
        else
            return CXmlInputGate::kNotUTF8;
        if (size - i < length || p[i + 1] < low || p[i + 1] > high)
            return CXmlInputGate::kNotUTF8;
        for (size_t k = 2; k < length; ++k)
        {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return CXmlInputGate::kNotUTF8;
        }
        i += length;
    }
    return CXmlInputGate::kAccepted;
}

// ---------------------------------------------------------------------------------------
// The text as the parser reads it. The data object stores control characters as "&#x01;" ...
// "&#x1F;", which XML 1.0 does not allow; the parser is shown "&#x20;" in their place (same
// length, so positions stay right). The document model decodes the original references.

const size_t kReferenceLength = 6; // "&#xHH;"

int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// True when the six bytes at p are a reference to a character from U+0001 to U+001F.
bool IsControlReference(const unsigned char* p)
{
    if (p[0] != '&' || p[1] != '#' || p[2] != 'x' || p[5] != ';')
        return false;
    const int high = HexValue(p[3]);
    const int low = HexValue(p[4]);
    if (high < 0 || low < 0)
        return false;
    const int value = high * 16 + low;
    return value >= 0x01 && value <= 0x1F;
}

class CReferenceMaskingStream : public X::BinInputStream
{
public:
    CReferenceMaskingStream(const unsigned char* data, size_t size)
        : m_Data(data), m_Size(size), m_Position(0)
    {
    }

    XMLFilePos curPos() const override { return m_Position; }

    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        size_t n = std::min<size_t>(maxToRead, m_Size - m_Position);
        // A piece never ends inside a reference: an ampersand among its last five bytes is
        // left for the next piece (unless the piece would then be empty).
        if (m_Position + n < m_Size && n > kReferenceLength)
        {
            for (size_t k = n - (kReferenceLength - 1); k < n; ++k)
            {
                if (m_Data[m_Position + k] == '&')
                {
                    n = k;
                    break;
                }
            }
        }
        std::memcpy(toFill, m_Data + m_Position, n);
        for (size_t k = 0; k + kReferenceLength <= n; ++k)
        {
            if (toFill[k] == '&' && IsControlReference(toFill + k))
            {
                toFill[k + 3] = '2';
                toFill[k + 4] = '0';
                k += kReferenceLength - 1;
            }
        }
        m_Position += n;
        return n;
    }

    const XMLCh* getContentType() const override { return nullptr; }

private:
    const unsigned char* m_Data;
    size_t m_Size;
    size_t m_Position;
};

class CMaskedInputSource : public X::InputSource
{
public:
    CMaskedInputSource(const unsigned char* data, size_t size) : m_Data(data), m_Size(size)
    {
        // Read as UTF-8 whatever the declaration names.
        setEncoding(X::XMLUni::fgUTF8EncodingString);
        setSystemId(u"memory");
    }

    X::BinInputStream* makeStream() const override
    {
        return new CReferenceMaskingStream(m_Data, m_Size);
    }

private:
    const unsigned char* m_Data;
    size_t m_Size;
};

// ---------------------------------------------------------------------------------------
// The handler: refuses as soon as something is wrong, by throwing out of the parse.

struct SRefusal
{
    CXmlInputGate::EResult result;
};

const XMLCh kEmpty[] = {0};

class CGateHandler : public X::DefaultHandler
{
public:
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                      const X::Attributes&) override
    {
        if (++m_Depth > CXmlInputGate::kMaxDepth)
            throw SRefusal{CXmlInputGate::kTooDeep};
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        --m_Depth;
    }

    void processingInstruction(const XMLCh* const, const XMLCh* const) override
    {
        throw SRefusal{CXmlInputGate::kProcessingInstruction};
    }

    // Reported as soon as the declaration's name is read, before any part of it is used.
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        throw SRefusal{CXmlInputGate::kDocumentType};
    }

    // Nothing outside the text is ever read: every outside entity is empty.
    X::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override
    {
        return new X::MemBufInputSource(reinterpret_cast<const XMLByte*>(""), 0, kEmpty);
    }

    void warning(const X::SAXParseException&) override {}

    void error(const X::SAXParseException&) override { throw SRefusal{CXmlInputGate::kMalformed}; }

    void fatalError(const X::SAXParseException&) override
    {
        throw SRefusal{CXmlInputGate::kMalformed};
    }

private:
    int m_Depth = 0;
};

// The parser library is initialised once, by the first check, and terminated only when this
// code itself goes away (the end of the program, or the unloading of the plug-in module that
// holds it): otherwise the library's own memory would be lost with the module.
class CParserLifetime
{
public:
    bool Initialize()
    {
        std::call_once(m_Once,
                       [this]()
                       {
                           try
                           {
                               X::XMLPlatformUtils::Initialize();
                               m_Ready.store(true);
                           }
                           catch (...)
                           {
                               m_Ready.store(false);
                           }
                       });
        return m_Ready.load();
    }

    ~CParserLifetime()
    {
        // No check runs any more (they all come from code of this module or program); one
        // that did would find the parser unavailable.
        if (m_Ready.exchange(false))
            X::XMLPlatformUtils::Terminate();
    }

private:
    std::once_flag m_Once;
    std::atomic<bool> m_Ready{false};
};

CParserLifetime g_ParserLifetime;

bool InitializeOnce()
{
    return g_ParserLifetime.Initialize();
}

CXmlInputGate::EResult Parse(const unsigned char* data, size_t size)
{
    CGateHandler handler;
    std::unique_ptr<X::SAX2XMLReader> reader(X::XMLReaderFactory::createXMLReader());
    // Well-formedness only: no validation, no schema, no namespaces (any XML name is a name),
    // no outside DTD; entity expansion bounded even though no entity can be declared.
    reader->setFeature(X::XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(X::XMLUni::fgSAX2CoreNameSpaces, false);
    reader->setFeature(X::XMLUni::fgSAX2CoreNameSpacePrefixes, false);
    reader->setFeature(X::XMLUni::fgXercesSchema, false);
    reader->setFeature(X::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(X::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader->setFeature(X::XMLUni::fgXercesContinueAfterFatalError, false);
    X::SecurityManager security;
    security.setEntityExpansionLimit(1000);
    reader->setProperty(X::XMLUni::fgXercesSecurityManager, &security);
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    reader->setEntityResolver(&handler);
    reader->setLexicalHandler(&handler);
    reader->setDTDHandler(&handler);

    const CMaskedInputSource source(data, size);
    try
    {
        reader->parse(source);
    }
    catch (const SRefusal& refusal)
    {
        return refusal.result;
    }
    catch (const X::OutOfMemoryException&)
    {
        return CXmlInputGate::kTooLarge;
    }
    catch (const X::XMLException&)
    {
        return CXmlInputGate::kMalformed;
    }
    catch (const X::SAXException&)
    {
        return CXmlInputGate::kMalformed;
    }
    if (reader->getErrorCount() != 0)
        return CXmlInputGate::kMalformed;
    return CXmlInputGate::kAccepted;
}
} // namespace

bool CXmlInputGate::InitializeParser()
{
    return InitializeOnce();
}

CXmlInputGate::EResult CXmlInputGate::Check(const char* data, size_t size)
{
    if (data == nullptr || size == 0 || size > kMaxDocumentSize)
        return kTooLarge;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    const EResult result = CheckBytes(bytes, size);
    if (result != kAccepted)
        return result;
    if (!InitializeOnce())
        return kParserUnavailable;
    return Parse(bytes, size);
}

const char* CXmlInputGate::Describe(EResult result)
{
    switch (result)
    {
    case kAccepted:
        return "accepted";
    case kTooLarge:
        return "empty or too large";
    case kNulByte:
        return "holds a NUL byte";
    case kNotUTF8:
        return "not UTF-8";
    case kMalformed:
        return "not well-formed XML";
    case kDocumentType:
        return "has a document type declaration";
    case kProcessingInstruction:
        return "has a processing instruction";
    case kTooDeep:
        return "nested too deep";
    case kParserUnavailable:
        return "the XML parser is unavailable";
    }
    return "refused";
}
} // namespace Serialization
} // namespace Zephal
