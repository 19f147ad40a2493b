#include "Zephal/SkinEngine/StateRoundTrip.h"

#include "Zephal/Serialization/XmlDataObject.h"

namespace Zephal
{
namespace SkinEngine
{

std::string SaveStateText(const Serialization::ISerializable& object)
{
    Serialization::CXmlDataObject document("State", 0);
    if (!object.Serialize(document))
    {
        return std::string();
    }
    char* text = nullptr;
    if (!document.SaveToString(text) || text == nullptr)
    {
        delete[] text;
        return std::string();
    }
    std::string result(text);
    delete[] text;
    return result;
}

bool LoadStateText(Serialization::ISerializable& object, const std::string& text)
{
    Serialization::CXmlDataObject document("State", 0);
    return document.LoadFromMemory(text.data(), static_cast<int>(text.size())) &&
           object.DeSerialize(document);
}

SStateRoundTrip RoundTripState(const Serialization::ISerializable& loaded,
                               const std::function<Serialization::ISerializable*()>& freshLoad)
{
    SStateRoundTrip result;
    result.saved = SaveStateText(loaded);
    Serialization::ISerializable* fresh = freshLoad ? freshLoad() : nullptr;
    if (fresh == nullptr || result.saved.empty())
    {
        return result;
    }
    result.restored = LoadStateText(*fresh, result.saved);
    result.savedAgain = SaveStateText(*fresh);
    return result;
}

} // namespace SkinEngine
} // namespace Zephal
