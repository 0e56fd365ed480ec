#pragma once

#include <mutex>

// A server's client library, opened when a connection of its kind first needs it: a program
// that only ever talks to one kind of server never maps the others (nor what they pull in), so
// it starts sooner, and a library that is not installed costs only the connections that need
// it. The library's functions are reached through entry points of the same names
// (CLIENT_ENTRY_POINT), so the code that calls them reads as if the library were linked.
class TClientLibrary
{
  public:
    // server names the kind in messages ("PostgreSQL"); file is the library's shared-object
    // name ("libpq.so.5"). Built before any code runs and never torn down (the library stays
    // mapped to the end), so a connection closed by a static destructor still reaches it.
    // companion, when given, is a library that the client's drivers load and let go again at
    // each use: it is loaded beside the client (when it is installed) and kept, so what the
    // drivers leave in it stays the program's rather than being left behind at each use.
    constexpr TClientLibrary(const char* server, const char* file, const char* companion = nullptr)
        : server_(server), file_(file), companion_(companion)
    {
    }
    TClientLibrary(const TClientLibrary&) = delete;
    TClientLibrary& operator=(const TClientLibrary&) = delete;

    // Opens the library when it is not open yet; raises EDatabaseError "<server> client
    // library not found: <file>" with the loader's reason when it cannot. A later call tries
    // again, so a library installed meanwhile is found without a restart.
    void Load();
    // The address of a function of the library, loading it first.
    void* Symbol(const char* name);

    template <typename TFunction> TFunction Function(const char* name)
    {
        return reinterpret_cast<TFunction>(Symbol(name));
    }

  private:
    const char* server_;
    const char* file_;
    const char* companion_;
    std::mutex loading_;
    void* handle_ = nullptr;
};

// Defines the library function name (declared by the library's own header, hence C linkage)
// as a call through library, given the types of its parameters: the address is looked up once,
// at the first call.
#define CLIENT_ENTRY_POINT(library, result, name, ...)                                             \
    CLIENT_ENTRY_POINT_WITH(library, result, name,                                                 \
                            CLIENT_SIGNATURE(__VA_ARGS__ __VA_OPT__(, ) 10, 9, 8, 7, 6, 5, 4, 3,   \
                                             2, 1, 0)(__VA_ARGS__))
#define CLIENT_ENTRY_POINT_WITH(...) CLIENT_ENTRY_POINT_DEFINE(__VA_ARGS__)
#define CLIENT_ENTRY_POINT_DEFINE(library, result, name, parameters, arguments)                    \
    result name parameters                                                                         \
    {                                                                                              \
        static const auto function = (library).Function<decltype(&name)>(#name);                   \
        return function arguments;                                                                 \
    }
// The parameter list with names a0, a1, ... and the arguments that pass them on, by count.
#define CLIENT_SIGNATURE(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, count, ...)                      \
    CLIENT_SIGNATURE_##count
#define CLIENT_SIGNATURE_0() (), ()
#define CLIENT_SIGNATURE_1(T0) (T0 a0), (a0)
#define CLIENT_SIGNATURE_2(T0, T1) (T0 a0, T1 a1), (a0, a1)
#define CLIENT_SIGNATURE_3(T0, T1, T2) (T0 a0, T1 a1, T2 a2), (a0, a1, a2)
#define CLIENT_SIGNATURE_4(T0, T1, T2, T3) (T0 a0, T1 a1, T2 a2, T3 a3), (a0, a1, a2, a3)
#define CLIENT_SIGNATURE_5(T0, T1, T2, T3, T4)                                                     \
    (T0 a0, T1 a1, T2 a2, T3 a3, T4 a4), (a0, a1, a2, a3, a4)
#define CLIENT_SIGNATURE_6(T0, T1, T2, T3, T4, T5)                                                 \
    (T0 a0, T1 a1, T2 a2, T3 a3, T4 a4, T5 a5), (a0, a1, a2, a3, a4, a5)
#define CLIENT_SIGNATURE_7(T0, T1, T2, T3, T4, T5, T6)                                             \
    (T0 a0, T1 a1, T2 a2, T3 a3, T4 a4, T5 a5, T6 a6), (a0, a1, a2, a3, a4, a5, a6)
#define CLIENT_SIGNATURE_8(T0, T1, T2, T3, T4, T5, T6, T7)                                         \
    (T0 a0, T1 a1, T2 a2, T3 a3, T4 a4, T5 a5, T6 a6, T7 a7), (a0, a1, a2, a3, a4, a5, a6, a7)
#define CLIENT_SIGNATURE_9(T0, T1, T2, T3, T4, T5, T6, T7, T8)                                     \
    (T0 a0, T1 a1, T2 a2, T3 a3, T4 a4, T5 a5, T6 a6, T7 a7, T8 a8),                               \
        (a0, a1, a2, a3, a4, a5, a6, a7, a8)
#define CLIENT_SIGNATURE_10(T0, T1, T2, T3, T4, T5, T6, T7, T8, T9)                                \
    (T0 a0, T1 a1, T2 a2, T3 a3, T4 a4, T5 a5, T6 a6, T7 a7, T8 a8, T9 a9),                        \
        (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9)
