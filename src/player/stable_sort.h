// A stable merge sort over a fixed array with a caller-owned buffer of the same size: the
// audio thread sorts without touching the allocator (std::stable_sort may take a buffer from
// it).
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

namespace plok {

// Sorts items[0, count) by less, keeping the order of equal items; temp holds count items.
template <typename T, typename Less>
void stableSort(T* items, T* temp, std::uint32_t count, Less less) {
    T* from = items;
    T* to = temp;
    for (std::uint32_t width = 1; width < count; width *= 2) {
        for (std::uint32_t left = 0; left < count; left += 2 * width) {
            const std::uint32_t mid = std::min(left + width, count);
            const std::uint32_t right = std::min(left + 2 * width, count);
            std::uint32_t a = left, b = mid, out = left;
            // Take from the right run only when strictly less: that keeps equal items in order.
            while (a < mid && b < right)
                to[out++] = less(from[b], from[a]) ? from[b++] : from[a++];
            while (a < mid)
                to[out++] = from[a++];
            while (b < right)
                to[out++] = from[b++];
        }
        std::swap(from, to);
    }
    if (from != items)
        for (std::uint32_t i = 0; i < count; ++i)
            items[i] = from[i];
}

} // namespace plok
