#include "engine/scene/LightEntity.h"

#include "engine/core/ObjectFactory.h"

SK_OBJECT_MODULE(CSkObjectModule_Entity_Light, CSkEntity_Light);

void CSkEntity_Light::RefreshBounds()
{
    constexpr CSkSphere kEverywhere{{}, 100000.0f};
    SetLocalBounds(m_light.IsGlobal() ? kEverywhere : CSkSphere{m_light.position, m_light.range});
}
