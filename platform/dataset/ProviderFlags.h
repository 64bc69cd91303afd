#pragma once

#include <cstdint>
#include <initializer_list>

namespace r08::dataset {

// How a provider would use a field when a changed row is saved: written (pfInUpdate), its old
// value used to find the row (pfInWhere), part of the row's identity (pfInKey), or not sent to
// the client at all (pfHidden).
enum class ProviderFlag : std::uint8_t { pfInUpdate, pfInWhere, pfInKey, pfHidden };

// A set of ProviderFlag values.
class TProviderFlags {
public:
    constexpr TProviderFlags() = default;
    constexpr TProviderFlags(std::initializer_list<ProviderFlag> flags) {
        for (ProviderFlag f : flags)
            include(f);
    }

    constexpr bool contains(ProviderFlag f) const { return (bits_ & bit(f)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr void include(ProviderFlag f) { bits_ = static_cast<std::uint8_t>(bits_ | bit(f)); }
    constexpr void exclude(ProviderFlag f) { bits_ = static_cast<std::uint8_t>(bits_ & ~bit(f)); }

    constexpr bool operator==(const TProviderFlags &) const = default;

private:
    static constexpr std::uint8_t bit(ProviderFlag f) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(f));
    }

    std::uint8_t bits_ = 0;
};

} // namespace r08::dataset
