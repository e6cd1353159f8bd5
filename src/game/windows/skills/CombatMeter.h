#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <string_view>

/// Hands every damage and heal that the combat handlers report to the interface scripts' meter: the values go in the
/// globals _source, _target, _skill, _type and _damage or _heal, then one event. Main thread only.
class CCombatMeter : public CInterfaceBase {
public:
    explicit CCombatMeter(InterfaceManager* manager);
    ~CCombatMeter() override;

    /// Null while there is none.
    static CCombatMeter* GetInstance();

    /// "COMBATMETER_DAMAGE"; nothing without the interface's Lua state.
    void AddDamage(std::string_view source, std::string_view target, std::string_view skill, std::string_view type,
                   std::int32_t amount);
    /// "COMBATMETER_HEAL"; nothing without the interface's Lua state.
    void AddHeal(std::string_view source, std::string_view target, std::string_view skill, std::string_view type,
                 std::int32_t amount);

private:
    void Report(const char* event, const char* amountName, std::string_view source, std::string_view target,
                std::string_view skill, std::string_view type, std::int32_t amount);
};

/// Starts and stops the count-down bar that the server's script asks for; the interface scripts decide what its
/// values mean. Main thread only.
class CClientCountDownBarFrame : public CInterfaceBase {
public:
    explicit CClientCountDownBarFrame(InterfaceManager* manager);
    ~CClientCountDownBarFrame() override;

    /// Null while there is none.
    static CClientCountDownBarFrame* GetInstance();

    /// "CLIENT_COUNT_DOWN_START" with arg1 the text, arg2 the first value, arg3 the mode and arg4 the second value.
    virtual void Start(std::string_view text, double first, double second, std::int32_t mode);
    /// "CLIENT_COUNT_DOWN_STOP", whether a count-down runs or not.
    virtual void Stop();
};
