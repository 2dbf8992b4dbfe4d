/*
 * Guards table indexes, integer conversions and arithmetic. BoundedArray tests its index through
 * CheckIndex, while CheckedCast, CheckedAdd and CheckedMul test their own results; a failure in
 * any of them ends in ThrowRange, which never returns, so a value that comes back is in range.
 * FixedString stands apart: it shortens text that is too long instead of throwing.
 */
#pragma once
// Fixed-capacity tables and checked arithmetic: every loaded file is untrusted,
// so an index past a bound or an overflow raises RangeError instead of wrapping.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vlk {

class RangeError : public std::out_of_range {
public:
    explicit RangeError(const std::string& what) : std::out_of_range(what) {}
};

[[noreturn]] void ThrowRange(const char* what, long long index, long long lo, long long hi);

// Both bounds are allowed: with 1..3, index 3 passes while 0 and 4 throw.
inline void CheckIndex(long long index, long long lo, long long hi, const char* what = "index") {
    if (index < lo || index > hi) ThrowRange(what, index, lo, hi);
}

// Array indexed Lo..Hi inclusive, as the old tables were declared.
template <typename T, long long Lo, long long Hi>
class BoundedArray {
    static_assert(Hi >= Lo, "empty range");
public:
    static constexpr long long Low = Lo;
    static constexpr long long High = Hi;
    static constexpr std::size_t Count = static_cast<std::size_t>(Hi - Lo + 1);

    // Slot 0 holds element Lo, so in a table of 1..3 index 3 reads slot 2. The check must precede
    // the cast, which would turn a negative offset into a huge one.
    T& operator[](long long i) { CheckIndex(i, Lo, Hi, "table"); return data_[static_cast<std::size_t>(i - Lo)]; }
    const T& operator[](long long i) const { CheckIndex(i, Lo, Hi, "table"); return data_[static_cast<std::size_t>(i - Lo)]; }
    T& at(long long i) { return (*this)[i]; }
    const T& at(long long i) const { return (*this)[i]; }
    static constexpr bool InRange(long long i) { return i >= Lo && i <= Hi; }
    void Fill(const T& v) { data_.fill(v); }
    auto begin() { return data_.begin(); }
    auto end() { return data_.end(); }
    auto begin() const { return data_.begin(); }
    auto end() const { return data_.end(); }
    bool operator==(const BoundedArray&) const = default;

private:
    // The braces value-initialise the elements, so a new table of numbers holds zeros.
    std::array<T, Count> data_{};
};

// Narrowing that refuses values the target cannot hold.
template <typename To, typename From>
To CheckedCast(From v, const char* what = "value") {
    static_assert(std::is_integral_v<To> && std::is_integral_v<From>);
    // in_range compares by value across signedness, so 300 into uint8_t and -1 into an unsigned
    // type both throw.
    if (!std::in_range<To>(v)) ThrowRange(what, static_cast<long long>(v),
                                          static_cast<long long>(std::numeric_limits<To>::min()),
                                          static_cast<long long>(std::numeric_limits<To>::max()));
    return static_cast<To>(v);
}

template <typename T>
T CheckedAdd(T a, T b, const char* what = "sum") {
    T r;
    // The builtin detects the overflow itself, so r is returned only when exact. The message
    // carries a alone, and its 0..0 is no real limit.
    if (__builtin_add_overflow(a, b, &r)) ThrowRange(what, static_cast<long long>(a), 0, 0);
    return r;
}

template <typename T>
T CheckedMul(T a, T b, const char* what = "product") {
    T r;
    if (__builtin_mul_overflow(a, b, &r)) ThrowRange(what, static_cast<long long>(a), 0, 0);
    return r;
}

// A short string of at most N bytes; assignment truncates silently, as the old fixed strings did.
template <std::size_t N>
class FixedString {
public:
    FixedString() = default;
    FixedString(std::string_view s) { assign(s); }
    FixedString(const char* s) { assign(s ? std::string_view(s) : std::string_view()); }
    FixedString(const std::string& s) { assign(s); }
    FixedString& operator=(std::string_view s) { assign(s); return *this; }
    FixedString& operator=(const char* s) { assign(s ? std::string_view(s) : std::string_view()); return *this; }
    FixedString& operator=(const std::string& s) { assign(s); return *this; }
    // Text given to the constructors and assignments passes here, which keeps s_ within N bytes:
    // with N = 3, "abcd" becomes "abc".
    void assign(std::string_view s) { s_.assign(s.substr(0, N)); }
    const std::string& str() const { return s_; }
    operator const std::string&() const { return s_; }
    std::size_t size() const { return s_.size(); }
    bool empty() const { return s_.empty(); }
    static constexpr std::size_t capacity() { return N; }
    bool operator==(const FixedString&) const = default;
    bool operator==(std::string_view o) const { return s_ == o; }

private:
    std::string s_;
};

} // namespace vlk
