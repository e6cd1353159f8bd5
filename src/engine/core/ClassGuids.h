#pragma once

/// Every class that can appear in an object stream, with its class GUID. Stored files depend on these.
// clang-format off
#define SK_STREAMED_CLASS_TABLE(ROW) \
    ROW(CSkCollision_kdTree,                      "C89C8348-4E82-561D-5F76-1D938E6B5601") \
    ROW(CSkCollision_kdTree_16,                   "44F3BCFB-4DE5-CB73-35F6-5B9C7BA04A65") \
    ROW(CSkCollision_Simple,                      "8B46B7D7-4FC1-95B0-1025-88B99BC9D17C") \
    ROW(CSkCollisionHierarchy_Simple,             "026A3C69-4F8D-B114-0976-59BFF9D29FD2") \
    ROW(CSkTexture_Proxy,                         "5E0E0094-45F1-1CAB-17B5-66B725ED78DC") \
    ROW(CSkVolumeTexture_Proxy,                   "C593266F-4BDE-06DD-9AA9-F683B35B7993") \
    ROW(CSkCollisionStructure_Simple,             "2119818B-4CDB-3C72-E4FE-95B6E0622D4E") \
    ROW(CSkCollisionStructure_Quadtree,           "7E19D5AE-4354-23ED-DDA1-628531E8A221") \
    ROW(CSkCollisionStructure_kdTree,             "B8DC23BE-4D40-3F22-EE28-A9AEBCECC94A") \
    ROW(CSkMorphTarget,                           "3B2A099C-49AC-AF1E-665C-3B893BCE0172") \
    ROW(CSkMesh,                                  "A8C66048-4147-2D23-C53A-0DAB002781D4") \
    ROW(CSkDynamicMesh,                           "1F3E3EB3-4AB1-10B2-368A-2E855FEDF851") \
    ROW(CSkMorphingMesh,                          "617ED9C2-4A79-D886-AB28-8A8043EE544D") \
    ROW(CSkMaterial,                              "CEE4F7EB-4127-85FA-E81B-75A4CCADA65B") \
    ROW(CSkPolySoup_Quadtree,                     "DF0FC0EB-403F-7D62-EED0-58A380C11A06") \
    ROW(CSkEntity,                                "D3AF51F4-4436-4058-A3B5-6D8366CC24A5") \
    ROW(CSkEntity_Light,                          "6786C143-4CDE-FD3F-5740-E2A2B86960E9") \
    ROW(ISkEntity_Container,                      "2D74617C-461C-A805-0974-05A4A87F71B1") \
    ROW(ISkEntity_Renderable,                     "325BA010-4542-16C5-24C6-5B99F41D01AB") \
    ROW(CSkFrame,                                 "B18438B4-4504-43C8-B705-18B83265DBA0") \
    ROW(CSkLinkFrame,                             "1B97A125-4D4A-A039-B992-F9B7DC633804") \
    ROW(CSkFrameHierarchy,                        "56852D0A-418A-8337-CEAF-B1A606585F76") \
    ROW(CSkModel,                                 "C786345E-4D99-9516-0D08-10A248ABC959") \
    ROW(CSkController_EventTrigger,               "02C2410D-4E57-745B-9670-7E96FA72B75D") \
    ROW(CSkCompositeModelTemplate,                "2BBCDBB6-481A-AA3A-1B9A-DA9A311FBC6A") \
    ROW(CSkPaperdollTemplate,                     "A3335E93-4940-D8E3-0DA3-79ADFCE10699") \
    ROW(CSkACTTemplateNode,                       "0EE56AE9-4F4E-55B1-EFA1-22AF7BFBD1C8") \
    ROW(CSkACTTemplateModifier,                   "ABE45A8B-4429-E517-91DC-B98A93B22679") \
    ROW(CSkACTMotionNode,                         "C6CB0FBD-479C-FE6D-C7EF-0098B74C8964") \
    ROW(CSkACTMotion,                             "1AAAE4D8-4279-06A3-5547-ECA08797D7F7") \
    ROW(CSkACTTemplate,                           "E743F431-4748-29EC-CC26-A6B3B3DE91F2") \
    ROW(CSkACTEntity,                             "F003E140-4F03-F1C2-0D78-CCAC00011901") \
    ROW(CSkHierarchy_GR2,                         "53578D10-4BF7-E5A0-07C8-00A35DEE1381") \
    ROW(CSkContainer_Portal,                      "0609E0D9-4208-9FD4-7DF9-2E9FC72AEC40") \
    ROW(CSkEntity_AntiPortal,                     "42F51121-45D5-6A03-2B4A-618DD242CCD3") \
    ROW(CSkRendererNode_RenderContext,            "92734C98-44D9-9AE5-3E35-F1A6DB6FF05F") \
    ROW(CSkRendererNode_SetScissor,               "3AB8391C-4899-3FDA-2A6C-7B8B746AFF7F") \
    ROW(CSkRendererNode_ViewportClear,            "0506B1C7-47EC-6C36-B669-8F88CA63EA5E") \
    ROW(CSkRendererNode_UI,                       "8D9922D9-42A1-6DFB-1693-BD8B78E8B046") \
    ROW(CSkPathGraph_AStar,                       "B527F358-4157-5D53-42CD-B3AECC762021") \
    ROW(CSkRendererNode_TextureCopy,              "452EB883-41B3-FE9D-4139-C7826CF2EEF2") \
    ROW(CSkEntity_Camera,                         "5A4BE25A-4700-96BD-0F58-E2A67B768B32") \
    ROW(CSkController_Decal,                      "36FC66F6-4BC7-676D-7292-D99AF4B202EF") \
    ROW(CSkController_Entity,                     "026F1E8E-43A2-0333-FAE0-45904B982A57") \
    ROW(CSkController_Frame,                      "C2D32F63-4713-3AF2-BFB1-A780FA42040A") \
    ROW(CSkController_MaterialTexture,            "D677EE4E-4E50-B03B-2500-EE8C455BBBE5") \
    ROW(CSkController_GhostTrail,                 "DAFCF084-4EA6-F032-91B2-1A8AC20C48C3") \
    ROW(CSkController_GlobalAlpha,                "7415933A-42DD-7BA7-D852-DCA82FD04D4C") \
    ROW(CSkController_GlobalColor,                "085B959A-4038-8440-0749-4BA48A7E4704") \
    ROW(CSkController_Hierarchy,                  "69F1B94E-4BF4-486B-FDF5-0B8D91678AC2") \
    ROW(CSkController_Morph,                      "9ACD4594-416E-A3AD-7DF0-8B8B743923EE") \
    ROW(CSkController_Motion,                     "B5ADCDA2-4F54-0F51-E36B-1BB1427B013D") \
    ROW(CSkEntity_Particle_Sprite,                "F09DC2AF-4A60-1FDE-F6AB-82A38D9C0799") \
    ROW(CSkController_ParticleSystem,             "0B47136B-46E0-C8F0-D58F-D19EEA14FC87") \
    ROW(CSkEntity_Particle_Emitter,               "AAC47EFC-4516-3AB2-D6F7-369097EB87EA") \
    ROW(CSkController_Particle_Emitter,           "83CC3071-487E-FDF6-36BA-4D914E7CE65D") \
    ROW(CSkEntity_Particle_Emitter_Enviro,        "7B132E91-4BED-08DC-1D1E-25AF27FF9347") \
    ROW(CSkController_Particle_Emitter_Enviro,    "A4B6682D-46EB-0FA9-8F62-A79D1782E041") \
    ROW(CSkEntity_Particle_Emitter_Line,          "EEE335E1-490D-6EBC-C582-1FB4A8E55FDF") \
    ROW(CSkController_Particle_Emitter_Line,      "5C04780B-443E-0C47-BC71-0BA9EC3FF9FD") \
    ROW(CSkEntity_Particle_Visualizer_Entity,     "25A2C9CB-423C-9DA5-AF52-E8BEF08D8714") \
    ROW(CSkController_Particle_Visualizer_Entity, "7EAB3980-484C-D0FC-DD12-33B67EB0AB28") \
    ROW(CSkEntity_Particle_Visualizer_Sprite,     "A0EE1154-4BA0-B636-8327-53AD31EA881B") \
    ROW(CSkController_Particle_Visualizer_Sprite, "EECEC858-4BF8-501F-1B06-B9A487A35C21") \
    ROW(CSkController_PolyLine,                   "AFBA604E-4E26-42B7-43E5-6BB363B5737B") \
    ROW(CSkController_UVFX,                       "2C8D5FCC-4563-94DD-DA35-8E8879506350") \
    ROW(CSkController_VisibilityChain,            "431FF266-4B3D-E86A-0B60-3AADF1460D48") \
    ROW(CSkController_WaterFX,                    "F6170CC8-4690-A8AC-A163-21973753027F") \
    ROW(CSkEntity_Decal,                          "7D3E8CA6-4AA3-94BE-52E3-D58C596EE819") \
    ROW(CSkEntity_PolyLine,                       "4B219CD9-4309-9956-F89E-DD9B271A20AD") \
    ROW(CSkWorld_EntityDescriptor,                "829C671F-4E14-F6B4-CF0E-32A193568893") \
    ROW(CSkWorld_Trigger,                         "83E36878-4A32-3C32-D74D-AD9750737E6A") \
    ROW(CSkSplatIDMap,                            "7CD84C24-41CB-7D98-CB4E-B0B30FA672EA") \
    ROW(CSkWorld_CellLink,                        "1CB23FAD-462D-EF37-E3BD-44ADC2A49BD8") \
    ROW(CSkWorld_ObjectCell,                      "13DCD6DE-4463-0800-9194-FD9C4424604B") \
    ROW(CSkOptimalTerrain_Chunk,                  "B998108E-43E0-6426-8CA6-2A9C03EF9A5B") \
    ROW(CSkEntity_TileMap,                        "6B407F6F-4D84-30BF-42B7-B8AEBD2E6597") \
    ROW(CSkNoise_Perlin,                          "4415471D-4FDD-9FA6-002C-AAAE7589185F") \
    ROW(CSkNoise_Texture,                         "F0EE5A93-4831-1977-470C-AA882B77E0F2") \
    ROW(CSkNoise_Value,                           "AA0AC2E5-4483-A461-E374-D2A378CAB3BC") \
    ROW(CSkNoise_Worley,                          "8BF910DF-4422-8379-E19D-0C9A22B4C69E") \
    ROW(CSkFractal_Composite,                     "DBA8B086-4B12-B4F3-15A8-8EA577D05AE1") \
    ROW(CSkFractal_fBm,                           "C6A63F6A-4E7A-8B53-318C-6485E60CA68F") \
    ROW(CSkFractal_HeteroTerrain,                 "DAEE42C2-451E-55E2-7F15-DB94BEB06392") \
    ROW(CSkFractal_HybridMultifractal,            "5B62A959-4A23-6954-6F07-F4813DA24286") \
    ROW(CSkFractal_Multifractal,                  "0D5A3293-4DF4-0B09-B619-B18A2D344C2C") \
    ROW(CSkFractal_RidgedMultifractal,            "7B812DF8-465D-6231-F82F-8992CABFE5C9") \
    ROW(CSkFractal_Shapes,                        "D893CA84-4DE6-E80E-DDD2-F39065F99589") \
    ROW(CSkFractal_PostFX_ABS,                    "D76B9F03-4D73-EEDA-3CBE-7782BDAE129B") \
    ROW(CSkFractal_PostFX_Cutoff,                 "6B7D3364-4EB8-6B8F-E8A0-D58FAE98BD5C") \
    ROW(CSkFractal_PostFX_Gain,                   "3D983BA1-499D-452E-135A-6FAF86EF2DCD") \
    ROW(CSkFractal_PostFX_Remap,                  "C11259D0-4F16-90B3-3CDF-4AB73CB0EA1F") \
    ROW(CSkFractal_PostFX_Square,                 "31B6409E-4E2D-1E8B-A32A-A8BB61A989A1")
// clang-format on

/// The GUID texts under the names of their classes, where SK_STREAMED_CLASS finds them.
namespace SkClassGuids {
#define SK_DEFINE_CLASS_GUID(Class, text) inline constexpr const char* Class = text;
SK_STREAMED_CLASS_TABLE(SK_DEFINE_CLASS_GUID)
#undef SK_DEFINE_CLASS_GUID
} // namespace SkClassGuids
