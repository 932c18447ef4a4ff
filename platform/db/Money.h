#pragma once

#include <QVariant>
#include <cmath>
#include <cstdint>

namespace db {

// Fixed-point money with four decimals, held as a count of 1/10000 units, so that sums of whole
// amounts never drift.
class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
    static Money fromDouble(double value)
    {
        return Money(static_cast<std::int64_t>(std::llround(value * Scale)));
    }
    static constexpr Money whole(std::int64_t value) { return Money(value * Scale); }
    // A stored value: NULL and texts that are not numbers count as 0.
    static Money fromVariant(const QVariant& value) { return fromDouble(value.toDouble()); }

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return static_cast<double>(units_) / Scale; }
    constexpr bool isWhole() const { return units_ % Scale == 0; }
    // Whole values are stored as integers, others as doubles.
    QVariant toVariant() const
    {
        return isWhole() ? QVariant(static_cast<qlonglong>(units_ / Scale)) : QVariant(toDouble());
    }

    constexpr Money operator+(Money other) const { return Money(units_ + other.units_); }
    constexpr Money operator-(Money other) const { return Money(units_ - other.units_); }
    constexpr Money& operator+=(Money other)
    {
        units_ += other.units_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t units)
        : units_(units)
    {
    }
    std::int64_t units_ = 0;
};

} // namespace db
