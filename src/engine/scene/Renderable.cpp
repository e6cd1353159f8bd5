#include "engine/scene/Renderable.h"

#include "engine/core/ObjectFactory.h"

SK_OBJECT_MODULE(CSkObjectModule_Entity_Renderable, ISkEntity_Renderable);
