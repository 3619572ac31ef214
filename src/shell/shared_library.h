#pragma once

#include <string>

// Libraries opened at their first use rather than at the program's start: the
// sound and zip libraries bring dozens of others with them, which a start-up
// should not wait for. Each user keeps a struct of function pointers, filled
// once by ORV_BIND, with the types of the functions its headers declare.

// The library by its versioned name; throws AppError when it cannot be opened.
void* OpenSharedLibrary(const char* soname);
// A function of it; throws AppError naming the library and the function.
void* SharedLibrarySymbol(void* library, const char* soname, const char* name);

#define ORV_DECLARE_FUNCTION(f) decltype(&::f) f = nullptr;
#define ORV_BIND_FUNCTION(f) \
  api.f = reinterpret_cast<decltype(&::f)>(SharedLibrarySymbol(library, soname, #f));
