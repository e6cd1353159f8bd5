#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <cstdint>

class CUiModel;

/// The pet book: the entries of the game data's pet book list, which of them the player has collected, and a view of
/// an entry. Main thread only.
class CUI_PetBook : public CInterfaceBase {
public:
    /// Only the first entries have a bit in the role data.
    static constexpr std::int32_t kMaxCollected = 256;
    static constexpr std::int32_t kCategoryCount = 16;
    static constexpr const char* kViewName = "PetBookFramePetImage";

    explicit CUI_PetBook(InterfaceManager* manager);
    ~CUI_PetBook() override;

    /// Null while there is none.
    static CUI_PetBook* GetInstance();

    void RegisterFunctions() override;

    void InitPetBookInfo();
    static std::int32_t GetEntryCount();
    static std::int32_t CountCollected();
    /// Entries past the role data's bits are never collected.
    static bool IsCollected(std::int32_t index);
    void ShowPetBookImage(std::int32_t index);
    CUiModel* GetView() const;

private:
    UiWeak<CUiModel> m_view;
};
