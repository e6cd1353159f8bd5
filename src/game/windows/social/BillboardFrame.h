#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>

/// The billboard window's state: the board object it was opened at, which it stays near, and the Lua functions that
/// read the ranking board module's answered page. Main thread only.
class CBillboardFrame : public CInterfaceBase {
public:
    /// Beyond this distance from the board the window closes itself.
    static constexpr float kMaxDistance = 65.0f;
    static constexpr float kCheckSeconds = 0.2f;

    explicit CBillboardFrame(InterfaceManager* manager);
    ~CBillboardFrame() override;

    /// Null while there is none.
    static CBillboardFrame* GetInstance();

    /// Raises "BILLBOARD_OPEN".
    void Open(std::int32_t objectId);
    /// Raises "BILLBOARD_CLOSE".
    void Close();
    /// Raises "BILLBOARD_UPDATE".
    void Update();
    /// -1 while closed.
    std::int32_t GetObjectId() const { return m_objectId; }

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLeaveWorld() override { m_objectId = -1; }

private:
    std::int32_t m_objectId = -1;
    float m_sinceCheck = 0.0f;
};
