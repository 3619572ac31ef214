/*
 * Wraps dlopen and dlsym so that a null result becomes an AppError naming the library.
 */
#include "base/shared_library.h"

#include <dlfcn.h>

#include "base/app_error.h"

void* OpenSharedLibrary(const char* soname) {
  // RTLD_NOW makes an unresolvable function fail here instead of at a later call.
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = ::dlerror();
    throw AppError(std::string("Cannot load ") + soname + ". " + (why ? why : ""));
  }
  return library;
}

void* SharedLibrarySymbol(void* library, const char* soname, const char* name) {
  void* symbol = ::dlsym(library, name);
  if (!symbol) throw AppError(std::string("Cannot find ") + name + " in " + soname + ".");
  return symbol;
}
