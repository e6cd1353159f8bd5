#pragma once

#include <cstdint>

class CRoleSprite;
class CUiModel;
struct GameObjDbStructEx;
struct ItemFieldStruct;
struct lua_State;

/// What putting an item on a model view did.
enum class DressResult : std::int32_t {
    Dressed = 0,       ///< A piece was put on, or a list of pieces went through.
    ReplacedModel = 1, ///< The view shows the item's own model, or a card's creature.
    NotApplicable = 2,
    NoPaperdoll = 3,
    NotForFemales = 4,
    NotForMales = 5,
};

/// Shows the sprite's body in the view, and with `withWeapons` what it holds; `transformed` takes the body of a
/// transformation where the sprite has one.
void ShowUnitInModel(CUiModel* model, CRoleSprite* sprite, bool withWeapons, bool transformed);

/// Puts the item (with its instance, when given) on the body in the view, or replaces the view's model by the
/// item's. Packages, recipes and bundles dress with what they stand for, at most four levels deep.
DressResult DressModelWithItem(CUiModel* model, const GameObjDbStructEx* record, const ItemFieldStruct* item,
                               bool useAppearance);

/// The image record that shows the item, or null.
const GameObjDbStructEx* GetItemImageRecord(const GameObjDbStructEx* record, const ItemFieldStruct* item,
                                            bool useAppearance);

/// Shows the model of the record's image with the parts and colours that the image gives them; false when the
/// record has no image with a model, and the view is left as it was.
bool ShowImageInModel(CUiModel* model, const GameObjDbStructEx* record);

/// Loads the undressed dummy body of that sex, in its underclothes.
void LoadDummyBody(CUiModel* model, bool female);

/// The model view that is a Lua method's self; raises a Lua error for anything else.
CUiModel* CheckModelView(lua_State* lua);

/// The model view methods that work on game data: SetUnit, SetItemLink, TakeOffAll, TakeOffWeapon, SetModel,
/// SetDummyMale and SetDummyFemale.
void RegisterModelViewMethods(lua_State* lua);
