/*
 * A new view starts with an all-zero rectangle and draws nothing by itself.
 */
#include "Platform/HostSDK/CustomView.h"

namespace Platform
{
namespace HostSDK
{

CCustomView::CCustomView() : m_Rect{0, 0, 0, 0} {}
CCustomView::~CCustomView() = default;
void CCustomView::Draw(const SViewRect&) {}

} // namespace HostSDK
} // namespace Platform
