#pragma once

// Encoders of both compressed section formats, for tests and fuzz seeds. They share no code with the decoders, and are
// as plain as the formats allow.

#include "engine/core/ByteWriter.h"
#include "engine/gr2/Gr2Format.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace gr2_encoders {

using U32 = std::uint32_t;
constexpr U32 kMaxOffset = 5000;

struct Token {
    U32 symbol, length, distance, literal;
};

/// Three regions of random tokens, and the bytes that they stand for.
struct Script {
    explicit Script(int tokensPerRegion)
    {
        std::mt19937 random(7);
        for (int region = 0; region < 3; ++region) {
            const std::size_t start = bytes.size();
            for (int i = 0; i < tokensPerRegion; ++i) {
                // Mostly a few values, so that the rare ones are forgotten when a model is rescaled.
                const U32 literal = random() % 200 ? random() % 6 : random() % 256;
                const U32 symbol = i == 0 || random() % 8 ? 0 : random() % 50 ? 1 + random() % 3 : 1 + random() % 64;
                const U32 length = symbol < 61 ? symbol + 1 : std::array<U32, 4>{128, 192, 256, 512}[symbol - 61];
                const U32 distance = symbol ? 1 + random() % std::min<U32>(bytes.size() - start, kMaxOffset) : 0;
                tokens[region].push_back({symbol, length, distance, literal});
                for (U32 n = 0; n < length; ++n)
                    bytes.push_back(symbol ? std::uint8_t{bytes[bytes.size() - distance]} : literal);
            }
            stops[region] = bytes.size();
        }
    }

    std::array<std::vector<Token>, 3> tokens;
    ByteBuffer bytes;
    Gr2RegionStops stops{};
};

struct Table {
    U32 Top() const { return frequency.size() - 1; }
    U32 Below(U32 slot) const { return std::accumulate(frequency.begin(), frequency.begin() + slot, 0u); }
    U32 Total() const { return Below(Top() + 1); }
    U32 SlotOf(U32 v) const { return (std::find(value.begin() + 1, value.end(), v) - value.begin()) % value.size(); }

    void Learn(U32 v)
    {
        frequency.push_back(2);
        value.push_back(v);
        if (Top() == capacity)
            frequency[0] = 0;
    }

    /// `placeOfBest` is asked once the rare values have gone.
    void Rescale(const std::function<U32()>& placeOfBest, U32 revivedEscape)
    {
        frequency[0] /= 2;
        for (U32 i = 1; i <= Top(); ++i) {
            while (i <= Top() && frequency[i] < 2) {
                Swap(i, Top());
                frequency.pop_back();
                value.pop_back();
            }
            if (i <= Top())
                frequency[i] /= 2;
        }
        if (Top() > 0)
            Swap(std::max_element(frequency.begin() + 1, frequency.end()) - frequency.begin(), placeOfBest());
        if (Top() < capacity && frequency[0] == 0)
            frequency[0] = revivedEscape;
    }

    void Swap(U32 a, U32 b)
    {
        std::swap(frequency[a], frequency[b]);
        std::swap(value[a], value[b]);
    }

    U32 capacity = 0;
    std::vector<U32> frequency, value{0};
};

class ArithmeticEncoder {
public:
    ByteBuffer Run(const Script& script)
    {
        ByteWriter out;
        for (const auto& tokens : script.tokens) {
            out.Write(kMaxOffset << 9 | 256).Write((kMaxOffset / 4 + 1) << 9 | 256).Write(0x41414141);
            m_models.clear();
            U32 previous = 0, produced = 0;
            for (const Token& t : tokens) {
                Put(std::exchange(previous, t.symbol), 65, t.symbol, 65);
                if (t.symbol == 0) {
                    Put(100, 256, t.literal, 256);
                } else {
                    Put(101, 4, (t.distance - 1) % 4, 4);
                    Put(102, kMaxOffset / 4 + 1, (t.distance - 1) / 4, std::min(kMaxOffset, produced) / 4 + 1);
                }
                produced += t.length;
            }
        }
        for (int bit = 30; bit >= 0; --bit)
            Emit(m_low >> bit & 1);
        ByteBuffer stream((m_bits.size() + 31) / 32 * 4);
        for (std::size_t i = 0; i < m_bits.size(); ++i)
            stream[i / 8] |= m_bits[i] << i % 8;
        return out.Bytes(stream).Take();
    }

private:
    static U32 GroupSize(U32 slots)
    {
        std::map<U32, U32> byCost;
        for (U32 size = 1; slots > 5 && size <= 2 * slots; size *= 2)
            byCost.emplace(std::max(slots - (std::min((slots + size - 1) / size, 16u) - 1) * size, size), size);
        return byCost.empty() ? 0 : byCost.begin()->second;
    }

