// Clang's thread-safety annotations: which lock guards a member and which functions need it held. Clang
// checks them (-Wthread-safety); other compilers see nothing.
#pragma once

#if defined(__clang__)
#define KVL_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define KVL_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) KVL_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY KVL_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) KVL_THREAD_ANNOTATION(guarded_by(x))
#define REQUIRES(...) KVL_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) KVL_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) KVL_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) KVL_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// For the few lines that build a lock on the standard library's, which Clang cannot see into.
#define NO_THREAD_SAFETY_ANALYSIS KVL_THREAD_ANNOTATION(no_thread_safety_analysis)
