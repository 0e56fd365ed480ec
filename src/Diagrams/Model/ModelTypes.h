#pragma once

#include <cstdint>

// Key kind of a column; ordered, so filters ask for "at least" a kind.
enum class TVisibility : std::uint8_t { keyNone, keyPrimary, keyPrimaryForeign, keyForeign };

// The eight change events; the first four go to before-listeners, the rest to after-listeners.
enum class TListenerMethodType : std::uint8_t {
    mtBeforeChange,
    mtBeforeAddChild,
    mtBeforeRemove,
    mtBeforeEntityChange,
    mtAfterChange,
    mtAfterAddChild,
    mtAfterRemove,
    mtAfterEntityChange
};

enum class TIteratorOrder : std::uint8_t { ioNone, ioVisibility, ioAlpha };

// Character data (drawn green in a box) or anything else.
enum class TColumnType : std::uint8_t { otString, otOther };