    void Put(U32 model, U32 capacity, U32 value, U32 range)
    {
        Table& t = m_models.try_emplace(model, Table{capacity, {3}}).first->second;
        if (t.Total() > 16383) {
            const U32 size = GroupSize(t.Top() + 1);
            t.Rescale([&] { return std::max(t.Top() < 15 * size ? t.Top() / size * size : 15 * size, 1u); }, 2);
        }
        const U32 slot = t.SlotOf(value);
        Narrow(t.Below(slot), t.frequency[slot], t.Total());
        ++t.frequency[slot];
        if (slot == 0) {
            t.Learn(value);
            Narrow(value, 1, range);
        }
    }

    void Narrow(U32 below, U32 frequency, U32 total)
    {
        const std::uint64_t range = m_high - m_low + 1;
        m_high = m_low + range * (below + frequency) / total - 1;
        m_low += range * below / total;
        for (;;) {
            std::uint64_t base = 1 << 29;
            if (m_high >> 30 == m_low >> 30) {
                Emit(m_low >> 30);
                base = m_low >> 30 << 30;
            } else if (m_low >= base && m_high < 3 * base) {
                ++m_undecided;
            } else {
                return;
            }
            m_low = (m_low - base) * 2;
            m_high = (m_high - base) * 2 + 1;
        }
    }

    void Emit(bool bit)
    {
        m_bits.push_back(bit);
        m_bits.insert(m_bits.end(), std::exchange(m_undecided, 0), !bit);
    }

    std::map<U32, Table> m_models;
    std::vector<bool> m_bits;
    std::uint64_t m_low = 0, m_high = 0x7FFFFFFF, m_undecided = 0;
};

class RangeEncoder {
public:
    ByteBuffer Run(const Script& script)
    {
        ByteWriter out;
        U32 position = 0;
        for (const auto& tokens : script.tokens) {
            out.Write(kMaxOffset << 9 | 256).Write(kMaxOffset / 1024 << 19 | 256).Write(0x41414141);
            m_models.clear();
            U32 previous = 0, produced = 0;
            for (const Token& t : tokens) {
                Put(std::exchange(previous, t.symbol), 65, t.symbol, 65);
                const U32 reach = std::min(kMaxOffset, produced), offset = t.distance - 1;
                if (t.symbol == 0) {
                    Put(100 + position % 4, 256, t.literal, 256);
                } else {
                    Put(110, 4, offset % 4, 4);
                    Put(111, kMaxOffset / 1024 + 1, offset / 1024, reach / 1024 + 1);
                    Put(120 + offset / 1024, 256, offset / 4 % 256, reach < 1024 ? reach / 4 + 1 : 256);
                }
                produced += t.length;
                position += t.length;
            }
        }
        return out.Bytes(m_number).Take();
    }

private:
    struct Model {
        Table table;
        std::vector<U32> bounds{0, 0x4000};
        U32 nextRebuild = 8, interval = 4;
    };

    void Put(U32 index, U32 capacity, U32 value, U32 range)
    {
        Model& m = m_models.try_emplace(index, Model{{capacity, {4}}}).first->second;
        Table& t = m.table;
        if (t.Total() >= m.nextRebuild) {
            const U32 largest = capacity - 1, limit = std::clamp(32 * largest, 256u, 15160u);
            const U32 maxInterval = largest < 64 ? 128 : std::min(2 * largest, limit / 2 - 32);
            if (m.nextRebuild >= limit)
                t.Rescale([&] { return t.Top(); }, 1);
            m.bounds = {0};
            for (const U32 total = t.Total(); const U32 frequency : t.frequency)
                m.bounds.push_back(m.bounds.back() + frequency * (0x20000 / total) / 8);
            m.bounds.back() = 0x4000;
            m.nextRebuild = t.Total() + (2 * m.interval > maxInterval ? maxInterval : m.interval *= 2);
        }

        const U32 mark = m.bounds.size() - 2, slot = t.SlotOf(value), coded = slot <= mark ? slot : 0;
        Narrow(m.bounds[coded], m.bounds[coded + 1], 0x4000);
        ++t.frequency[coded];
        if (coded == 0 && t.Top() != mark)
            Narrow(slot != 0, (slot != 0) + 1, 2);
        if (slot > mark) {
            Narrow(slot - mark - 1, slot - mark, t.Top() - mark);
            t.frequency[slot] += 2;
        } else if (slot == 0) {
            t.Learn(value);
            Narrow(value, value + 1, range);
        }
    }

    /// The stream is one long number, to whose last 32 bits each step adds twice its offset.
    void Narrow(U32 low, U32 high, U32 total)
    {
        for (; m_range <= 0x800000; m_range <<= 8)
            m_number.push_back(0);
        const U32 unit = m_range / total;
        m_range = high == total ? m_range - unit * low : unit * (high - low);
        std::uint64_t carry = std::uint64_t{2} * unit * low;
        for (auto digit = m_number.rbegin(); carry != 0; ++digit, carry >>= 8)
            *digit = static_cast<std::uint8_t>(carry += *digit);
    }

    std::map<U32, Model> m_models;
    ByteBuffer m_number = ByteBuffer(4);
    U32 m_range = 0x80000000;
};

} // namespace gr2_encoders
