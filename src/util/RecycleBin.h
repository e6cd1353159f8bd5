#pragma once

#include "platform/os/DebugOutput.h"
#include "util/LogFile.h"

#include <cstddef>
#include <map>
#include <memory>
#include <new>
#include <vector>

/// A pool of plain objects that grows by blocks, and notices when one is returned twice or has been overrun.
/// One thread at a time.
template <class T>
class RecycleBin {
public:
    explicit RecycleBin(int growth) : m_growth(growth) {}

    /// From the earliest block that has room. An object that is used again is not cleared. Null without memory.
    T* NewObj()
    {
        if (m_unused.empty())
            AllocateBlock();
        if (!Holds(!m_unused.empty(), "_UnUsed.size()!=0")) {
            LogPrint(kErrorLevel, "RecycleBin<Temp>::NewObj()", "Out of Memory ,  datasize=%d ", sizeof(T));
            return nullptr;
        }
        std::vector<Slot*>& free = m_unused.begin()->second;
        Slot* slot = free.back();
        free.pop_back();
        if (free.empty())
            m_unused.erase(m_unused.begin());
        Holds(slot->checkOut == 0, "Ret->CheckOut == 0");
        slot->checkOut = 1;
        return &slot->data;
    }

    /// Takes back what a RecycleBin of this type has handed out. An object that was overrun is never used again.
    void DeleteObj(T* object)
    {
        auto* slot = reinterpret_cast<Slot*>(reinterpret_cast<std::byte*>(object) - offsetof(Slot, data));
        const bool isOurs = slot->block < m_blocks.size() && slot->index < static_cast<std::uint32_t>(m_growth) &&
                            &m_blocks[slot->block][slot->index] == slot;
        if (Holds(isOurs, "Obj == &CheckObj->Data") && Holds(slot->checkOut == 1, "CheckObj->CheckOut == 1") &&
            slot->guard == kGuard) {
            slot->checkOut = 0;
            m_unused[slot->block].push_back(slot);
        }
    }

    /// Frees every object, also those that are still out.
    void FreeAll()
    {
        m_unused.clear();
        m_blocks.clear();
    }

    std::size_t GetBlockCount() const { return m_blocks.size(); }

private:
    static constexpr std::uint32_t kGuard = 0xCCDDEEFF;
    static constexpr int kErrorLevel = 6;

    struct Slot {
        std::uint32_t block = 0;
        std::uint32_t index = 0;
        std::int32_t checkOut = 0;
        T data{};
        std::uint32_t guard = kGuard;
    };

    static bool Holds(bool condition, const char* expression)
    {
        if (!condition)
            platform::DebugPrint("Assertion failed: %s", expression);
        return condition;
    }

    void AllocateBlock()
    {
        std::unique_ptr<Slot[]> slots(new (std::nothrow) Slot[m_growth]);
        if (!slots) {
            LogPrint(kErrorLevel, "RecycleBin<Temp>::_Alloc()",
                     "_AllocMemory == NULL ,  datasize=%d AllocCount=%d GrowUp=%d", sizeof(T), m_blocks.size(),
                     m_growth);
            return;
        }
        const auto block = static_cast<std::uint32_t>(m_blocks.size());
        for (int i = 0; i < m_growth; ++i) {
            slots[i].block = block;
            slots[i].index = i;
            m_unused[block].push_back(&slots[i]);
        }
        m_blocks.push_back(std::move(slots));
    }

    const int m_growth;
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    std::map<std::uint32_t, std::vector<Slot*>> m_unused; ///< By block. No list is empty.
};
