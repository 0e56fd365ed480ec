#pragma once

#include <functional>
#include <utility>

#include "core/ui/ErrorBox.h"

// Qt leaves an exception thrown through its signal dispatch undefined, so every command
// handler is connected through this wrapper: what the handler raises is shown in the error
// box, with its type kept up to there, and the program goes on.
template <class Handler> auto Guarded(Handler handler)
{
    return [handler = std::move(handler)]() mutable {
        try {
            std::invoke(handler);
        } catch (...) {
            ErrorBox::ShowCurrentException();
        }
    };
}

template <class Object, class Member> auto Guarded(Object* object, Member member)
{
    return Guarded([object, member] { std::invoke(member, object); });
}
