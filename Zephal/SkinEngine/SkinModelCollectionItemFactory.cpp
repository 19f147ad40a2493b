/*
 * Builds each collection item's model by instantiating the recorded content between the begin and
 * end calls of a model factory bound to both the item model and the parent. Tearing an item down
 * undoes its link to the parent.
 */
#include "Zephal/SkinEngine/SkinModelCollectionItemFactory.h"

#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/SkinEngine/SkinModelFactory.h"

namespace Zephal
{
namespace SkinEngine
{

CSkinModelCollectionItem::CSkinModelCollectionItem(ISkinModel& parentModel)
    : m_ParentModel(&parentModel),
      m_Model(parentModel.GetTimerProvider(), parentModel.GetThreadInvoker(), nullptr)
{
}

CSkinModelCollectionItem::~CSkinModelCollectionItem()
{
    // Resolves to this class's version even in a further derived object. m_Model still exists
    // here, as members are destroyed after this body. An earlier explicit Disconnect means both
    // steps run twice, so they must tolerate repetition.
    Disconnect();
}

void CSkinModelCollectionItem::Disconnect()
{
    RemoveFromParent(*m_ParentModel, m_Model);
    m_Model.Disconnect();
}

// ---------------------------------------------------------------------------------------------

CSkinModelCollectionItemFactory::CSkinModelCollectionItemFactory(
    ISkinModel& parentModel, IParsedTemplate* content, CSkinParser::CPublicState& parserState)
    : TSkinCollectionItemFactory<CSkinModelCollectionItem, ISkinModel>(parentModel, content,
                                                                       parserState)
{
}

int64_t CSkinModelCollectionItemFactory::BuildItem(CSkinModelCollectionItem& item, int /*index*/,
                                                   Containers::CNamedAttributes& attributes,
                                                   CoreUtilities::CMemMessageLog& log,
                                                   CSkinParser& parser)
{
    CSkinModelFactory factory(&log, &parser, &item.GetModel(), &GetParent());
    // The item's attributes go to the content below, not to the model itself.
    Containers::CNamedAttributes none;
    factory.OnModelBegin(none);
    // Held in a local so that the instance outlives OnModelEnd; declared after the factory, it is
    // destroyed before it.
    std::unique_ptr<IParsedTemplateInstance> suspended(InstantiateContent(attributes, parser));
    factory.OnModelEnd();
    return parser.GetObjectsMade();
}

} // namespace SkinEngine
} // namespace Zephal
