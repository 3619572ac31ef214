#pragma once

#include <string>

// Libraries opened at their first use rather than at the program's start: the
// sound and zip libraries bring dozens of others with them, which a start-up
// should not wait for. Each user lists the functions it calls, and
// ORV_SHARED_LIBRARY makes a struct of pointers typed from the library's own
// headers, with an accessor that opens the library and binds them once.

// The library by its versioned name; throws AppError when it cannot be opened.
void* OpenSharedLibrary(const char* soname);
// A function of it; throws AppError naming the library and the function.
void* SharedLibrarySymbol(void* library, const char* soname, const char* name);

#define ORV_DECLARE_FUNCTION(f) decltype(&::f) f = nullptr;
#define ORV_BIND_FUNCTION(f) \
  api.f = reinterpret_cast<decltype(&::f)>(SharedLibrarySymbol(library, soname, #f));

// struct Api { ... } and `const Api& Accessor()`, which throws AppError while
// the library or one of its functions cannot be found.
#define ORV_SHARED_LIBRARY(Api, Accessor, libraryName, FUNCTIONS) \
  struct Api {                                                     \
    FUNCTIONS(ORV_DECLARE_FUNCTION)                                \
  };                                                               \
  const Api& Accessor() {                                          \
    static const Api loaded = [] {                                 \
      const char* soname = libraryName;                            \
      void* library = OpenSharedLibrary(soname);                   \
      Api api;                                                     \
      FUNCTIONS(ORV_BIND_FUNCTION)                                 \
      return api;                                                  \
    }();                                                           \
    return loaded;                                                 \
  }
