#pragma once

#include "game/interface/InterfaceBase.h"

/// The server's bulletin board as the interface scripts read it: its entries, their rewards, whether a newer board
/// waits, and the version the player has seen, kept in "BulletinBoard.bsd" in the user folder. The import-board module
/// holds the board itself. Main thread only.
class CBulletinBoard : public CInterfaceBase {
public:
    static constexpr std::int32_t kMaxRewards = 5;
    static constexpr const char* kFileName = "BulletinBoard.bsd";

    explicit CBulletinBoard(InterfaceManager* manager);
    ~CBulletinBoard() override;

    /// Null while there is none.
    static CBulletinBoard* GetInstance();

    void RegisterFunctions() override;
    void SaveLocalSettings() override;
    void LoadLocalSettings() override;

    /// Asks for the board unless the held one is current; then "BULLETINBOARD_UPDATE" at once. False when a request
    /// was due and could not be sent.
    bool NotifyBulletinBoard();
    /// The seen version differs from the announced one.
    bool HasNewBulletinBoard() const;
};
