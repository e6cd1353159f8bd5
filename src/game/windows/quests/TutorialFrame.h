#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <vector>

/// The tutorial's store: the 256 tutorial flags of the role, the event that starts a tip, and the novice guide (which
/// basic controls the player has used, the NPC last targeted, the quest last accepted, and client-only marker objects
/// with the player's distance to them). It has no widgets. Main thread only.
class CTutorialFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kFlagCount = 256;
    /// The tip raised once the saved variables have run.
    static constexpr std::int32_t kWelcomeTutorial = 199;
    /// A marker's object id and world id are its key moved by this much.
    static constexpr std::int64_t kMarkerIdOffset = 123465535;
    /// The distance answered for a marker or player that is not there.
    static constexpr float kNoDistance = 100000.0f;

    /// The novice controls, by bit.
    enum Control : std::int32_t {
        kMoveBackward = 0,
        kMoveForward = 1,
        kStrafeLeft = 2,
        kStrafeRight = 3,
        kTurnLeft = 4,
        kTurnRight = 5,
        kClickToMove = 6,
        kMouseTurn = 7,
        kJump = 8,
        kControlCount = 9,
    };

    explicit CTutorialFrame(InterfaceManager* manager);
    ~CTutorialFrame() override;

    /// Null while there is none.
    static CTutorialFrame* GetInstance();

    void RegisterFunctions() override;

    /// Flag 0..255: when it is clear, sets it, sends the flags and raises "TUTORIAL_TRIGGER" with arg1 = index + 1.
    virtual void TriggerTutorial(std::int32_t index);
    /// Bit 0..8 of the controls; others are ignored.
    void SetControlUsed(std::int32_t control);
    bool IsControlUsed(std::int32_t control) const;
    void SetTouchedNpc(std::int32_t objectId) { m_touchedNpc = objectId; }
    void SetAcceptedQuest(std::int32_t questId) { m_acceptedQuest = questId; }
    std::int32_t GetTouchedNpc() const { return m_touchedNpc; }
    std::int32_t GetAcceptedQuest() const { return m_acceptedQuest; }
    /// Controls forgotten, touched NPC and accepted quest -1.
    void ClearState();

    /// Places a marker object; false (nothing recorded) when the key is out of range, the model path is refused or no
    /// sprite can be had.
    bool AddMarker(const char* model, float x, float y, float z, float facingDegrees, std::int32_t key);
    /// Releases the first marker of that key; false for an unknown key.
    bool RemoveMarker(std::int32_t key);
    /// From the player to the marker; kNoDistance when either is missing.
    float GetMarkerDistance(std::int32_t key) const;
    const std::vector<std::int32_t>& GetMarkerKeys() const { return m_markerKeys; }

private:
    std::vector<std::int32_t> m_markerKeys;
    std::uint32_t m_controls = 0;
    std::int32_t m_touchedNpc = -1;
    std::int32_t m_acceptedQuest = -1;
};
