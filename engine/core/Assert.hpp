#pragma once
// Two kinds of failure. What comes from outside (a scene file, a stored value, a flag, a download) is
// reported with a clear message and the game goes on; those paths never use this. What can only be
// our own mistake (an index past a list we keep, an empty handle dereferenced, a call in the wrong
// order) is caught by STOMPOLIS_ASSERT: on in Debug and sanitizer builds, where it names the broken
// condition with its file and line and stops the process; compiled out of release builds.

#if !defined(NDEBUG) || defined(STOMPOLIS_FORCE_ASSERTS)
#define STOMPOLIS_ASSERTS_ON 1
#endif

namespace engine {
// Logs the failed condition and aborts. Only STOMPOLIS_ASSERT calls it.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace engine

#ifdef STOMPOLIS_ASSERTS_ON
#define STOMPOLIS_ASSERT(condition, message)                                               \
    do {                                                                                   \
        if (!(condition)) ::engine::AssertFailed(#condition, message, __FILE__, __LINE__); \
    } while (false)
#else
// The condition is still compiled (so it cannot rot) but never evaluated.
#define STOMPOLIS_ASSERT(condition, message) \
    do {                                     \
        (void)sizeof(!(condition));          \
    } while (false)
#endif
