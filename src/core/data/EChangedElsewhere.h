#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/EDatabaseError.h"
#include "core/client/TValue.h"

// A cached change found its row no longer as it was read: another user changed or deleted it.
class EChangedElsewhere : public EDatabaseError
{
  public:
    EChangedElsewhere(const AnsiString& message, std::optional<std::vector<TValue>> current)
        : EDatabaseError(message), Current(std::move(current))
    {
    }

    // The change among the data set's cached ones.
    std::size_t Change = 0;
    // The row as the server holds it now (every stored cell of the data set); none where it
    // is gone or nothing but its old values could find it.
    std::optional<std::vector<TValue>> Current;
};
