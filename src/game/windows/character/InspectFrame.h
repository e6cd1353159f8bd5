#pragma once

#include "engine/core/Ref.h"
#include "game/interface/InterfaceBase.h"

#include <string>
#include <string_view>

class CSkDataStore_Disk;

/// Starts the inspection of another player and tells the scripts when its answer has come. It holds the unit token
/// that the scripts named; the answer itself is kept by the packet module. Main thread only.
class CInspectFrame : public CInterfaceBase {
public:
    explicit CInspectFrame(InterfaceManager* manager);
    ~CInspectFrame() override;

    /// Null while there is none.
    static CInspectFrame* GetInstance();

    void RegisterFunctions() override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;

    /// The worn items of the inspected unit have come: "UNIT_INVENTORY_CHANGED" with arg1 the unit.
    virtual void OnInventory();
    /// The introduction text has come: "INSPECT_INTRODUCE_UPDATE".
    virtual void OnIntroduce();
    /// Asks the server about the unit that the token names, when the client holds its sprite. False, with a
    /// warning, when it does not.
    virtual bool Inspect(std::string_view token);

    /// The token of the unit inspected last; empty for none.
    const std::string& GetUnit() const { return m_unit; }

    /// The chat command "wdbjournal_begin": a journal store that follows the world's data store, in a new file of
    /// that name inside the user folder. False, with nothing made, for a name that is no plain file name, for a file
    /// that exists, without a world and without the window, which keeps the journal.
    static bool BeginWorldJournal(std::string_view fileName);
    /// The same for a given world store.
    static bool BeginWorldJournal(std::string_view fileName, CSkDataStore_Disk& world);

private:
    std::string m_unit;
    /// The journal that the chat command started last, kept while the window lives; a new one replaces it.
    SkRef<CSkDataStore_Disk> m_journal;
};
